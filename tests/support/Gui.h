#pragma once

#include "WebEngineEnvironment.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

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

// Texts of the modal dialogs that appear while action runs: each one found is
// read (its window title, its text, its buttons' texts) and then closed, by
// a press of dismissKey on its focused control when one is given (a dialog
// the key leaves open is closed on the next look and reported so).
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
QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int settleMs = 200,
                                           Qt::Key dismissKey = Qt::Key_unknown);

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

#define TALVERIN_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        PrepareGuiTestEnvironment();                                                               \
        TApplication application(argc, argv);                                                      \
        ChooseDrawingPathForThisMachine();                                                         \
        Look::InstallFontSubstitutes();                                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
