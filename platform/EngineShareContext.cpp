#include "EngineShareContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <utility>

// Qt's own hook, declared where it is used, as the engine declares it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

QOpenGLContext *standIn = nullptr;
QOpenGLContext *shared = nullptr;

void deleteSharedContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(shared, nullptr);
}

} // namespace

void DeferEngineShareContext()
{
    // Qt makes the context while the application object is constructed only
    // where none is set; the stand-in is never created.
    standIn = new QOpenGLContext;
    qt_gl_set_global_share_context(standIn);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void CreateEngineShareContext()
{
    if (shared)
        return;
    shared = new QOpenGLContext;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    qt_gl_set_global_share_context(shared);
    delete std::exchange(standIn, nullptr);
    // As the engine does with its own: after the engine's end, which is also
    // a routine of the application object's end, added later and run first.
    qAddPostRoutine(deleteSharedContext);
}
