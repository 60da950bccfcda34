#include "CourseSearch.h"

#include <QElapsedTimer>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

CourseSearch::CourseSearch(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<SearchAnswer>();
}

CourseSearch::~CourseSearch()
{
    stopBuild();
}

void CourseSearch::stopBuild()
{
    if (!builder_)
        return;
    stop_->store(true);
    builder_->wait();
    delete std::exchange(builder_, nullptr);
    building_.clear();
}

bool CourseSearch::Ready(const QString &folder) const
{
    return index_ && index_->Folder() == folder && index_->Current();
}

void CourseSearch::Prepare(const QString &folder)
{
    if (folder.isEmpty() || (builder_ && building_ == folder) || Ready(folder))
        return;
    startBuild(folder);
}

void CourseSearch::Search(const QString &folder, const QString &query, int limit)
{
    // No course chosen yet: nothing to search.
    if (folder.isEmpty()) {
        SearchAnswer nothing;
        nothing.query = query;
        Q_EMIT Answered(nothing);
        return;
    }
    if (Ready(folder)) {
        waiting_ = false;
        Q_EMIT Answered(index_->Search(query, limit));
        return;
    }
    waiting_ = true;
    waitingFolder_ = folder;
    waitingQuery_ = query;
    waitingLimit_ = limit;
    Q_EMIT Waiting(query);
    if (!builder_ || building_ != folder)
        startBuild(folder);
}

void CourseSearch::startBuild(const QString &folder)
{
    stopBuild();
    building_ = folder;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 build = ++build_;
    builder_ = QThread::create([this, build, folder, stop = stop_] {
        // The lowest priority for this thread alone: on Linux a thread has
        // a nice value of its own, and Qt's thread priorities do nothing
        // for ordinary threads there.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<CourseIndex> index = CourseIndex::Build(folder, stop.get());
        const qint64 ms = clock.elapsed();
        if (stop->load())
            return;
        // To the object's own thread; the object waits for this thread
        // before it goes, and a call queued for it then is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, build, index, ms] { built(build, index, ms); }, Qt::QueuedConnection);
    });
    builder_->start();
}

void CourseSearch::built(quint64 build, const std::shared_ptr<CourseIndex> &index, qint64 ms)
{
    if (!builder_ || build != build_)
        return;
    builder_->wait();
    delete std::exchange(builder_, nullptr);
    building_.clear();
    index_ = index;
    Q_EMIT Built(ms);
    if (waiting_ && waitingFolder_ == index_->Folder()) {
        waiting_ = false;
        Q_EMIT Answered(index_->Search(waitingQuery_, waitingLimit_));
    }
}
