#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

class CourseNames;

// Which files a page may read: those inside the course folder, by where they
// really are, and the addresses that are the engine's or the program's own.
// The engine asks for every request of every page, frame, worker and worklet,
// from a thread of its own; the course folder may change meanwhile on the
// main thread, so it is kept under a lock.
class RequestPolicy final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit RequestPolicy(QObject *parent);
    Q_DISABLE_COPY_MOVE(RequestPolicy)

    // data:, blob:, qrc: and about: reach nothing outside the process.
    static bool IsOwnScheme(const QString &scheme);

    // Sets the course folder from the path of the section page chosen.
    void SetCoursePage(const QString &pagePath);
    QString CourseFolder() const;

    // Whether a page may read the file url names.
    bool MayRead(const QUrl &url) const;
    // The file a local path names inside the course, whatever the case of its
    // names; path itself when it exists as given, is outside the course or is
    // nowhere.
    QString FindInCourse(const QString &path) const;
    // The course file a page's address means, as Windows or the CD the course
    // was made for would have found it: a name in another case or encoding,
    // a short name, a path from the disk's root or a Windows drive's path.
    // Empty where the course holds no such file.
    QUrl CourseFileFor(const QUrl &url) const;
    // Whether a file address names a folder of the course that holds names
    // in another encoding than UTF-8.
    bool ForeignNamesNear(const QUrl &url) const;
    // Whether the course folder holds an htm folder in any case of its name.
    bool HasPageFolder() const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    std::shared_ptr<const CourseNames> names() const;

    mutable QMutex lock_;
    QString folder_;                           // canonical; empty until a page is chosen
    QByteArray realFolder_;                    // the same on the disk's own bytes
    std::shared_ptr<const CourseNames> names_; // of folder_
};
