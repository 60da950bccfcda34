#pragma once

#include "Application.h"
#include "Look.h"
#include "WebEngineEnvironment.h"
#include "support/Patience.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>
#include <optional>

class QWebEnginePage;
class QWebEngineView;

namespace Gui {

// Loads nothing itself: waits for the view's next finished load, however it
// was started. Create it before the action that starts the load.
class LoadWaiter
{
public:
    explicit LoadWaiter(QWebEngineView *view);
    ~LoadWaiter();
    Q_DISABLE_COPY_MOVE(LoadWaiter)

    // True when a load finished within the timeout.
    bool wait(int timeoutMs = 30000);

private:
    struct Private;
    Private *d;
};

// How long a test watches for something that must not happen: a second box,
// a load nobody asked for, a program started. An absence cannot be waited
// for, only watched for a while; this is that while, long enough for the
// engine and the desktop to act on a loaded machine, and the one place to
// lengthen it.
inline const int QuietPeriodMs = 1000 * Patience();

// True when the condition holds throughout the period; false as soon as it
// breaks, so that a fault shows at once and a sound program costs the period.
[[nodiscard]] bool holdsFor(const std::function<bool()> &condition, int periodMs = QuietPeriodMs);

// Looks at the active modal dialog every 20 ms for as long as it lives, from
// a timer, which also runs inside the dialogs' own loops: look gets the
// dialog, or null while there is none. The one poller of the tests' dialogs.
class ModalPoll
{
public:
    explicit ModalPoll(std::function<void(QWidget *modal)> look);
    ~ModalPoll();
    Q_DISABLE_COPY_MOVE(ModalPoll)

private:
    struct Private;
    Private *d;
};

// Texts of the modal dialogs that appear while action runs: each one found is
// read (its window title, its text, its buttons' texts) and then closed, by
// a press of dismissKey on its focused control when one is given (a dialog
// the key leaves open is closed on the next look and reported so). Returns
// once `expected` dialogs have come and gone (or a generous time has passed
// without them) and a quiet period has passed without another one.
struct ModalDialog
{
    QString title;
    QString text;
    QStringList buttons;
    int icon = 0;             // QMessageBox::Icon
    bool plainButtons = true; // no button carries an icon
    QString spokenTitle;
    QStringList spokenButtons;
    bool keyLeftItOpen = false;
};
QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int expected = 1,
                                           Qt::Key dismissKey = Qt::Key_unknown);
// The same, for an action whose number of dialogs is known only once it ran
// (the program's own reports, counted by their signal): asked after action.
QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action,
                                           const std::function<int()> &expected);

// Runs a script in the page and waits for its result; an invalid value when
// the page gave none in time.
QVariant runScript(QWebEnginePage *page, const QString &script, quint32 worldId = 0);

// Where a user clicks the element the selector finds: near its left end, where
// a link's text begins, and half-way down; "#frame >> #link" finds it inside
// a frame. In the coordinates of the view's page widget (pageWidget), zoom
// included; empty while there is no such element.
std::optional<QPoint> elementPoint(QWebEngineView *view, const QString &selector);

// The view's widget that takes the user's mouse and keys.
QWidget *pageWidget(QWebEngineView *view);

// The page's text as the engine gives it; empty when it gave none in time.
QString plainText(QWebEnginePage *page);

// Makes the window the active one, as a click on it would, and waits for it.
// The offscreen platform has no window manager: after a modal dialog closes
// it activates no window of its own accord.
bool activate(QWidget *window);

// Presses a key on the widget that has the keyboard focus, as a user would;
// false when no widget has it.
bool pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace Gui

// The test main for window tests: the application object the program uses,
// on Qt's offscreen platform unless a display was chosen from outside.
void PrepareGuiTestEnvironment();

// Runs a window test: the application object the program uses, its drawing
// path and fonts, then the test. For a main that sets up the process's
// environment first.
#define TALVERIN_RUN_GUI_TEST(TestObject, argc, argv)                                              \
    [&] {                                                                                          \
        PrepareGuiTestEnvironment();                                                               \
        TApplication application(argc, argv);                                                      \
        ChooseDrawingPathForThisMachine();                                                         \
        Look::InstallFontSubstitutes();                                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }()

#define TALVERIN_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return TALVERIN_RUN_GUI_TEST(TestObject, argc, argv);                                      \
    }
