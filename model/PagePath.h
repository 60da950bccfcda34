#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// A page's path, or why there is none: the text for the error report.
class PagePath
{
public:
    static PagePath Found(QString path) { return PagePath(std::move(path), {}); }
    static PagePath Failed(QString error) { return PagePath({}, std::move(error)); }

    explicit operator bool() const { return error_.isEmpty(); }
    // Empty when there is no path.
    const QString &Path() const { return path_; }
    // Empty when there is a path.
    const QString &Error() const { return error_; }

private:
    PagePath(QString path, QString error)
        : path_(std::move(path))
        , error_(std::move(error))
    {}

    QString path_;
    QString error_;
};

// The current directory of the process at the moment of the call, followed
// directly by rel: no separator is added or removed, so a root directory gives
// "//htm/anot.htm". When the current directory cannot be determined (it was
// deleted while the program runs, say), the result says so rather than guess
// a directory.
PagePath MakePagePath(QStringView rel);

// The file URL that shows the file a page path names. A leading "//" is a
// root directory's separator followed by rel, never a network host, and
// characters such as '#', '%', '?' are part of the file name.
QUrl PageUrl(const QString &pagePath);
