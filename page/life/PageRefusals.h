#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMessageBox;
class QWidget;

// How the page area tells what it refused a page: a line under the page
// for a while, and a box for a file the page offered, which the student may
// be waiting for. Never over another window: a box open as the main window
// goes is closed, and what comes while it is off the screen (see OnScreen)
// is told under the page once it is back, as is what that page asks for
// after it: the student did not ask for it behind another window.
class PageRefusals final : public QObject
{
    Q_OBJECT

public:
    // Its line goes into area's layout; boxes open over area's window.
    explicit PageRefusals(QWidget *area);
    Q_DISABLE_COPY_MOVE(PageRefusals)

    // The line under the page, shown while it has something to say.
    QLabel *Line() const { return line_; }

    void Tell(const QString &text);
    // A file the page offered was refused; one box until the student has
    // read it.
    void TellFileRefused(const QString &text);
    bool BoxOpen() const { return !box_.isNull(); }

    // The page they were about is gone: its box, and what waits to be told.
    void CloseBox();
    void Forget();

    // The main window went, and came back; a page's note in its place of
    // the page (noteShown) says more than a held refusal would.
    void WindowGone();
    void WindowBack(bool noteShown);

private:
    QWidget *area_;
    QLabel *line_;
    QTimer hideLine_;
    QPointer<QMessageBox> box_;
    QString held_;
    bool heldTold_ = false; // its page asked behind another window: files go to the line
};
