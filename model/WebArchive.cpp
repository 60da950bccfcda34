// Reads a single-file web page's MIME message into its parts, in memory.
#include "WebArchive.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// One header line, with any folded continuation lines joined to its value; headerValue returns the
// first of a name.
struct Header
{
    QByteArray name; // lower case
    QByteArray value;
};

// Where the header block ends and the body begins: after the first empty
// line, with lines ended either way, as Windows and mail tools wrote them.
qsizetype bodyStart(const QByteArray &bytes, qsizetype from, qsizetype *headerEnd)
{
    // With no empty line anywhere, headerEnd and the body's start are both bytes.size():
    // everything is taken as headers and the body is empty.
    for (qsizetype at = from; at < bytes.size();) {
        qsizetype eol = bytes.indexOf('\n', at);
        if (eol < 0)
            break;
        // A trailing '\r' is not counted, so "\r\n" and "\n" both make an empty line that ends the
        // block; headerEnd is set before it.
        const qsizetype length = eol - at - (eol > at && bytes[eol - 1] == '\r' ? 1 : 0);
        if (length == 0) {
            *headerEnd = at;
            return eol + 1;
        }
        at = eol + 1;
    }
    *headerEnd = bytes.size();
    return bytes.size();
}

// Folded lines (going on with a space or a tab) belong to the header above.
QList<Header> readHeaders(const QByteArray &block)
{
    QList<Header> headers;
    for (QByteArray line : block.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if ((line[0] == ' ' || line[0] == '\t') && !headers.isEmpty()) {
            headers.last().value += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one that starts with a colon, has no name and is dropped.
        if (colon <= 0)
            continue;
        headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QByteArray headerValue(const QList<Header> &headers, const char *name)
{
    for (const Header &header : headers) {
        if (header.name == name)
            return header.value;
    }
    return {};
}

// A parameter of a Content-Type value: boundary="...", charset=windows-1251.
QByteArray parameter(const QByteArray &value, const QByteArray &name)
{
    // Piece 0 is the media type, so the search starts at 1. The name is compared in lower case, so
    // callers pass it in lower case. A value loses its quotes only when it has them at both ends.
    const QList<QByteArray> pieces = value.split(';');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals <= 0 || piece.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray found = piece.mid(equals + 1).trimmed();
        if (found.size() >= 2 && found.startsWith('"') && found.endsWith('"'))
            found = found.mid(1, found.size() - 2);
        return found;
    }
    return {};
}

QByteArray mediaTypeOf(const QByteArray &contentType)
{
    // "Text/HTML; charset=x" gives "text/html".
    const qsizetype end = contentType.indexOf(';');
    return (end < 0 ? contentType : contentType.left(end)).trimmed().toLower();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=3D" is "=", "=E0" a byte, and "=" at a line's end joins it to the next:
// a long line of Word's HTML arrives in pieces of 76.
QByteArray fromQuotedPrintable(const QByteArray &encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '=') {
            decoded += c;
            continue;
        }
        qsizetype next = i + 1;
        // Blanks between '=' and the line end are skipped, so "=  \r\n" is still a soft break and
        // leaves nothing.
        while (next < encoded.size() && (encoded[next] == ' ' || encoded[next] == '\t'))
            ++next;
        if (next < encoded.size() && (encoded[next] == '\r' || encoded[next] == '\n')) {
            if (encoded[next] == '\r' && next + 1 < encoded.size() && encoded[next + 1] == '\n')
                ++next;
            i = next;
            continue;
        }
        // An '=' followed only by blanks at the very end is dropped.
        if (next == encoded.size()) {
            i = next;
            continue;
        }
        // Two characters must follow the '='; "=E0" gives high 14 and low 0, which is byte 0xE0,
        // and i then skips past both digits.
        const int high = i + 2 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(encoded[i + 2]) : -1;
        if (low < 0) {
            decoded += c; // not an escape: kept as written
            continue;
        }
        decoded += char(high * 16 + low);
        i += 2;
    }
    return decoded;
}

QByteArray decodeBody(const QByteArray &body, const QByteArray &transferEncoding)
{
    const QByteArray encoding = transferEncoding.trimmed().toLower();
    if (encoding == "quoted-printable")
        return fromQuotedPrintable(body);
    if (encoding == "base64")
        return QByteArray::fromBase64(body); // skips the line ends
    // Any other encoding (7bit, 8bit, binary, none) leaves the body as it is.
    return body;
}

// Addresses compare as Windows compared them: in any case, with either slash.
QString comparable(const QUrl &url)
{
    // Dot segments and the fragment are dropped, then the address is percent-decoded and lowered,
    // so "Files/IMG.png#a" and "files/img.png" compare equal.
    return QUrl::fromPercentEncoding(
               url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment).toEncoded())
        .toLower();
}

