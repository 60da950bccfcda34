#pragma once

#include <QString>
#include <QStringView>

// The symbol fonts of Windows draw pictures and signs at the codes of Latin
// letters: Word sets α as «a» in Symbol and an arrow bullet as «Ø» in
// Wingdings, and a page saved in windows-1251 carries that byte, which reads
// «Ш» anywhere the font is missing. These are the characters each font draws
// at each code, from the fonts' published correspondence with Unicode, so
// that a page's text can say what its author saw.
namespace SymbolFonts {

enum class Font { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The font a CSS family name or a <font face> stands for; None for any other.
// Case, quotes and spaces as pages write them do not matter.
Font Named(QStringView family);

// The symbol font a style attribute sets its text in: Word's
// mso-symbol-font-family where it marks a symbol, else the first family of
// font-family; None for any other.
Font InStyle(QStringView css);

// The character the font draws at a code from 0x20 to 0xFF, or 0 where it
// has none (the text is then left as the page wrote it).
char32_t CharAt(Font font, uint code);

// The 128 characters bytes 0x80 to 0xFF stand for in a page's encoding, by
// the name the engine gives it ("windows-1251", "KOI8-R", ...). For a page in
// Unicode the bytes are those of windows-1252, as Word wrote them there.
QString HighHalf(const QString &encoding);

// Text as it was typed in the font, in a page of that encoding, turned into
// the characters the font drew: Latin letters, bytes above 127 and the
// private-use characters U+F020 to U+F0FF Word writes for symbols alike.
QString Text(Font font, QStringView text, const QString &encoding);

} // namespace SymbolFonts
