#include "ViewerLibrary.h"

#include "Application.h"
#include "StartupTrace.h"
#include "ViewerEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

// The build tree keeps it beside the program; the installed program keeps it
// in its private library folder.
QString libraryPath()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QStringLiteral(TALVERIN_VIEWER_FILE));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(programFolder.filePath(
        QStringLiteral(TALVERIN_PRIVATE_LIBDIR_FROM_BIN "/" TALVERIN_VIEWER_FILE)));
}

} // namespace

int ViewerLibrary::Run(TApplication &application, StartupTrace *trace)
{
    QLibrary library(libraryPath());
    // A symbol it lacks is then an error to report here, not a crash later.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto entry = reinterpret_cast<ViewerEntry>(library.resolve(ViewerEntryName));
    if (!entry) {
        QMessageBox::critical(
            nullptr, application.Title(),
            u"Не удалось загрузить часть программы: %1"_s.arg(library.errorString()));
        return 1;
    }
    if (trace)
        trace->Step("page room loaded");
    // The library stays loaded to the end: QLibrary unloads only when asked.
    return entry(application, trace);
}
