#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace Processes {

namespace {

QString procPath(qint64 pid, const char *file)
{
    return QStringLiteral("/proc/%1/%2")
        .arg(pid > 0 ? QString::number(pid) : QStringLiteral("self"), QLatin1StringView(file));
}

} // namespace

qint64 statusKiB(const char *field, qint64 pid)
{
    QFile status(procPath(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QList<qint64> descendants(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), child);
    }
    QList<qint64> found;
    QList<qint64> pending{pid};
    while (!pending.isEmpty()) {
        for (qint64 child : children.values(pending.takeFirst())) {
            found.append(child);
            pending.append(child);
        }
    }
    return found;
}

QByteArray commandLine(qint64 pid)
{
    QFile cmdline(procPath(pid, "cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    return cmdline.readAll().replace('\0', ' ').trimmed();
}

qint64 settledKiB(const std::function<qint64()> &sample)
{
    constexpr int IntervalMs = 250;
    constexpr int MoreSamples = 5;
    QList<qint64> samples{sample()};
    QTimer timer;
    timer.setInterval(IntervalMs);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { samples.append(sample()); });
    timer.start();
    const auto steady = [&samples] {
        if (samples.size() < 2)
            return false;
        const qint64 last = samples.last();
        const qint64 before = samples[samples.size() - 2];
        return qAbs(last - before) * 100 <= qMax(last, before);
    };
    // Memory that never steadies is compared as it stands: the comparison,
    // not this wait, is what fails.
    static_cast<void>(QTest::qWaitFor(steady, 20000));
    const qsizetype settledAt = samples.size();
    static_cast<void>(
        QTest::qWaitFor([&] { return samples.size() >= settledAt + MoreSamples; }, 20000));
    return *std::min_element(samples.begin() + settledAt - 1, samples.end());
}

} // namespace Processes
