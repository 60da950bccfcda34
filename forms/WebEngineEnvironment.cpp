#include "WebEngineEnvironment.h"

#include "X11.h"

#include "Application.h"
#include "PageBoundary.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QtGlobal>

#include <unistd.h>

void PrepareWebEngineEnvironment()
{
    // The engine refuses to start as root while its sandbox is on, and a
    // classroom machine may well run the program as root. The variable is the
    // switch this engine version honours; a plain --no-sandbox argument is not.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));

    // This engine version keeps a page's contents from screen readers on Linux
    // unless asked; a student who uses one must be able to read the course.
    // The engine builds its accessibility tree only while a reader asks.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArrayLiteral("1"));

    // The page's boundary needs switches of the engine's own. The engine reads
    // them from this variable or from the arguments after --webEngineArgs, and
    // ignores the arguments once the variable is set, so the variable it is:
    // what the user put there stays, and ours come last, where they win.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + PageBoundary::ChromiumSwitches());

    // The engine describes its graphics set-up on every start; a user who
    // starts the program from a terminal has no use for it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

// Without a GPU, the view's frames go through Qt Quick's OpenGL scene graph
// on Mesa's software rasteriser: each frame is rasterised by llvmpipe, read
// back and copied into the window once more. Qt Quick's own software renderer
// skips the emulated GPU. Measured on two cores without a GPU under Xvfb and
// openbox, from an XTEST click until the pixels are on the screen (medians of
// 9 runs, bench/screen_bench.py):
//   splash click -> first page:   OpenGL on llvmpipe 490 ms, software 163 ms
//   tree click -> next page:      OpenGL on llvmpipe 117 ms, software  54 ms
//   peak memory of all processes: 243 MiB against 231 MiB
// With a real GPU the accelerated path is the faster one, so it stays.
// Under GNOME's compositing manager (mutter 43, on X11 and for XWayland
// windows alike) the software renderer's page frames reach the screen one
// frame late: a click on the tree leaves the previous page on the screen. The
// OpenGL path is right there.
TDrawingPath ChooseDrawingPath(const TGraphicsFacts &facts)
{
    if (facts.UserChoseBackend)
        return TDrawingPath::Default;
    if (facts.WindowManager == u"Mutter" || facts.WindowManager == u"GNOME Shell")
        return TDrawingPath::Default;
    if (!facts.GpuDevice || facts.OpenGLRenderer.isEmpty())
        return TDrawingPath::SoftwareSceneGraph;
    // Mesa's software drivers name themselves so; SwiftShader is the one a
    // Chromium-based stack brings along.
    static const char *const softwareRenderers[]
        = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"};
    for (const char *name : softwareRenderers) {
        if (facts.OpenGLRenderer.contains(QLatin1StringView(name), Qt::CaseInsensitive))
            return TDrawingPath::SoftwareSceneGraph;
    }
    return TDrawingPath::Default;
}

namespace {

bool userChoseBackend()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
        || qEnvironmentVariableIsSet("QMLSCENE_DEVICE")
        || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

bool hasGpuDevice()
{
    // Listing all of /dev costs milliseconds; these names are all it takes.
    const QDir dri(QStringLiteral("/dev/dri"));
    return QFileInfo::exists(QStringLiteral("/dev/nvidiactl"))
        || (dri.exists()
            && !dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System)
                    .isEmpty());
}

// Asking OpenGL costs a context and a surface, 24-38 ms for the first one on
// llvmpipe here; it is only done where a GPU device exists, which is where the
// answer can be anything but software. Without one the choice takes 0.1 ms.
QString openGLRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *renderer
        = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString name = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return name;
}

} // namespace

TDrawingPath ChooseDrawingPathForThisMachine()
{
    QElapsedTimer clock;
    clock.start();
    TGraphicsFacts facts;
    facts.UserChoseBackend = userChoseBackend();
    facts.WindowManager = X11::WindowManagerName();
    if (!facts.UserChoseBackend) {
        facts.GpuDevice = hasGpuDevice();
        if (facts.GpuDevice)
            facts.OpenGLRenderer = openGLRenderer();
    }
    const TDrawingPath path = ChooseDrawingPath(facts);
    if (path == TDrawingPath::SoftwareSceneGraph)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCDebug(lcStartup,
            "drawing path %s (GPU device %d, OpenGL \"%s\", window manager \"%s\"), chosen in %.2f ms",
            path == TDrawingPath::SoftwareSceneGraph ? "software scene graph" : "default",
            facts.GpuDevice ? 1 : 0, qUtf8Printable(facts.OpenGLRenderer),
            qUtf8Printable(facts.WindowManager),
            clock.nsecsElapsed() / 1e6);
    return path;
}
