#pragma once

#include <Qt>

class QWidget;

// The title bar of the windows that stand alone while the main window is
// hidden: the test window and its result dialog.
namespace TitleBar {

// Close button and window menu only. On X11 Qt turns these into the Motif
// hints most window managers read (no minimize or maximize function or
// decoration); a fixed size keeps maximize away on the others.
inline constexpr Qt::WindowFlags CloseAndMenuOnly = Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Some window managers offer minimize whatever a window asks for. With the
// main window hidden, a minimized test window would leave the screen without
// any window of the program, so the window comes straight back instead.
void RefuseMinimize(QWidget *window);

} // namespace TitleBar
