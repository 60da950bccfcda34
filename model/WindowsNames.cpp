#include "WindowsNames.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool hasCyrillic(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Null where bytes are not text in that encoding. Each call has converters
// of its own: Qt's converters of other encodings keep an error once they met
// one, whatever resetState says.
QString decoded(QStringDecoder &&decoder, QByteArrayView bytes)
{
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

QString utf8(QByteArrayView bytes)
{
    return decoded(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), bytes);
}

QString cp866(QByteArrayView bytes)
{
    return decoded(QStringDecoder("IBM866", QStringDecoder::Flag::Stateless), bytes);
}

QString cp1251(QByteArrayView bytes)
{
    return decoded(QStringDecoder("windows-1251", QStringDecoder::Flag::Stateless), bytes);
}

// The cp866 name a tool read as the code page it took the zip's names to be
// in, and wrote as text: unzip takes them for cp850; bsdtar and 7z for cp437,
// the zip format's own.
QString readAs(const char *codePage, QStringView written)
{
    QStringEncoder encoder(codePage, QStringEncoder::Flag::Stateless);
    const QByteArray original = encoder(written);
    if (!encoder.isValid() || encoder.hasError())
        return {};
    const QString name = cp866(original);
    return hasCyrillic(name) ? name : QString();
}

} // namespace

bool WindowsNames::IsForeign(QByteArrayView onDisk)
{
    return !isAscii(onDisk) && utf8(onDisk).isNull();
}

QStringList WindowsNames::Forms(QByteArrayView onDisk)
{
    QStringList forms;
    const auto add = [&forms](const QString &form) {
        if (!form.isEmpty() && !forms.contains(form))
            forms.append(form);
    };
    if (isAscii(onDisk)) {
        add(QString::fromLatin1(onDisk));
        return forms;
    }
    const QString own = utf8(onDisk);
    if (!own.isNull()) {
        add(own);
        // A Cyrillic name is what it says; letters of Western Europe, signs
        // and Greek in a Russian course may be what an unpacker made of cp866.
        if (!hasCyrillic(own)) {
            add(readAs("IBM850", own));
            add(readAs("IBM437", own));
        }
        return forms;
    }
    add(readAs("IBM850", QString::fromLatin1(onDisk)));
    add(cp866(onDisk));
    add(cp1251(onDisk));
    return forms;
}

QString WindowsNames::Asked(QByteArrayView name)
{
    const QString own = utf8(name);
    return own.isNull() ? cp1251(name) : own;
}

bool WindowsNames::IsShortName(QStringView name)
{
    static const QRegularExpression shortName(uR"(^[^~./\\]{1,6}~[0-9]{1,6}(\.[^.]{1,3})?$)"_s);
    return shortName.match(name).hasMatch();
}

bool WindowsNames::FitsShortName(QStringView shortName, QStringView longName)
{
    const qsizetype tilde = shortName.indexOf(u'~');
    if (tilde < 1)
        return false;
    const qsizetype shortDot = shortName.lastIndexOf(u'.');
    const QStringView prefix = shortName.left(tilde);
    const QStringView shortExtension = shortDot < 0 ? QStringView() : shortName.mid(shortDot + 1);

    const qsizetype longDot = longName.lastIndexOf(u'.');
    QString base = (longDot <= 0 ? longName : longName.left(longDot)).toString();
    base.remove(u' ').remove(u'.');
    const QStringView longExtension = longDot <= 0 ? QStringView() : longName.mid(longDot + 1);
    return base.startsWith(prefix, Qt::CaseInsensitive)
        && longExtension.left(3).compare(shortExtension, Qt::CaseInsensitive) == 0;
}

QStringList WindowsNames::DriveTails(QStringView path)
{
    static const QRegularExpression drive(uR"(^/?[A-Za-z]:[/\\]+(.*)$)"_s);
    const QRegularExpressionMatch match = drive.match(path);
    if (!match.hasMatch())
        return {};
    const QStringList names
        = match.captured(1).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    QStringList tails;
    for (qsizetype first = 0; first < names.size(); ++first)
        tails.append(names.mid(first).join(u'/'));
    return tails;
}

QString WindowsNames::ForeignNamesAdvice()
{
    return u"в папке есть имена файлов не в кодировке UTF-8 — похоже, курс распакован из архива, "
           u"сделанного в Windows, без учёта кодировки имён. Распакуйте его заново командой "
           u"«unzip -O cp866 архив.zip»"_s;
}
