#pragma once

#include <QByteArray>
#include <QString>

// A page's bytes as text, and what can be said about their encoding without
// the engine: what the page declares, and what the bytes look like.
struct PageText
{
    enum class Source {
        Bom,      // a byte order mark, which the engine obeys before anything else
        Declared, // <meta charset> or <meta http-equiv="Content-Type"> in the head, or sent with it
        Undeclared, // nothing; the engine decides by itself
    };

    Source source = Source::Undeclared;
    QString label;          // as the page wrote it, for Declared
    bool knownLabel = true; // false: the engine ignores the label and decides by itself
    QString encoding;       // the encoding the text was decoded from, by its usual name
    QString looksLike;      // what the bytes look like: "ASCII", "UTF-8", "windows-1251", ...
    bool mismatch = false;  // declared, and the bytes are plainly in another encoding
    QString text;
};

// sentLabel: the charset the page arrives with, ahead of its own declaration.
PageText DecodePage(const QByteArray &bytes, const QString &sentLabel = {});

// For files a page loads (scripts, style sheets): the BOM, else UTF-8 when the
// bytes are valid UTF-8, else the page's own encoding.
QString DecodeResource(const QByteArray &bytes, const QString &pageEncoding);
