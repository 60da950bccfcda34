#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <set>
#include <string>
#include <utility>
#include <vector>

class QApplication;
class QWidget;

// With the start-up log on (QT_LOGGING_RULES="talverin.startup.debug=true"),
// follows a start, a splash click and a tree click step by step until the page
// is on the screen: window mapped, first paint, page loading, engine frames
// and the window's flushes to the screen. Each line carries the system's
// monotonic clock in milliseconds ("mono=...") so that a tool watching the
// screen from outside can put its own observations beside them. A start also
// logs when the process started, when its libraries were loaded, the title
// picture on the screen, the page room's library loaded and the engine ready.
//
// It knows none of the program's windows: whoever creates them hands it the
// windows to follow, the widgets whose click begins an episode, and the page
// area's signals as steps.
class StartupTrace final : public QObject
{
    Q_OBJECT

public:
    // The trace, or null while the start-up log is off. processStartedMs, if
    // given, tells when the process started on the CLOCK_MONOTONIC clock.
    static StartupTrace *InstallIfEnabled(QApplication &application,
                                          double (*processStartedMs)() = nullptr);

    Q_DISABLE_COPY_MOVE(StartupTrace)

    // The window the page is shown in: its mapping, paints and flushes, and
    // the engine's frames drawn into it.
    void FollowMainWindow(QWidget *window);
    void FollowSplash(QWidget *splash);
    // A left click on target begins an episode of that name; the name is a
    // literal, as it is logged with every step.
    void BeginOnClick(QWidget *target, const char *episode);

    // A step is logged the first time in an episode; a repeated one (frames,
    // flushes) every time, up to a limit.
    void Step(const char *what, bool repeated = false);
    // A step of the start that came before the trace could see it, at a time
    // on the CLOCK_MONOTONIC clock in milliseconds.
    void Past(const char *what, double atMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StartupTrace(QObject *parent);

    void begin(const char *what);
    void followEngine();
    void flushLogged(QObject *window, QEvent *event);

private slots:
    void engineFrame();

private:
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> splash_;
    std::vector<std::pair<QPointer<QWidget>, const char *>> clickEpisodes_;
    const char *episode_ = "start";
    QElapsedTimer sinceBegin_;
    std::set<std::string> seen_;
    int repeats_ = 0;
    bool flushing_ = false;
    bool frameSinceFlush_ = false;
};
