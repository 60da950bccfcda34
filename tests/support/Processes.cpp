#include "Processes.h"

#include <QTest>
#include <QTimer>

#include <algorithm>

namespace Processes {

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
