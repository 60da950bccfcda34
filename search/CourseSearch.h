#pragma once

#include "CourseIndex.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// The course's search index for the viewer: built in a thread of its own, at
// the lowest priority, so that it never holds up the windows; asked on the
// thread that made this object. A search asked before the index is ready
// waits for it; one asked after the course's files changed builds it anew.
class CourseSearch final : public QObject
{
    Q_OBJECT

public:
    explicit CourseSearch(QObject *parent = nullptr);
    ~CourseSearch() override;
    Q_DISABLE_COPY_MOVE(CourseSearch)

    // Starts building the index of the course in folder, unless it is built
    // or being built already.
    void Prepare(const QString &folder);

    // Searches the course in folder for query, the best limit hits.
    // Answered comes at once when the index is ready and the course
    // unchanged; else Waiting first, and Answered once the index is built. A
    // later search replaces one waiting.
    void Search(const QString &folder, const QString &query, int limit = CourseIndex::PageOfHits);

    // Whether an index of folder is ready and current; for tests and the
    // benchmark.
    bool Ready(const QString &folder) const;
    // The index itself once ready, for the benchmark; null until then.
    const CourseIndex *Index() const { return index_.get(); }

Q_SIGNALS:
    void Waiting(const QString &query);
    void Answered(const SearchAnswer &answer);
    // An index was built; ms is how long it took.
    void Built(qint64 ms);

private:
    void startBuild(const QString &folder);
    void built(quint64 build, const std::shared_ptr<CourseIndex> &index, qint64 ms);
    void stopBuild();

    std::shared_ptr<const CourseIndex> index_;
    QThread *builder_ = nullptr;
    quint64 build_ = 0; // the number of the build under way, so a stopped one's end is known
    QString building_;  // the folder being read, while builder_ runs
    std::shared_ptr<std::atomic<bool>> stop_;
    QString waitingFolder_;
    QString waitingQuery_;
    int waitingLimit_ = CourseIndex::PageOfHits;
    bool waiting_ = false;
};
