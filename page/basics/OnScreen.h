#pragma once

#include <QWidget>

// Whether the student sees window: shown, and not laid out off the screen
// while the title picture shows. Nothing of a page (its dialogs, a download's
// box, printing, an error report) comes up over another window: while the
// title picture or the test window shows, the main window is hidden or off
// the screen, and what a page asks for waits or is dropped.
inline bool OnScreen(const QWidget *window)
{
    return window && window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen);
}
