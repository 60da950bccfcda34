#include "PageText.h"

#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// Labels are known as the engine knows them, by ICU's names (which decode
// them here as well), but for where browsers part from ICU: the few labels
// of theirs ICU lacks, and ICU's encodings they read as another.
const std::pair<QLatin1StringView, QLatin1StringView> LabelsIcuLacks[] = {
    {"koi"_L1, "KOI8-R"_L1},
    {"koi8-ru"_L1, "KOI8-U"_L1},
    {"x-mac-ukrainian"_L1, "x-mac-cyrillic"_L1},
};
const std::pair<QLatin1StringView, QLatin1StringView> ReadAsAnother[] = {
    // A page read as bytes cannot be UTF-16 by its own word: browsers take it as UTF-8.
    {"UTF-16"_L1, "UTF-8"_L1},
    {"UTF-16LE"_L1, "UTF-8"_L1},
    {"UTF-16BE"_L1, "UTF-8"_L1},
    // Latin-1 and ASCII are windows-1252 to every browser.
    {"ISO-8859-1"_L1, "windows-1252"_L1},
    {"US-ASCII"_L1, "windows-1252"_L1},
};
// ICU's encodings no browser decodes: a page declaring one is read as if it
// declared nothing.
const QLatin1StringView NotForPages[] = {
    "UTF-7"_L1, "UTF-32"_L1, "UTF-32LE"_L1, "UTF-32BE"_L1,
    "SCSU"_L1,  "BOCU-1"_L1, "CESU-8"_L1,   "IMAP-mailbox-name"_L1,
};

// The encoding a label stands for, or empty when browsers do not know it.
QString encodingOf(const QString &label)
{
    const QString lower = label.trimmed().toLower();
    if (lower.isEmpty())
        return {};
    for (const auto &[known, encoding] : LabelsIcuLacks) {
        if (lower == known)
            return encoding;
    }
    const QStringDecoder decoder(lower.toLatin1().constData());
    if (!decoder.isValid())
        return {};
    const char *icuName = decoder.name();
    const QString name = icuName && *icuName ? QString::fromLatin1(icuName) : lower;
    for (QLatin1StringView refused : NotForPages) {
        if (name.compare(refused, Qt::CaseInsensitive) == 0)
            return {};
    }
    for (const auto &[icu, encoding] : ReadAsAnother) {
        if (name.compare(icu, Qt::CaseInsensitive) == 0)
            return encoding;
    }
    return name;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Cyrillic single-byte encodings put the letters in different places: most
// letters of running text are small, which windows-1251 keeps at E0-FF, KOI8-R
// at C0-DF and IBM866 at A0-AF and E0-EF.
QString guessCyrillic(const QByteArray &bytes, qsizetype *small = nullptr,
                      qsizetype *capital = nullptr)
{
    qsizetype c0 = 0, e0 = 0, dos = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0xc0 && b <= 0xdf)
            ++c0;
        else if (b >= 0xe0)
            ++e0;
        if ((b >= 0x80 && b <= 0xaf) || (b >= 0xe0 && b <= 0xef))
            ++dos;
    }
    if (dos > (c0 + e0) * 2)
        return u"IBM866"_s;
    if (small)
        *small = std::max(c0, e0);
    if (capital)
        *capital = std::min(c0, e0);
    return e0 >= c0 ? u"windows-1251"_s : u"KOI8-R"_s;
}

QString looksLike(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return u"ASCII"_s;
    if (isUtf8(bytes))
        return u"UTF-8"_s;
    return guessCyrillic(bytes);
}

QString decode(const QByteArray &bytes, const QString &encoding)
{
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// The head of a page, where the engine looks for a declaration.
QString declaredLabel(const QByteArray &bytes)
{
    QByteArray head = bytes.left(64 * 1024);
    const qsizetype body = head.toLower().indexOf("<body");
    if (body >= 0)
        head.truncate(body);
    static const QRegularExpression meta(uR"(<meta\b[^>]*?charset\s*=\s*["']?\s*([^\s"';>/]+))"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

PageText DecodePage(const QByteArray &bytes, const QString &sentLabel)
{
    PageText page;
    if (bytes.startsWith("\xef\xbb\xbf")) {
        page.source = PageText::Source::Bom;
        page.encoding = u"UTF-8"_s;
    } else if (bytes.startsWith("\xff\xfe")) {
        page.source = PageText::Source::Bom;
        page.encoding = u"UTF-16LE"_s;
    } else if (bytes.startsWith("\xfe\xff")) {
        page.source = PageText::Source::Bom;
        page.encoding = u"UTF-16BE"_s;
    }
    if (page.source == PageText::Source::Bom) {
        page.looksLike = page.encoding;
        page.text = decode(bytes, page.encoding);
        return page;
    }

    page.looksLike = looksLike(bytes);
    // A charset the page arrives with (a web archive's part header) comes
    // before the page's own meta, as in any browser.
    page.label = encodingOf(sentLabel).isEmpty() ? declaredLabel(bytes) : sentLabel;
    if (!page.label.isEmpty()) {
        page.source = PageText::Source::Declared;
        page.encoding = encodingOf(page.label);
        page.knownLabel = !page.encoding.isEmpty();
    }
    if (page.encoding.isEmpty())
        page.encoding = page.looksLike == "ASCII"_L1 ? u"windows-1252"_s : page.looksLike;

    if (page.source == PageText::Source::Declared && page.knownLabel
        && page.looksLike != "ASCII"_L1) {
        const bool declaredUtf8 = page.encoding == "UTF-8"_L1;
        if (declaredUtf8 != (page.looksLike == "UTF-8"_L1)) {
            page.mismatch = true;
        } else if (!declaredUtf8
                   && (page.encoding == "windows-1251"_L1 || page.encoding == "KOI8-R"_L1)) {
            // Only where the text is long and plain enough to tell the two apart.
            qsizetype small = 0, capital = 0;
            const QString guess = guessCyrillic(bytes, &small, &capital);
            page.mismatch = small >= 50 && small >= capital * 3 && guess != page.encoding
                && (guess == "windows-1251"_L1 || guess == "KOI8-R"_L1);
        }
    }
    page.text = decode(bytes, page.encoding);
    return page;
}

QString DecodeResource(const QByteArray &bytes, const QString &pageEncoding)
{
    if (bytes.startsWith("\xef\xbb\xbf") || isUtf8(bytes))
        return decode(bytes, u"UTF-8"_s);
    return decode(bytes, pageEncoding);
}
