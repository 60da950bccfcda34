#include "WebEngineEnvironment.h"

#include "StartupLog.h"
#include "X11.h"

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

void PrepareWebEngineEnvironment(const QByteArray &engineSwitches)
{
    // The engine refuses to start as root while its sandbox is on, and a
    // classroom machine may well run the program as root. The variable is the
    // switch Qt WebEngine 6.4 honours; a plain --no-sandbox argument is not.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));

    // Qt WebEngine 6.4 keeps a page's contents from screen readers on Linux
    // unless asked; a student who uses one must be able to read the course.
    // The engine builds its accessibility tree only while a reader asks.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArrayLiteral("1"));

    // The page area needs switches of the engine's own. The engine reads
    // them from this variable or from the arguments after --webEngineArgs, and
    // ignores the arguments once the variable is set, so the variable it is:
    // what the user put there stays, and ours come last, where they win.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + engineSwitches);

    // The engine describes its graphics set-up on every start; a user who
    // starts the program from a terminal has no use for it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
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

DrawingPath ChooseDrawingPathForThisMachine()
{
    QElapsedTimer clock;
    clock.start();
    GraphicsFacts facts;
    facts.UserChoseBackend = userChoseBackend();
    facts.WindowManager = X11::WindowManagerName();
    if (!facts.UserChoseBackend) {
        facts.GpuDevice = hasGpuDevice();
        if (facts.GpuDevice)
            facts.OpenGLRenderer = openGLRenderer();
    }
    const DrawingPath path = ChooseDrawingPath(facts);
    if (path == DrawingPath::SoftwareSceneGraph)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCDebug(
        lcStartup,
        "drawing path %s (GPU device %d, OpenGL \"%s\", window manager \"%s\"), chosen in %.2f ms",
        path == DrawingPath::SoftwareSceneGraph ? "software scene graph" : "default",
        facts.GpuDevice ? 1 : 0, qUtf8Printable(facts.OpenGLRenderer),
        qUtf8Printable(facts.WindowManager), clock.nsecsElapsed() / 1e6);
    return path;
}
