/*
 * Builds the symbol-text page script: the script file's source followed by one compact JSON object
 * in parentheses as a call argument. The object holds, for each symbol font, the character each
 * code from 0x20 to 0xFF draws, and for each listed encoding its high half. It is made once, on
 * the first call to Script().
 */
#include "SymbolText.h"

#include "PageScript.h"

#include "SymbolFonts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace SymbolText {

namespace {

// The encodings Russian courses were saved in, by the names the engine gives
// them in document.characterSet; a page in any other takes windows-1252's.
const char *const Encodings[] = {"windows-1251", "KOI8-R",       "KOI8-U",        "IBM866",
                                 "ISO-8859-5",   "windows-1252", "x-mac-cyrillic"};

QByteArray tables()
{
    using SymbolFonts::Font;
    const std::pair<const char *, Font> fonts[] = {
        {"symbol", Font::Symbol},          {"wingdings", Font::Wingdings},
        {"wingdings 2", Font::Wingdings2}, {"wingdings 3", Font::Wingdings3},
        {"webdings", Font::Webdings},
    };
    QJsonObject codes;
    for (const auto &[name, font] : fonts) {
        QJsonArray row;
        // Each row has 224 entries with code 0x20 at index 0, so code c sits at index c − 0x20.
        for (uint code = 0x20; code <= 0xFF; ++code)
            row.append(qint64(SymbolFonts::CharAt(font, code)));
        // Keys are the lower-case font names.
        codes.insert(QLatin1StringView(name), row);
    }
    QJsonObject halves;
    for (const char *encoding : Encodings) {
        const QString half = SymbolFonts::HighHalf(QLatin1StringView(encoding));
        // An encoding for which HighHalf gives nothing is left out; its key is the name in lower
        // case.
        if (!half.isEmpty())
            halves.insert(QLatin1StringView(encoding).toString().toLower(), half);
    }
    QJsonObject all;
    all.insert("fonts"_L1, codes);
    all.insert("halves"_L1, halves);
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

} // namespace

QWebEngineScript Script()
{
    static const QString source
        = ScriptFile(u"symbol-text.js"_s) + u'(' + QString::fromUtf8(tables()) + u')';
    return PageScript(u"talverin-symbol-text"_s, QWebEngineScript::DocumentReady,
                      QWebEngineScript::ApplicationWorld, source);
}

} // namespace SymbolText
