/*
 * Tests SymbolFonts, which turns text set in Windows symbol fonts into the Unicode characters
 * those fonts draw. Named maps a font-family value from a page's style to a Font. Text takes
 * characters already decoded in the page's encoding and, through that encoding's name, works back
 * to the font's codes before mapping them. CharAt gives the character for one code of one font,
 * and HighHalf gives the 128 characters an encoding puts at bytes 0x80 to 0xFF. The text rows
 * therefore depend on CharAt's tables and on HighHalf's halves agreeing.
 */
#include "SymbolFonts.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;
using SymbolFonts::Font;

// Registers Font so that addColumn<Font> and QFETCH can carry it as row data.
Q_DECLARE_METATYPE(SymbolFonts::Font)

// Text set in the symbol fonts of Windows, in the shapes Word's "Save as Web
// Page" leaves it: Latin letters, bytes above 127 read in the page's
// encoding, and private-use references.
class TestSymbolFonts : public QObject
{
    Q_OBJECT

private slots:
    void namesAsPagesWriteThem_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<Font>("font");
        QTest::newRow("plain") << u"Symbol"_s << Font::Symbol;
        QTest::newRow("any case") << u"WINGDINGS"_s << Font::Wingdings;
        QTest::newRow("double quotes") << u"\"Wingdings 2\""_s << Font::Wingdings2;
        QTest::newRow("single quotes, spaces") << u" 'Wingdings  3' "_s << Font::Wingdings3;
        QTest::newRow("webdings") << u"webdings"_s << Font::Webdings;
        // A text font is None, so its text passes through Text unchanged, as the last row of the
        // text test shows.
        QTest::newRow("a text font") << u"Times New Roman"_s << Font::None;
        // The whole name must match. A name that merely starts with "Symbol" gives None.
        QTest::newRow("a name that only begins so") << u"Symbolic"_s << Font::None;
        QTest::newRow("a free font drawing the same") << u"Standard Symbols PS"_s << Font::None;
    }

    void namesAsPagesWriteThem()
    {
        QFETCH(QString, family);
        QFETCH(Font, font);
        QCOMPARE(SymbolFonts::Named(family), font);
    }

    void textBecomesWhatTheFontDrew_data()
    {
        QTest::addColumn<Font>("font");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("drawn");

        // Greek letters and signs of formulas typed in Symbol.
        QTest::newRow("Symbol, Latin letters")
            << Font::Symbol << "a b p W D S"_ba << u"windows-1251"_s << u"α β π Ω Δ Σ"_s;
        // The bytes above 127 reach Text as cp1251 characters. Text maps them back through the
        // encoding to Symbol's codes, while the digits and the space pass through unchanged.
        QTest::newRow("Symbol, cp1251 bytes: ≤ ± → ≥ ×")
            << Font::Symbol << "\xA3 32 \xB1\xAE\xB3\xB4"_ba << u"windows-1251"_s << u"≤ 32 ±→≥×"_s;
        // These are the same two bytes as in the cp1251 row, and the expected output is the same,
        // although KOI8-R decodes them to other characters. This shows that the encoding argument
        // decides how characters are mapped back to codes.
        QTest::newRow("Symbol, KOI8-R bytes")
            << Font::Symbol << "\xA3\xAE"_ba << u"KOI8-R"_s << u"≤→"_s;
        QTest::newRow("Symbol, digits and signs stay")
            << Font::Symbol << "2+3=5"_ba << u"windows-1251"_s << u"2+3=5"_s;
        // Symbol's hyphen becomes the minus sign U+2212, not an ASCII hyphen. Code 0xD7 becomes
        // the dot operator, not the multiplication sign that windows-1252 puts at that byte.
        QTest::newRow("Symbol, the minus and the dot operator")
            << Font::Symbol << "a-b\xD7"_ba << u"windows-1251"_s << u"α−β⋅"_s;
        // Word's list bullets and check marks in Wingdings.
        QTest::newRow("Wingdings bullets, cp1251: Ш ь § v")
            << Font::Wingdings << "\xD8\xFC\xA7v"_ba << u"windows-1251"_s << u"⮚✔▪❖"_s;
        // In IBM866, byte 0xD8 decodes to a different character than in cp1251. Text still
        // recovers code 0xD8 and gives the same bullet.
        QTest::newRow("Wingdings, a page in cp866")
            << Font::Wingdings << "\xD8"_ba << u"IBM866"_s << u"⮚"_s;
        // The UTF-8 bytes encode private-use characters U+F0FC and U+F0D8. Their low byte is the
        // font code, so they give the same signs as the cp1251 bytes 0xFC and 0xD8.
        QTest::newRow("Wingdings, private use in UTF-8")
            << Font::Wingdings << "\xEF\x83\xBC \xEF\x83\x98"_ba << u"UTF-8"_s << u"✔ ⮚"_s;
        // In a UTF-8 page, a character such as U+00D8 is taken as code 0xD8. This matches the
        // UTF-8 row of the high-half test, where UTF-8 takes the windows-1252 half.
        QTest::newRow("Wingdings, Latin-1 letters in UTF-8")
            << Font::Wingdings << "\xC3\x98\xC3\xBC"_ba << u"UTF-8"_s << u"⮚✔"_s;
        // &#61537; is U+F061. Its low byte, 0x61 ('a'), draws as alpha in Symbol, just as the
        // Latin letter does in the first row.
        QTest::newRow("Symbol, private use &#61537;")
            << Font::Symbol << "\xEF\x81\xA1"_ba << u"UTF-8"_s << u"α"_s;
        QTest::newRow("Wingdings 2 ballot box")
            << Font::Wingdings2 << "S"_ba << u"windows-1251"_s << u"☒"_s;
        QTest::newRow("Webdings check mark")
            << Font::Webdings << "a"_ba << u"windows-1251"_s << u"✔"_s;
        // What the font has nothing at is left as the page wrote it, and so is
        // text that is already what it means.
        QTest::newRow("Symbol, no sign there")
            << Font::Symbol << "\x80"_ba << u"windows-1252"_s << u"€"_s;
        // Alpha and the arrow lie above U+00FF and outside the private-use area, so they cannot be
        // font codes and are kept.
        QTest::newRow("Symbol, already Greek")
            << Font::Symbol << "\xCE\xB1\xE2\x86\x92"_ba << u"UTF-8"_s << u"α→"_s;
        QTest::newRow("Cyrillic outside any symbol font")
            << Font::None << "\xD8\xFC"_ba << u"windows-1251"_s << u"Шь"_s;
    }

    // The bytes are decoded first, as the page's reader would decode them, so Text sees
    // characters, not bytes. The isValid check makes a misspelled encoding fail here rather than
    // show up as a confusing mismatch further on.
    void textBecomesWhatTheFontDrew()
    {
        QFETCH(Font, font);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, drawn);
        QStringDecoder decoder(encoding.toLatin1().constData());
        QVERIFY(decoder.isValid());
        const QString text = decoder(bytes);
        QCOMPARE(SymbolFonts::Text(font, text, encoding), drawn);
    }

    // Every code of every font leads to one character at most, never into the
    // private-use area a desktop font cannot draw.
    void tablesHoldCharactersOnly()
    {
        // Each code from 0x20 to 0xFF of all five symbol fonts must give a character outside
        // U+E000 to U+F8FF and not above U+10FFFF. A result of 0, meaning nothing is drawn there,
        // passes.
        for (Font font :
             {Font::Symbol, Font::Wingdings, Font::Wingdings2, Font::Wingdings3, Font::Webdings}) {
            for (uint code = 0x20; code <= 0xFF; ++code) {
                const char32_t ch = SymbolFonts::CharAt(font, code);
                QVERIFY2(!(ch >= 0xE000 && ch <= 0xF8FF) && ch <= 0x10FFFF,
                         qPrintable(u"font %1 code %2"_s.arg(int(font)).arg(code, 0, 16)));
            }
        }
        // Font None has no table at all, and codes below 0x20 are outside every table. Both give
        // 0.
        QCOMPARE(SymbolFonts::CharAt(Font::None, 'a'), char32_t(0));
        QCOMPARE(SymbolFonts::CharAt(Font::Symbol, 0x1F), char32_t(0));
    }

    void highHalvesOfTheCoursesEncodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("character");
        QTest::newRow("windows-1251") << u"windows-1251"_s << 0xD8 << u"Ш"_s;
        QTest::newRow("KOI8-R") << u"KOI8-R"_s << 0xFB << u"Ш"_s;
        QTest::newRow("IBM866") << u"IBM866"_s << 0x98 << u"Ш"_s;
        // A UTF-8 page has no single-byte half of its own, so the windows-1252 half is used for
        // it.
        QTest::newRow("UTF-8 takes windows-1252") << u"UTF-8"_s << 0x80 << u"€"_s;
    }

    void highHalvesOfTheCoursesEncodings()
    {
        QFETCH(QString, encoding);
        QFETCH(int, byte);
        QFETCH(QString, character);
        const QString half = SymbolFonts::HighHalf(encoding);
        // The half always has 128 characters, indexed by byte minus 0x80. For example, byte 0xD8
        // is index 0x58.
        QCOMPARE(half.size(), 128);
        QCOMPARE(half.at(byte - 0x80), character.front());
    }
};

QTEST_GUILESS_MAIN(TestSymbolFonts)
#include "tst_symbolfonts.moc"
