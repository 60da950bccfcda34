#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <set>
#include <string>

class QApplication;
class QWindow;

// With the start-up log on (QT_LOGGING_RULES="talverin.startup.debug=true"),
// follows a start, a splash click and a tree click step by step until the page
// is on the screen: window mapped, first paint, page loading, engine frames
// and the window's flushes to the screen. Each line carries the system's
// monotonic clock in milliseconds ("mono=...") so that a tool watching the
// screen from outside can put its own observations beside them.
class TStartupTrace final : public QObject
{
    Q_OBJECT

public:
    // Does nothing while the start-up log is off.
    static void InstallIfEnabled(QApplication &application);

    Q_DISABLE_COPY_MOVE(TStartupTrace)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TStartupTrace(QObject *parent);

    void begin(const char *what);
    // A step is logged the first time in an episode; a repeated one (frames,
    // flushes) every time, up to a limit.
    void step(const char *what, bool repeated = false);
    void followEngine();
    void flushLogged(QObject *window, QEvent *event);

    const char *episode_ = "start";
    QElapsedTimer sinceBegin_;
    std::set<std::string> seen_;
    int repeats_ = 0;
    bool viewFollowed_ = false;
    bool flushing_ = false;
    bool frameSinceFlush_ = false;
};
