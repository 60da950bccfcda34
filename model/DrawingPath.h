#pragma once

#include <QString>

// How the web view's pictures reach the window.
enum class DrawingPath {
    Default,           // what Qt chooses: its accelerated scene graph, or the user's pick
    SoftwareSceneGraph // Qt Quick's own software renderer
};

// What the machine offers for drawing, as far as choosing a path needs it.
struct GraphicsFacts
{
    // The user named a scene graph or a graphics API through Qt's own
    // variables (QT_QUICK_BACKEND, QSG_RHI_BACKEND, ...).
    bool UserChoseBackend = false;
    // A GPU device node exists (/dev/dri/renderD*, /dev/nvidia*).
    bool GpuDevice = false;
    // OpenGL's GL_RENDERER; empty when there is no OpenGL or it was not asked.
    QString OpenGLRenderer;
    // The X11 window manager's name for itself; empty elsewhere.
    QString WindowManager;
};

DrawingPath ChooseDrawingPath(const GraphicsFacts &facts);
