#pragma once

#include <QColor>

// The windows' designs name system colours and fonts of the desktop they were
// drawn for; this is where those names meet this desktop.
namespace Look {

// The inactive-caption text colour of that desktop's default theme: the light
// blue the main window and its tree are painted with.
inline constexpr QColor clInactiveCaptionText{216, 228, 248};

// The designs ask for "MS Sans Serif" at 8 points (11 pixels at 96 dpi). It
// is not installed here, so the name is substituted by a sans font that has
// Cyrillic letters and similar widths. Call once, before any window exists.
void InstallFontSubstitutes();

} // namespace Look
