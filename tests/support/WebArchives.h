/*
 * Builds, in memory, the bytes of multipart/related single-file web pages in two shapes, for tests
 * that read such files. The small encoders turn text into quoted-printable or base64 lines with
 * CRLF endings. WordPage, ExplorerPage and ExplorerFrameset put MIME headers and parts around
 * them. Each part's Content-Location matches the relative addresses its HTML uses, so a reader can
 * find the pictures. Picture supplies the same image bytes to every image part.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

// Single-file web pages in the shapes Word and Internet Explorer wrote them:
// Word's "web page, single file" (MIME-Version first, an English notice for
// other programs, parts with Content-Location, Content-Transfer-Encoding,
// Content-Type in that order, made-up C:\ folders, quoted-printable HTML cut
// at 76 with "=" soft breaks, base64 pictures in lines of 76, a filelist.xml)
// and Internet Explorer's "web archive" (MimeOLE's headers, folded
// parameters, http locations). Shared by the model, search, page and check
// suites.
namespace WebArchives {

// A 24x16 red PNG.
inline QByteArray Picture()
{
    // The same bytes go into every image part of every archive, so any picture a reader pulls out
    // can be compared with this one.
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAGklEQVR42mM4wcBAFcQwatCoQaMGjRpEGQIAuL"
        "MsEJdGgngAAAAASUVORK5CYII=");
}

// Lines end with CRLF, as on Windows; a line longer than 76 is cut with "=".
inline QByteArray QuotedPrintable(const QByteArray &bytes)
{
    // Each input line is encoded on its own and ends with CRLF. A trailing '\n' in the input
    // therefore adds one empty CRLF line at the end: "a\n" becomes "a\r\n\r\n".
    QByteArray out;
    for (const QByteArray &line : bytes.split('\n')) {
        QByteArray piece;
        for (char c : line) {
            const auto b = static_cast<unsigned char>(c);
            // CR is dropped because each line gets its CRLF added below; keeping it would give
            // "\r\r\n" for input that already ends lines with CRLF.
            if (b == '\r')
                continue;
            // Printable ASCII other than '=', and the space, go out as they are. Every other byte
            // becomes "=" and two uppercase hex digits, padded when needed: '=' gives "=3D", a tab
            // gives "=09", byte 0xE0 gives "=E0".
            const QByteArray token = (b >= 33 && b <= 126 && b != '=') || b == ' '
                ? QByteArray(1, c)
                : "=" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            // The limit is 75 so that a piece plus its "=" soft break fills at most 76 columns. A
            // token is never split, so an "=XX" never spans a break: with 74 columns filled, a
            // 3-byte token breaks the line first (74 + 3 > 75).
            if (piece.size() + token.size() > 75) {
                out += piece + "=\r\n";
                piece.clear();
            }
            piece += token;
        }
        out += piece + "\r\n";
    }
    return out;
}

// Base64 in lines of at most 76 characters, each ending with CRLF; only the last line can be
// shorter. Empty input gives empty output.
inline QByteArray Base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + "\r\n";
    return out;
}

// Gives the page's bytes in the named charset, not UTF-8, so the quoted-printable part holds what
// a file in that charset would hold.
inline QByteArray Encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Word's page of a lecture: its text, and a picture only in the archive.
// encoding: "windows-1251", or "gb2312" for a page in Chinese.
inline QByteArray WordPage(const QString &title, const QString &text, const char *encoding,
                           const QString &link = {})
{
    // One charset name feeds both the meta tag inside the HTML and the part's Content-Type header,
    // so the two always agree.
    const QByteArray charset(encoding);
    const QString html
        = QStringLiteral(
              "<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\n"
              "xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
              "xmlns:w=\"urn:schemas-microsoft-com:office:word\"\n"
              "xmlns=\"http://www.w3.org/TR/REC-html40\">\n\n"
              "<head>\n"
              "<meta http-equiv=Content-Type content=\"text/html; charset=%1\">\n"
              "<meta name=ProgId content=Word.Document>\n"
              "<meta name=Generator content=\"Microsoft Word 11\">\n"
              "<meta name=Originator content=\"Microsoft Word 11\">\n"
              "<link rel=File-List href=\"lecture.files/filelist.xml\">\n"
              "<link rel=Edit-Time-Data href=\"lecture.files/editdata.mso\">\n"
              "<title>%2</title>\n"
              "<style>\n<!--\n p.MsoNormal, li.MsoNormal, div.MsoNormal\n"
              "\t{margin:0cm;\n\tmargin-bottom:.0001pt;\n\tfont-size:12.0pt;\n"
              "\tfont-family:\"Times New Roman\";}\n-->\n</style>\n"
              "</head>\n\n"
              "<body lang=RU style='tab-interval:35.4pt'>\n\n"
              "<div class=Section1>\n\n"
              "<p class=MsoNormal>%3</p>\n\n"
              "<p class=MsoNormal><!--[if gte vml 1]><v:shape id=\"_x0000_i1025\" "
              "type=\"#_x0000_t75\""
              " style='width:18pt;height:12pt'>\n"
              " <v:imagedata src=\"lecture.files/image001.png\" o:title=\"ris\"/>\n"
              "</v:shape><![endif]--><![if !vml]><img width=24 height=16\n"
              "src=\"lecture.files/image002.png\" v:shapes=\"_x0000_i1025\"><![endif]></p>\n\n"
              "%4</div>\n\n</body>\n\n</html>\n")
              .arg(QString::fromLatin1(charset), title, text,
                   link.isEmpty() ? QString()
                                  : QStringLiteral("<p class=MsoNormal><a "
                                                   "href=\"%1\">%1</a></p>\n")
                                        .arg(link));
    // The boundary appears nowhere in the content, so every "--" + boundary line starts a part.
    const QByteArray boundary = "----=_NextPart_01D5A6B2.3C4D5E60";
    // Every Content-Location is built on this folder. The HTML's relative "lecture.files/..."
    // addresses resolve against the page's location to the picture parts' locations.
    const QByteArray folder = "file:///C:/0D3F5A21/";
    QByteArray out = "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/related; boundary=\""
        + boundary
        + "\"\r\n\r\n"
          "This document is a Single File Web Page, also known as a Web Archive file.  If you "
          "are seeing this message, your browser or editor doesn't support Web Archive files.  "
          "Please download a browser that supports Web Archive, such as Windows\xae Internet "
          "Explorer\xae.\r\n\r\n";
    // The HTML part comes first, as the file's main page, with the header order Location,
    // Transfer-Encoding, Type.
    out += "--" + boundary + "\r\nContent-Location: " + folder
        + "lecture.htm\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n"
          "Content-Type: text/html; charset=\""
        + charset + "\"\r\n\r\n" + QuotedPrintable(Encoded(html, encoding)) + "\r\n";
    // Two image parts with the same bytes: image001 is the one named in the VML shape, image002
    // the one named in the plain img fallback.
    for (const char *name : {"lecture.files/image001.png", "lecture.files/image002.png"})
        out += "--" + boundary + "\r\nContent-Location: " + folder + name
            + "\r\nContent-Transfer-Encoding: base64\r\nContent-Type: image/png\r\n\r\n"
            + Base64Lines(Picture()) + "\r\n";
    // The file list is encoded as UTF-8 whatever the page's charset is, and it is quoted-printable
    // like the HTML.
    out += "--" + boundary + "\r\nContent-Location: " + folder
        + "lecture.files/filelist.xml\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n"
          "Content-Type: text/xml; charset=\"utf-8\"\r\n\r\n"
        + QuotedPrintable("<xml xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n"
                          " <o:MainFile HRef=\"../lecture.htm\"/>\n"
                          " <o:File HRef=\"image001.png\"/>\n"
                          " <o:File HRef=\"image002.png\"/>\n"
                          " <o:File HRef=\"filelist.xml\"/>\n"
                          "</xml>")
        + "\r\n";
    // The boundary followed by "--" closes the multipart body; nothing follows it.
    out += "--" + boundary + "--\r\n";
    return out;
}

// Internet Explorer's web archive of a page from a school's site, in cp1251.
inline QByteArray ExplorerPage(const QString &title, const QString &text)
{
    // The picture is addressed relative to the page, so it resolves against the HTML part's http
    // location below.
    const QString html
        = QStringLiteral(
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n"
              "<HTML><HEAD><TITLE>%1</TITLE>\n"
              "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\n"
              "<META content=\"MSHTML 6.00.2900.5921\" name=GENERATOR></HEAD>\n"
              "<BODY bgColor=#ffffff>\n<H1>%1</H1>\n<P>%2</P>\n"
              "<P><IMG height=16 src=\"images/ris1.png\" width=24 border=0></P>\n"
              "</BODY></HTML>\n")
              .arg(title, text);
    const QByteArray boundary = "----=_NextPart_000_0000_01CA7D7B.5E2A4A20";
    // The top-level Content-Type spreads its parameters over continuation lines that begin with a
    // tab, which a reader must unfold to find the boundary.
    QByteArray out = "From: <Saved by Windows Internet Explorer 8>\r\n"
                     "Subject: \r\n"
                     "Date: Tue, 15 Dec 2009 12:00:00 +0300\r\n"
                     "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/related;\r\n"
                     "\ttype=\"text/html\";\r\n"
                     "\tboundary=\""
        + boundary
        + "\"\r\n"
          "X-MimeOLE: Produced By Microsoft MimeOLE V6.00.2900.5579\r\n\r\n"
          "This is a multi-part message in MIME format.\r\n\r\n";
    // Here Content-Type comes first and Content-Location last, the reverse of Word's order, and
    // charset sits on a folded line.
    out += "--" + boundary
        + "\r\nContent-Type: text/html;\r\n\tcharset=\"windows-1251\"\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n"
          "Content-Location: http://school.example/kurs/page.htm\r\n\r\n"
        + QuotedPrintable(Encoded(html, "windows-1251")) + "\r\n";
    out += "--" + boundary
        + "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
          "Content-Location: http://school.example/kurs/images/ris1.png\r\n\r\n"
        + Base64Lines(Picture()) + "\r\n";
    out += "--" + boundary + "--\r\n";
    return out;
}

// Internet Explorer's web archive of a frameset: the frames' pages are parts
// too, each with its address on the site; the text frame's second picture
// was not saved (the site had lost it).
inline QByteArray ExplorerFrameset()
{
    // A different boundary from ExplorerPage's, in the same MimeOLE header layout.
    const QByteArray boundary = "----=_NextPart_000_0007_01CA7D7B.5E2A4A20";
    const QByteArray site = "http://school.example/kurs/";
    // Builds one HTML part whose location is the site plus the given relative path, encoded in
    // windows-1251 and quoted-printable.
    auto html = [&](const char *location, const QString &text) {
        return "--" + boundary
            + "\r\nContent-Type: text/html;\r\n\tcharset=\"windows-1251\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\nContent-Location: "
            + site + location + "\r\n\r\n" + QuotedPrintable(Encoded(text, "windows-1251"))
            + "\r\n";
    };
    QByteArray out = "From: <Saved by Windows Internet Explorer 8>\r\n"
                     "Subject: \r\n"
                     "Date: Tue, 15 Dec 2009 12:00:00 +0300\r\n"
                     "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/related;\r\n"
                     "\ttype=\"text/html\";\r\n"
                     "\tboundary=\""
        + boundary
        + "\"\r\n"
          "X-MimeOLE: Produced By Microsoft MimeOLE V6.00.2900.5579\r\n\r\n"
          "This is a multi-part message in MIME format.\r\n\r\n";
    // The frameset page comes first, so it is the main page. Its frame sources name the other two
    // parts relative to the site.
    out += html("index.htm",
                QStringLiteral("<HTML><HEAD><TITLE>Курс</TITLE></HEAD>\n"
                               "<FRAMESET cols=\"25%,*\"><FRAME name=menu src=\"menu.htm\">"
                               "<FRAME name=text src=\"part/text.htm\"></FRAMESET></HTML>\n"));
    out += html("menu.htm",
                QStringLiteral("<HTML><BODY><IMG src=\"img/logo.png\">"
                               "<P>Оглавление</P></BODY></HTML>\n"));
    // The text frame sits one folder down, so its relative ris1.png and ris2.png resolve under
    // part/.
    out += html("part/text.htm",
                QStringLiteral("<HTML><BODY><P>Текст урока</P><IMG src=\"ris1.png\">"
                               "<IMG src=\"ris2.png\"></BODY></HTML>\n"));
    // Only the logo and part/ris1.png get parts; part/ris2.png, which the text frame names, has
    // none.
    for (const char *name : {"img/logo.png", "part/ris1.png"})
        out += "--" + boundary
            + "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Location: "
            + site + name + "\r\n\r\n" + Base64Lines(Picture()) + "\r\n";
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace WebArchives
