#include "DrawingPath.h"

// Without a GPU, the view's frames go through Qt Quick's OpenGL scene graph
// on Mesa's software rasteriser: each frame is rasterised by llvmpipe, read
// back and copied into the window once more. Qt Quick's own software renderer
// skips the emulated GPU and shows each page in about half the time, with
// less memory (the README's performance section has the figures). With a
// real GPU the accelerated path is the faster one, so it stays.
// Under GNOME's compositing manager (mutter 43, on X11 and for XWayland
// windows alike) the software renderer's page frames reach the screen one
// frame late: a click on the tree leaves the previous page on the screen. The
// OpenGL path is right there.
DrawingPath ChooseDrawingPath(const GraphicsFacts &facts)
{
    if (facts.UserChoseBackend)
        return DrawingPath::Default;
    if (facts.WindowManager == u"Mutter" || facts.WindowManager == u"GNOME Shell")
        return DrawingPath::Default;
    if (!facts.GpuDevice || facts.OpenGLRenderer.isEmpty())
        return DrawingPath::SoftwareSceneGraph;
    // Mesa's software drivers name themselves so; SwiftShader is the one a
    // Chromium-based stack brings along.
    static const char *const softwareRenderers[]
        = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"};
    for (const char *name : softwareRenderers) {
        if (facts.OpenGLRenderer.contains(QLatin1StringView(name), Qt::CaseInsensitive))
            return DrawingPath::SoftwareSceneGraph;
    }
    return DrawingPath::Default;
}
