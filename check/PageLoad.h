#pragma once

#include "CourseCheck.h"
#include "PageLimits.h"

#include <QObject>

#include <optional>

class TWebBrowser;

// Loads course pages once each in the viewer's own page area, with its watch
// over the renderer and its limits, never on the screen, and says what the
// viewer would do with each: show it, or stop it and show a note instead.
class PageLoad final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Shown,
        Hangs,        // its script ran without end, and the page was stopped
        TooLarge,     // it grew past the memory limit
        AskedTooMuch, // it asked for boxes, files or windows again and again
        Crashed,      // its renderer died twice in a row
    };

    // Needs a QApplication, made after PrepareEnvironment.
    explicit PageLoad(QObject *parent = nullptr);
    ~PageLoad() override;
    Q_DISABLE_COPY_MOVE(PageLoad)

    // Sets what the engine needs before the application object is made: the
    // page area's switches, and no screen.
    static void PrepareEnvironment();

    // Loads the page file at pagePath and returns once the viewer would have
    // settled what to do with it.
    Outcome Load(const QString &pagePath);

    // Adds to report what loading its pages with scripts found.
    void CheckPages(CourseReport &report);

private:
    bool waitFor(const std::function<bool()> &condition, int timeoutMs);
    Outcome stopOutcome() const;

    TWebBrowser *browser_;
    bool loaded_ = false;
    QString failure_;
    std::optional<PageStop> stopped_;
};
