#pragma once

#include "PageContent.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// One page of the course as the search knows it.
struct CourseFile
{
    QString relative; // as named on disk, relative to the course folder: "htm/1.htm"
    int section = -1; // the entry of Sections it is shown under, or reached from
    bool sectionPage = false;
    qint64 bytes = 0;
    PageContent content;
};

// The files a reading saw, each with its time of change, so that a later
// look can tell whether the course is still as it was read.
class CourseStamps
{
public:
    // Whether every file is as it was when read: the same time of change and
    // size, and a file that was missing is missing still.
    bool Unchanged() const;

    void Add(const QByteArray &onDisk);

private:
    struct Stamp
    {
        QByteArray onDisk;
        qint64 modifiedNs = -1; // -1: missing
        qint64 bytes = -1;
    };
    static Stamp stampOf(const QByteArray &onDisk);

    QList<Stamp> stamps_;
};

// Reads every page of the course in folder that the viewer can show: the
// section pages, then every page they lead to by links and frames, found by
// the viewer's own name matching (CourseNames) and never outside the course
// folder (RealPlace). Pages come in that order, each once. stop, when set,
// ends the reading early.
CourseStamps ReadCourse(const QString &folder, const std::function<void(CourseFile &&)> &take,
                        const std::atomic<bool> *stop = nullptr);

// Pages larger than this are read only this far: a course page holds a few
// hundred kilobytes, and a file of gigabytes named .htm is no page to read.
inline constexpr qint64 PageReadLimit = 64 * 1024 * 1024;
