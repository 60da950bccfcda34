#pragma once

#include <QByteArray>

// What the environment says about the displays the program may open windows on.
struct DisplayEnvironment
{
    QByteArray QtQpaPlatform; // QT_QPA_PLATFORM: the user's own choice
    QByteArray Display;       // DISPLAY: an X11 server, XWayland included
};

// The Qt platform to run on, or empty to leave the choice to Qt. The windows
// are designed for fixed places on the screen, which only X11 lets a program
// choose, so X11 is taken wherever it is available, XWayland included; a
// platform the user named is kept, and on Wayland alone Qt's own choice holds.
QByteArray ChooseDisplayPlatform(const DisplayEnvironment &environment);