QUrl addressOf(const QString &text)
{
    QString written = text.trimmed();
    // Backslashes become slashes before parsing, so a Windows path is read as a path. TolerantMode
    // accepts spaces and stray percent signs.
    written.replace(u'\\', u'/');
    return QUrl(written, QUrl::TolerantMode);
}

// Recursive. A part that is not multipart becomes one Part. A multipart body is cut at its
// boundary and each piece is read at depth + 1. Only the top call passes start, to take the
// message's start parameter.
void readMessage(const QByteArray &bytes, QList<WebArchive::Part> &parts, QByteArray *start,
                 int depth)
{
    qsizetype headerEnd = 0;
    const qsizetype body = bodyStart(bytes, 0, &headerEnd);
    const QList<Header> headers = readHeaders(bytes.left(headerEnd));
    const QByteArray contentType = headerValue(headers, "content-type");
    const QByteArray mediaType = mediaTypeOf(contentType);
    if (!mediaType.startsWith("multipart/")) {
        // At depth 0 a part that is not multipart is no archive, so nothing is added.
        if (depth == 0)
            return; // a plain message is no archive
        WebArchive::Part part;
        part.location = QString::fromUtf8(headerValue(headers, "content-location"));
        part.contentId = QString::fromUtf8(headerValue(headers, "content-id")).trimmed();
        if (part.contentId.startsWith(u'<') && part.contentId.endsWith(u'>'))
            part.contentId = part.contentId.mid(1, part.contentId.size() - 2);
        // A part without a Content-Type is taken as text/plain.
        part.mediaType = mediaType.isEmpty() ? QByteArray("text/plain") : mediaType;
        part.charset = parameter(contentType, "charset");
        part.body = decodeBody(bytes.mid(body), headerValue(headers, "content-transfer-encoding"));
        parts.append(std::move(part));
        return;
    }
    const QByteArray boundary = parameter(contentType, "boundary");
    // Nesting deeper than depth 3 adds no parts, which bounds the recursion.
    if (boundary.isEmpty() || depth > 3)
        return;
    if (start && start->isEmpty())
        *start = parameter(contentType, "start");
    const QByteArray delimiter = "--" + boundary;
    // A delimiter stands at the start of a line; the line end before it
    // belongs to it, not to the part above.
    qsizetype at = bytes.indexOf(delimiter, body);
    while (at >= 0) {
        qsizetype after = at + delimiter.size();
        // "--" right after the delimiter marks the closing delimiter; anything after it is not
        // read.
        if (bytes.mid(after, 2) == "--")
            break;
        // The rest of the delimiter's line is skipped, and the part starts on the next line.
        const qsizetype lineEnd = bytes.indexOf('\n', after);
        if (lineEnd < 0)
            break;
        qsizetype next = lineEnd + 1;
        qsizetype end = -1;
        for (qsizetype from = next;; ++from) {
            from = bytes.indexOf(delimiter, from);
            // Only a delimiter at the start of a line ends the part; the same bytes in the middle
            // of a line are content.
            if (from < 0 || from == 0 || bytes[from - 1] == '\n') {
                end = from;
                break;
            }
        }
        // Without a further delimiter the part runs to the end of the input.
        qsizetype partEnd = end < 0 ? bytes.size() : end;
        // The line end before the delimiter belongs to it, so "abc\r\n--b" leaves "abc".
        if (partEnd > next && bytes[partEnd - 1] == '\n')
            --partEnd;
        if (partEnd > next && bytes[partEnd - 1] == '\r')
            --partEnd;
        readMessage(bytes.mid(next, partEnd - next), parts, nullptr, depth + 1);
        at = end;
    }
}

} // namespace

