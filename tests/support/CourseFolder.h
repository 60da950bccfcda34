#pragma once

#include <QString>
#include <QTemporaryDir>

// A course folder made for one test: htm/ with the eight pages, each titled
// "<marker>:<page name>" (for instance "A:anot"), so a test can tell which
// file of which folder the view shows. The folder's own name may carry any
// characters the test wants to put through the page paths.
class CourseFolder
{
public:
    explicit CourseFolder(const QString &marker, const QString &subfolder = QString());

    bool isValid() const { return valid_; }
    // Puts content in htm/name, in place of what was there.
    bool writePage(const QString &name, const QByteArray &content) const;
    QString path() const { return path_; }
    static QString title(const QString &marker, const QString &page)
    {
        return marker + u':' + page;
    }

private:
    QTemporaryDir root_;
    QString path_;
    bool valid_ = false;
};
