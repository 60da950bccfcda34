#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringView>

// Finds files inside one course folder by name the way Windows does, where
// the course was made: "HTM/1.HTM", "htm\Gloss.htm" and "htm/1.htm" are the
// same file whatever the case of each name. Nothing outside the folder is
// ever found this way.
//
// - A name that exists exactly as asked wins, even where another file differs
//   from it only in case.
// - Where several names differ from the one asked only in case and none is
//   exact, the first in plain code-unit order is taken, so every call and every
//   computer chooses the same one.
// - ".." and "." are taken by their text first, as Windows and the engine do
//   with a link, so "a/../1.htm" is "1.htm" even where "a" does not exist; a
//   ".." above the folder is Outside.
// - A symbolic link is followed where it leads. One whose target, or a file
//   found through a linked folder, lies outside the folder is Outside, as the
//   viewer refuses any file whose real place is outside the course.
// - Windows' short names (METODU~1.HTM) and its dropping of trailing dots and
//   spaces are not imitated.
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
        Missing,   // no such file in the folder, in any case
        Outside,   // the path leads outside the folder
    };

    struct Found
    {
        Match match = Match::Missing;
        // Absolute and with '/': the file as named on disk when found; where it
        // would be when Missing, as far as the folders were found; empty when
        // Outside.
        QString path;
        // The same, relative to the course folder ("htm/1.htm"); empty for the
        // folder itself and when Outside.
        QString relative;

        bool Exists() const { return match == Match::Exact || match == Match::OtherCase; }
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

    // absolutePath: a local file, as a file address of a page names it. Paths
    // not under the course folder are Outside.
    Found FindLocal(const QString &absolutePath) const;

private:
    struct Listing
    {
        QDateTime modified;
        QDateTime firstRead; // of this modification time
        QDateTime read;
        int reads = 0;                        // of this modification time
        bool settled = false;                 // read well after the change it shows
        QHash<QString, QString> byFoldedName; // case-folded name -> the name chosen
    };

    // The name in dir that differs from name only in case, or empty.
    QString otherCase(const QString &dir, const QString &name) const;

    QString folder_;
    QByteArray real_;  // the folder with links resolved; empty if it does not exist
    QString realText_; // the same as a path of Qt's
    mutable QMutex lock_;
    mutable QHash<QString, Listing> listings_;
    mutable int listingsRead_ = 0;
};
