#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <stdexcept>

// Raised when the process's current directory cannot be determined, for
// instance because it was deleted while the program runs.
class CurrentDirectoryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The current directory of the process at the moment of the call, followed
// directly by rel: no separator is added or removed, so a root directory gives
// "//htm/anot.htm". Throws CurrentDirectoryError rather than guess a directory.
QString MakePagePath(QStringView rel);

// The file URL that shows the file a page path names. A leading "//" is a
// root directory's separator followed by rel, never a network host, and
// characters such as '#', '%', '?' are part of the file name.
QUrl PageUrl(const QString &pagePath);
