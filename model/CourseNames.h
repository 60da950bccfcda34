#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringView>

// Finds files inside one course folder by name the way Windows did, where
// the course was made: "HTM/1.HTM", "htm\Gloss.htm" and "htm/1.htm" are the
// same file whatever the case of each name. Nothing outside the folder is
// ever found this way.
//
// - A name that exists exactly as asked wins, even where another file differs
//   from it only in case or in form.
// - Where several names differ from the one asked only in case or form and
//   none is exact, the first in plain code-unit order is taken, so every call
//   and every computer chooses the same one.
// - A name in another form is the same name: one that an archive left in
//   cp866, or as unzip reads cp866, or asked for in cp1251 (WindowsNames says
//   which forms); and a Windows short name (PICTUR~1.JPG) is the one file
//   whose long name fits it, none where several do.
// - ".." and "." are taken by their text first, as Windows and the engine do
//   with a link, so "a/../1.htm" is "1.htm" even where "a" does not exist; a
//   ".." above the folder is Outside.
// - A symbolic link is followed where it leads. One whose target, or a file
//   found through a linked folder, lies outside the folder is Outside, as the
//   viewer refuses any file whose real place is outside the course, whether
//   something is there or not.
// - Windows' dropping of trailing dots and spaces is not imitated.
//
// Folder listings are read only when a name is not found exactly, kept, and
// read again once the folder's modification time changes, so a course of
// thousands of files costs one listing per folder while a course being edited
// is still seen as it is now. A folder changed within the clock's step of its
// listing is read again, but at most twice more, however its time stamp reads
// (a time in the future included): a page that asks for missing names in a
// loop never makes a folder of many names be read again and again. Safe to
// call from several threads.
class CourseNames final
{
public:
    enum class Match {
        Exact,     // found under the name asked
        OtherCase, // found, but some name differs in case from the one asked
        OtherForm, // found, but some name is in another encoding or a short name
        Missing,   // no such file in the folder, in any case or form
        Outside,   // the path leads outside the folder
    };

    struct Found
    {
        Match match = Match::Missing;
        // Absolute and with '/': the file as named on disk when found, shown
        // in the form it was asked for; where it would be when Missing, as far
        // as the folders were found; empty when Outside.
        QString path;
        // The same, relative to the course folder ("htm/1.htm"); empty for the
        // folder itself and when Outside.
        QString relative;
        // The bytes of path's names on disk, to open it by; empty when Outside.
        QByteArray onDisk;
        // Missing where a folder on the way holds names in another encoding
        // than UTF-8: a course unpacked without its names' encoding.
        bool foreignNames = false;
        // Missing because several long names fit the short name asked.
        bool ambiguousShortName = false;
        // How an address was taken to mean this file (FindAddressed).
        enum class Taken { AsWritten, FromDiskRoot, FromWindowsDrive };
        Taken taken = Taken::AsWritten;

        bool Exists() const
        {
            return match == Match::Exact || match == Match::OtherCase || match == Match::OtherForm;
        }
    };

    // folder: the course folder, the one that holds htm/.
    explicit CourseNames(const QString &folder);
    Q_DISABLE_COPY_MOVE(CourseNames)

    // Absolute and clean, as given (symbolic links not resolved).
    const QString &Folder() const { return folder_; }

    // How many folder listings were read so far.
    int ListingsRead() const;

    // path: relative to the course folder, percent-decoded already, with '/'
    // or '\' between names; a leading separator is ignored ("/htm/1.htm").
    Found Find(QStringView path) const;
    // The same from the bytes an address names, in any encoding.
    Found FindBytes(QByteArrayView path) const;

    // absolutePath: a local file, as a file address of a page names it. Paths
    // not under the course folder are Outside.
    Found FindLocal(const QString &absolutePath) const;
    Found FindLocalBytes(QByteArrayView absolutePath) const;

    // The file a page's address means, as Windows or the CD the course was
    // made for found it: path, the bytes of a file address's path or of a
    // Windows drive's ("C:\Kurs\htm\3.htm"), as FindLocalBytes finds it;
    // else, for a path outside the folder, the same path from the course
    // folder as from a CD's root; else the longest tail of a drive's path the
    // course holds.
    Found FindAddressed(QByteArrayView path) const;

private:
    struct Asked
    {
        QByteArray bytes; // as it would be on disk exactly
        QString name;     // as its author meant it
    };
    struct Name
    {
        QByteArray onDisk;
        QString form;           // the form that matched
        bool otherForm = false; // not the name's own text
    };
    struct Listing
    {
        QDateTime modified;
        QDateTime firstRead; // of this modification time
        QDateTime read;
        int reads = 0;        // of this modification time
        bool settled = false; // read well after the change it shows
        bool foreign = false; // holds names in another encoding
        QHash<QString, Name> byFoldedForm;
        QList<Name> names; // each name in its first form, for short names
    };
    struct Lookup
    {
        Name name;
        bool foreign = false;
        bool ambiguous = false;
    };

    Found find(const QList<Asked> &names) const;
    Found findLocal(const QList<Asked> &names) const;
    Lookup lookUp(const QByteArray &dir, const QString &name) const;
    Listing readListing(const QByteArray &dir, const QDateTime &modified) const;

    QString folder_;
    QByteArray folderBytes_;
    QByteArray real_; // the folder with links resolved; empty if it does not exist
    mutable QMutex lock_;
    mutable QHash<QByteArray, Listing> listings_;
    mutable int listingsRead_ = 0;
};
