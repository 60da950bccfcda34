// Single-file web pages read into their parts, as Word and Internet Explorer wrote them.
#include "PageText.h"
#include "WebArchive.h"
#include "support/WebArchives.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Tests WebArchive on single-file pages built by the WebArchives helpers, and DecodePage on the
// main part: recognition, part splitting, quoted-printable decoding, finding pictures by
// reference, damaged files, and charset labels.
class TestWebArchive : public QObject
{
    Q_OBJECT

private slots:
    // Only multipart/related with a boundary counts as a page archive. A "MIME-Version" in an HTML
    // body, a single-part message, multipart/mixed, a related type without a boundary, and empty
    // input are all rejected.
    void looks_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("archive");
        QTest::newRow("Word's single file")
            << WebArchives::WordPage(u"Лекция"_s, u"Текст"_s, "windows-1251") << true;
        QTest::newRow("Explorer's web archive")
            << WebArchives::ExplorerPage(u"Лекция"_s, u"Текст"_s) << true;
        // Converting CRLF to LF must not stop the file from being recognised.
        QTest::newRow("Word's, moved through a Unix tool")
            << WebArchives::WordPage(u"Лекция"_s, u"Текст"_s, "windows-1251").replace("\r\n", "\n")
            << true;
        QTest::newRow("HTML page")
            << QByteArray("<html><body>MIME-Version: 1.0</body></html>") << false;
        QTest::newRow("HTML page after blank lines") << QByteArray("\r\n\r\n<HTML>") << false;
        QTest::newRow("mail without parts")
            << QByteArray("MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nhello") << false;
        QTest::newRow("mixed parts are mail, not a page")
            << QByteArray("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                          "boundary=\"x\"\r\n\r\n--x\r\n\r\nhi\r\n--x--\r\n")
            << false;
        QTest::newRow("related, no boundary")
            << QByteArray("MIME-Version: 1.0\r\nContent-Type: multipart/related\r\n\r\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void looks()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, archive);
        QCOMPARE(WebArchive::Looks(head), archive);
        // Looks and Read must agree: Read returns a non-empty archive exactly when Looks says yes.
        QCOMPARE(!WebArchive::Read(head).IsEmpty(), archive);
    }

