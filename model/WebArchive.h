#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A single-file web page as Word ("web page, single file") and Internet
// Explorer ("web archive") saved it: a MIME message of related parts, the
// page first and then what it shows, each part named by the address it had
// when it was saved. Read in memory: nothing of it is ever written out.
class WebArchive
{
public:
    struct Part
    {
        QString location;     // Content-Location, as saved
        QString contentId;    // Content-ID, without its angle brackets
        QByteArray mediaType; // lower case: "text/html", "image/png"
        QByteArray charset;   // the header's, as written; empty when none
        QByteArray body;      // decoded from its transfer encoding
    };

    // Whether a file's first bytes are the header of such a message, whatever
    // the file is named; an HTML page never is.
    static bool Looks(const QByteArray &head);
    // The parts of bytes; no part at all when they are not such a message.
    static WebArchive Read(const QByteArray &bytes);

    bool IsEmpty() const { return parts_.isEmpty(); }
    const QList<Part> &Parts() const { return parts_; }
    // The page the archive opens with.
    const Part *Main() const;
    // The part an address in the main page names, resolved as the page's
    // browser resolved it when it was saved: against the main part's
    // location, or by cid:. Null when the archive holds no such part.
    const Part *Find(const QString &address) const;
    // The part a path relative to the folder the archive's file is in names
    // ("lecture.files/image001.png"): its page's own references resolved from
    // the archive's file. Null when the archive holds no such part.
    const Part *FindRelative(const QString &path) const;

private:
    QList<Part> parts_;
    qsizetype main_ = -1;
};
