#pragma once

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
// read (its window title, its text, its buttons' texts) and then closed.
struct ModalDialog
{
    QString title;
    QString text;
    QStringList buttons;
    int icon = 0; // QMessageBox::Icon
};
QList<ModalDialog> closeModalDialogsDuring(const std::function<void()> &action, int settleMs = 200);

} // namespace Gui

// The test main for window tests: the application object the program uses,
// on Qt's offscreen platform unless a display was chosen from outside.
void PrepareGuiTestEnvironment();

#define TALVERIN_GUI_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        PrepareGuiTestEnvironment();                                                               \
        TApplication application(argc, argv);                                                      \
        Look::InstallFontSubstitutes();                                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
