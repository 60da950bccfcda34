/*
 * Builds a throwaway course in a temporary directory: the constructor makes htm/ under the
 * folder's canonical path, plus any subfolder, and writes eight small UTF-8 pages titled
 * marker:name. It sets valid_ only once every page is written. writePage then overwrites single
 * files in that htm/.
 */
#include "CourseFolder.h"

#include <QDir>
#include <QFile>

CourseFolder::CourseFolder(const QString &marker, const QString &subfolder)
{
    if (!root_.isValid())
        return;
    // The real path, with links in the temporary location resolved.
    path_ = QDir(root_.path()).canonicalPath();
    if (!subfolder.isEmpty())
        path_ += u'/' + subfolder;
    if (!QDir().mkpath(path_ + QStringLiteral("/htm")))
        return;
    for (const char *page : {"anot", "metoduk", "1", "2", "3", "4", "gloss", "oprog"}) {
        const QString name = QString::fromLatin1(page);
        QFile file(path_ + QStringLiteral("/htm/") + name + QStringLiteral(".htm"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                            "<title>%1</title></head><body><p>%1</p></body></html>")
                                 .arg(title(marker, name).toHtmlEscaped());
        file.write(html.toUtf8());
    }
    // Any failure above returns with valid_ still false, so isValid() reports a folder that may
    // lack pages.
    valid_ = true;
}

bool CourseFolder::writePage(const QString &name, const QByteArray &content) const
{
    QFile file(path_ + QStringLiteral("/htm/") + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}
