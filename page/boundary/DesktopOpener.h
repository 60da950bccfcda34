#pragma once

#include <QString>
#include <QUrl>

class RequestPolicy;

// Hands what the user clicked to the desktop: a web or mail address to its
// browser or mail program, a course file to the program for its type.
// Programs, scripts and shortcuts in the course are never started, and where
// the desktop has nothing to open with, the user is told so.
class DesktopOpener final
{
public:
    explicit DesktopOpener(const RequestPolicy *policy);

    // Each opens what it is given, or says in Russian why it did not: the
    // note for the user, empty once the desktop has it.
    QString Open(const QUrl &url) const;
    QString OpenFile(const QUrl &url) const;

private:
    const RequestPolicy *policy_;
};
