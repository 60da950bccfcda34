#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

class RequestPolicy;
class WebArchive;

// Serves a page object's single-file web pages under ArchiveScheme: the
// archive's page for the file's own address, its pictures and frames for the
// addresses its page names, all from memory, and anything else its page names
// sent on to the course's file, where RequestPolicy judges it as any other.
// Nothing outside the course folder is served, read or written.
class ArchiveHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    // One for each page object, in its profile: the archives it holds are
    // those its pages opened.
    ArchiveHandler(const RequestPolicy *policy, QObject *parent);
    ~ArchiveHandler() override;
    Q_DISABLE_COPY_MOVE(ArchiveHandler)

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    std::shared_ptr<const WebArchive> archiveAt(const QByteArray &path);

    // An archive read, with the file as it was then: a file the teacher saved
    // anew is read anew.
    struct Read
    {
        std::shared_ptr<const WebArchive> archive;
        qint64 modifiedNs = 0;
        qint64 size = 0;
    };

    const RequestPolicy *policy_;
    QHash<QByteArray, Read> archives_; // by the bytes of the file's path
    QList<QByteArray> opened_;         // last opened first
};
