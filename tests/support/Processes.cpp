#include "Processes.h"

#include "Gui.h"
#include "ProcessInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QTest>
#include <QTimer>

#include <algorithm>

namespace Processes {

int renderers()
{
    int count = 0;
    for (const qint64 helper : ProcessInfo::Descendants(QCoreApplication::applicationPid())) {
        if (!ProcessInfo::CommandLine(helper).contains("--type=zygote"))
            continue;
        // A renderer forks nothing.
        for (const qint64 forked : ProcessInfo::Descendants(helper))
            count += ProcessInfo::Ended(forked) ? 0 : 1;
    }
    return count;
}

bool restingPageArea()
{
    // The renderer of the page left may still be ending as the one made
    // ahead starts: two renderers count only once they stay two.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        if (QTest::qWaitFor([] { return renderers() == 2; }, 30000)
            && Gui::holdsFor([] { return renderers() == 2; }))
            return true;
    }
    return false;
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