bool WebArchive::Looks(const QByteArray &head)
{
    // Only the first 16 KiB is read. Input that is empty after trimming, or that starts with '<'
    // (an HTML page), is rejected before any header is parsed.
    const QByteArray start = head.left(16 * 1024);
    const QByteArray trimmed = start.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('<'))
        return false;
    qsizetype headerEnd = 0;
    bodyStart(start, 0, &headerEnd);
    const QList<Header> headers = readHeaders(start.left(headerEnd));
    const QByteArray contentType = headerValue(headers, "content-type");
    return mediaTypeOf(contentType) == "multipart/related"
        && !parameter(contentType, "boundary").isEmpty();
}

WebArchive WebArchive::Read(const QByteArray &bytes)
{
    WebArchive archive;
    // Read also passes through Looks, so text that is not multipart/related with a boundary yields
    // an empty archive.
    if (!Looks(bytes))
        return archive;
    QByteArray start;
    readMessage(bytes, archive.parts_, &start, 0);
    // The page is the part the message says it starts with, else the first
    // page among the parts (Word and Internet Explorer put it first).
    QString startId = QString::fromUtf8(start).trimmed();
    if (startId.startsWith(u'<') && startId.endsWith(u'>'))
        startId = startId.mid(1, startId.size() - 2);
    // The loop has no break, so if Content-IDs repeat the last matching part is chosen.
    for (qsizetype i = 0; i < archive.parts_.size() && !startId.isEmpty(); ++i) {
        if (archive.parts_[i].contentId == startId)
            archive.main_ = i;
    }
    // The loop stops at the first text/html part, because main_ is then no longer negative.
    for (qsizetype i = 0; i < archive.parts_.size() && archive.main_ < 0; ++i) {
        if (archive.parts_[i].mediaType == "text/html")
            archive.main_ = i;
    }
    // With no start and no HTML part, the first part is the page. main_ stays -1 only when there
    // are no parts.
    if (archive.main_ < 0 && !archive.parts_.isEmpty())
        archive.main_ = 0;
    return archive;
}

const WebArchive::Part *WebArchive::Main() const
{
    return main_ >= 0 ? &parts_[main_] : nullptr;
}

const WebArchive::Part *WebArchive::Find(const QString &address) const
{
    const QString trimmed = address.trimmed();
    // Addresses resolve against the main part's location, so an archive without a main part finds
    // nothing.
    if (trimmed.isEmpty() || !Main())
        return nullptr;
    // A cid: address is percent-decoded and compared with each Content-ID in any case.
    if (trimmed.startsWith(u"cid:"_s, Qt::CaseInsensitive)) {
        const QString id = QUrl::fromPercentEncoding(trimmed.mid(4).toUtf8());
        for (const Part &part : parts_) {
            if (part.contentId.compare(id, Qt::CaseInsensitive) == 0)
                return &part;
        }
        return nullptr;
    }
    const QUrl base = addressOf(Main()->location);
    const QString wanted = comparable(base.resolved(addressOf(trimmed)));
    for (const Part &part : parts_) {
        // Parts without a location are never found by address, and the first part that matches
        // wins.
        if (!part.location.isEmpty() && comparable(addressOf(part.location)) == wanted)
            return &part;
    }
    return nullptr;
}

const WebArchive::Part *WebArchive::FindRelative(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    QUrl relative;
    // The path is set as decoded text, so a '#' or '%' in a file name is escaped rather than read
    // as a fragment or an escape. Find then resolves the result against the main part's location
    // like any address in the page.
    relative.setPath(QString(path).replace(u'\\', u'/'), QUrl::DecodedMode);
    return Find(relative.toString(QUrl::FullyEncoded));
}