    void wordsPage_partsDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("text");
        const QString russian = u"Закон Ома для участка цепи: сила тока прямо пропорциональна "
                                u"напряжению и обратно пропорциональна сопротивлению"_s;
        QTest::newRow("cp1251") << WebArchives::WordPage(u"Лекция 1"_s, russian, "windows-1251")
                                << QByteArray("windows-1251") << russian;
        // With LF line ends, part headers and quoted-printable soft breaks must still be found.
        QTest::newRow("cp1251, LF line ends")
            << WebArchives::WordPage(u"Лекция 1"_s, russian, "windows-1251").replace("\r\n", "\n")
            << QByteArray("windows-1251") << russian;
        const QString chinese = u"欧姆定律：导体中的电流跟导体两端的电压成正比"_s;
        // A multi-byte charset checks that decoding keeps every byte of each multi-byte character
        // through quoted-printable decoding.
        QTest::newRow("gb2312") << WebArchives::WordPage(u"讲义"_s, chinese, "gb2312")
                                << QByteArray("gb2312") << chinese;
    }
    void wordsPage_partsDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, charset);
        QFETCH(QString, text);
        const WebArchive archive = WebArchive::Read(bytes);
        // The page built here has four parts, one of them the HTML page. Main is the part at the
        // page's own Content-Location, and its charset comes from the part's Content-Type.
        QCOMPARE(archive.Parts().size(), 4);
        const WebArchive::Part *main = archive.Main();
        QVERIFY(main);
        QCOMPARE(main->location, u"file:///C:/0D3F5A21/lecture.htm"_s);
        QCOMPARE(main->mediaType, QByteArray("text/html"));
        QCOMPARE(main->charset, charset);

        // No quoted-printable is left: no "=3D", no line cut inside a word.
        const PageText page = DecodePage(main->body, QString::fromLatin1(main->charset));
        QVERIFY2(page.text.contains(text), qPrintable(page.text));
        QVERIFY(!page.text.contains(u"=3D"_s));
        // After decoding, the meta tag's "charset=3D" has become "charset=", so the label appears
        // followed by its closing quote.
        QVERIFY(page.text.contains(u"charset=%1\""_s.arg(QString::fromLatin1(charset))));
        // knownLabel with no mismatch means the meta label is one the engine knows and agrees with
        // the part's charset.
        QVERIFY(page.knownLabel);
        QVERIFY(!page.mismatch);

        // The page's own references find the pictures, from the page's folder.
        for (const QString &name :
             {u"lecture.files/image001.png"_s, u"lecture.files/image002.png"_s,
              u"LECTURE.files/Image002.PNG"_s, u"./lecture.files/x/../image002.png"_s}) {
            // FindRelative resolves a name against the folder of the main part's location. Case is
            // ignored, and "." and ".." segments are normalised, so all four names reach the same
            // stored pictures.
            const WebArchive::Part *picture = archive.FindRelative(name);
            QVERIFY2(picture, qPrintable(name));
            QCOMPARE(picture->mediaType, QByteArray("image/png"));
            QCOMPARE(picture->body, WebArchives::Picture());
        }
        // Find takes a full location as it appears in the part headers.
        QVERIFY(archive.Find(u"file:///C:/0D3F5A21/lecture.files/image002.png"_s));
        // A name that resolves to no part gives null.
        QVERIFY(!archive.FindRelative(u"lecture.files/image003.png"_s));
        QVERIFY(!archive.FindRelative(u"other.htm"_s));
    }

    // Continuation lines in headers must be unfolded, and an http location must work as the base
    // for relative names.
    void explorersArchive_foldedHeadersAndHttpLocations()
    {
        const WebArchive archive
            = WebArchive::Read(WebArchives::ExplorerPage(u"Электростатика"_s, u"Заряд"_s));
        QCOMPARE(archive.Parts().size(), 2);
        QVERIFY(archive.Main());
        QCOMPARE(archive.Main()->location, u"http://school.example/kurs/page.htm"_s);
        QCOMPARE(archive.Main()->charset, QByteArray("windows-1251"));
        const PageText page = DecodePage(archive.Main()->body, u"windows-1251"_s);
        QVERIFY(page.text.contains(u"<TITLE>Электростатика</TITLE>"_s));
        const WebArchive::Part *picture = archive.FindRelative(u"images/ris1.png"_s);
        QVERIFY(picture);
        QCOMPARE(picture->body, WebArchives::Picture());
        QVERIFY(archive.Find(u"http://school.example/kurs/images/ris1.png"_s));
        // A path alone, without scheme and host, also finds the part.
        QVERIFY(archive.Find(u"/kurs/images/ris1.png"_s));
    }

    void quotedPrintable_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("soft break, CRLF")
            << QByteArray("charset=3Dwindows-125=\r\n1") << QByteArray("charset=windows-1251");
        QTest::newRow("soft break, LF") << QByteArray("=CB=E5=\n=EA") << QByteArray("\xcb\xe5\xea");
        // Spaces and tabs between '=' and the line break belong to the soft break and are dropped
        // with it.
        QTest::newRow("soft break after spaces") << QByteArray("a= \t\r\nb") << QByteArray("ab");
        QTest::newRow("lower-case escape") << QByteArray("=e0") << QByteArray("\xe0");
        // "=zz" has no hex digits and is kept as written. The final '=' meets the CRLF before the
        // delimiter and is read as a soft break, so it goes.
        QTest::newRow("no escape, kept") << QByteArray("a=zz=") << QByteArray("a=zz");
        QTest::newRow("hard line breaks kept") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    }
    void quotedPrintable()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, decoded);
        // One part, with no Content-Location, forms the whole archive, so Main must be found
        // without a location.
        const QByteArray bytes = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                 "boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: "
                                 "quoted-printable\r\nContent-Type: text/html\r\n\r\n"
            + encoded + "\r\n--b--\r\n";
        const WebArchive archive = WebArchive::Read(bytes);
        QVERIFY(archive.Main());
        QCOMPARE(archive.Main()->body, decoded);
    }

    // A file cut short (a copy broken off, a floppy) shows what it has.
    void damagedArchive_readsWhatIsThere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("page");
        const QByteArray whole = WebArchives::WordPage(u"Лекция"_s, u"Закон Ома"_s, "windows-1251");
        // Cutting 40 bytes past the first "image/png" stops inside that picture. The page before
        // it is still whole.
        QTest::newRow("cut inside the first picture")
            << whole.left(whole.indexOf("image/png") + 40) << true;
        QTest::newRow("cut inside the page") << whole.left(whole.indexOf("Section1")) << true;
        // Without the closing "--", the last part must still end at the end of the data.
        QTest::newRow("no closing delimiter") << whole.left(whole.lastIndexOf("--\r\n")) << true;
        // Cut before any part's body, the file yields no main page.
        QTest::newRow("cut after the headers")
            << whole.left(whole.indexOf("This document")) << false;
        // Parts with neither headers nor body still produce a Main.
        QTest::newRow("delimiters only")
            << QByteArray("MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                          "boundary=b\r\n\r\n--b\r\n--b\r\n--b--")
            << true;
    }
    void damagedArchive_readsWhatIsThere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, page);
        const WebArchive archive = WebArchive::Read(bytes);
        QCOMPARE(archive.Main() != nullptr, page);
    }

    // The start parameter picks the main part by Content-ID even though it comes second. A "cid:"
    // reference finds a part by its Content-ID without the angle brackets.
    void startParameterAndContentIds()
    {
        const QByteArray bytes = "MIME-Version: 1.0\r\nContent-Type: multipart/related; "
                                 "boundary=\"b\"; start=\"<page@x>\"\r\n\r\n"
                                 "--b\r\nContent-Type: image/png\r\nContent-ID: <pic@x>\r\n"
                                 "Content-Transfer-Encoding: base64\r\n\r\n"
            + WebArchives::Base64Lines(WebArchives::Picture())
            + "--b\r\nContent-Type: text/html\r\nContent-ID: <page@x>\r\n\r\n"
              "<img src=\"cid:pic@x\">\r\n--b--\r\n";
        const WebArchive archive = WebArchive::Read(bytes);
        QVERIFY(archive.Main());
        // The CRLF before the closing delimiter belongs to the delimiter, not to the body.
        QCOMPARE(archive.Main()->body, QByteArray("<img src=\"cid:pic@x\">"));
        QVERIFY(archive.Find(u"cid:pic@x"_s));
        QCOMPARE(archive.Find(u"cid:pic@x"_s)->body, WebArchives::Picture());
    }

    // Whatever the engine decodes, the check and the search know: labels by
    // ICU's names, the browsers' own aliases, and nothing made of a broken
    // quoted-printable.
    void encodingLabels_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("encoding");
        // The page carries only a meta declaration, so the encoding is expected to come from the
        // declared label.
        auto page = [](const char *label) {
            return QByteArray("<html><head><meta http-equiv=Content-Type content=\"text/html; "
                              "charset=")
                + label + "\"></head><body>x</body></html>";
        };
        QTest::newRow("gb2312") << page("gb2312") << true << u"GB2312"_s;
        QTest::newRow("big5") << page("big5") << true << u"Big5"_s;
        QTest::newRow("shift_jis") << page("shift_jis") << true << u"Shift_JIS"_s;
        QTest::newRow("euc-kr") << page("EUC-KR") << true << u"EUC-KR"_s;
        QTest::newRow("windows-1251") << page("windows-1251") << true << u"windows-1251"_s;
        QTest::newRow("x-cp1251") << page("x-cp1251") << true << u"windows-1251"_s;
        QTest::newRow("koi8-r") << page("koi8-r") << true << u"KOI8-R"_s;
        // Aliases resolve to one canonical name. "koi" is still known as KOI8-R.
        QTest::newRow("koi, which ICU lacks") << page("koi") << true << u"KOI8-R"_s;
        QTest::newRow("x-mac-ukrainian") << page("x-mac-ukrainian") << true << u"x-mac-cyrillic"_s;
        QTest::newRow("latin1 is windows-1252") << page("latin1") << true << u"windows-1252"_s;
        QTest::newRow("us-ascii is windows-1252") << page("us-ascii") << true << u"windows-1252"_s;
        // As in browsers, a UTF-16 label in a page of bytes is read as UTF-8, and latin1 and
        // us-ascii are read as windows-1252.
        QTest::newRow("utf-16 in a page of bytes is UTF-8") << page("utf-16") << true << u"UTF-8"_s;
        QTest::newRow("utf-32, which browsers refuse") << page("utf-32") << false << QString();
        // A label cut by unfinished quoted-printable is unknown, so it names no encoding.
        QTest::newRow("broken quoted-printable") << page("3Dwindows-125=") << false << QString();
        QTest::newRow("utf-7, which browsers refuse") << page("utf-7") << false << QString();
        QTest::newRow("made up") << page("kirillica") << false << QString();
    }
    void encodingLabels()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, known);
        QFETCH(QString, encoding);
        // Without a charset argument, DecodePage must take the encoding from the page's own
        // declaration.
        const PageText text = DecodePage(page);
        QCOMPARE(text.source, PageText::Source::Declared);
        QCOMPARE(text.knownLabel, known);
        // The encoding is compared only for known labels. Unknown rows carry an empty string that
        // is never read.
        if (known)
            QCOMPARE(text.encoding, encoding);
    }
};

QTEST_GUILESS_MAIN(TestWebArchive)
#include "tst_webarchive.moc"
