#pragma once

#include <QObject>
#include <QUrl>

class RequestPolicy;

// Hands what the user clicked to the desktop: a web or mail address to its
// browser or mail program, a course file to the program for its type.
// Programs, scripts and shortcuts in the course are never started, and where
// the desktop has nothing to open with, the user is told so.
class DesktopOpener final : public QObject
{
    Q_OBJECT

public:
    DesktopOpener(const RequestPolicy *policy, QObject *parent);
    Q_DISABLE_COPY_MOVE(DesktopOpener)

    void Open(const QUrl &url);
    void OpenFile(const QUrl &url);

signals:
    // The text is Russian.
    void Refused(const QString &note);

private:
    const RequestPolicy *policy_;
};
