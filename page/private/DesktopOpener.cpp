#include "DesktopOpener.h"

#include "PageAttachments.h"
#include "PageNotes.h"
#include "RequestPolicy.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcOpener, "talverin.boundary.opener", QtWarningMsg)

DesktopOpener::DesktopOpener(const RequestPolicy *policy, QObject *parent)
    : QObject(parent)
    , policy_(policy)
{}

void DesktopOpener::Open(const QUrl &url)
{
    qCDebug(lcOpener) << "leaving for" << url.toDisplayString();
    // Without a mail program the desktop's opener fails unseen or hands the
    // address to a web browser; the user is told instead. Web addresses have
    // the opener's own fallbacks, which find a browser where one is.
    if (url.scheme() == "mailto"_L1 && !PageAttachments::DesktopHasProgramForScheme(u"mailto"_s)) {
        emit Refused(PageNotes::NoMailProgram(url.path()));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        emit Refused(PageNotes::NoProgramFor(url.toDisplayString()));
}

void DesktopOpener::OpenFile(const QUrl &url)
{
    const QString path = policy_->FindInCourse(QDir::cleanPath(url.toLocalFile()));
    const QString name = QFileInfo(path).fileName();
    qCDebug(lcOpener) << "opening" << path;
    if (PageAttachments::IsProgram(path)) {
        emit Refused(PageNotes::ProgramFileNotStarted(name));
        return;
    }
    // The desktop's opener answers at once whether or not it finds a program,
    // and may then fall back on the web browser; asking first is what tells
    // the user the truth.
    if (!PageAttachments::DesktopHasProgramFor(path)
        || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        emit Refused(PageNotes::NoProgramForFile(name));
}
