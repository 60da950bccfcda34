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

DesktopOpener::DesktopOpener(const RequestPolicy *policy)
    : policy_(policy)
{}

QString DesktopOpener::Open(const QUrl &url) const
{
    qCDebug(lcOpener) << "leaving for" << url.toDisplayString();
    // Without a mail program the desktop's opener fails unseen or hands the
    // address to a web browser; the user is told instead. Web addresses have
    // the opener's own fallbacks, which find a browser where one is.
    if (url.scheme() == "mailto"_L1 && !PageAttachments::DesktopHasProgramForScheme(u"mailto"_s))
        return PageNotes::NoMailProgram(url.path());
    if (!QDesktopServices::openUrl(url))
        return PageNotes::NoProgramFor(url.toDisplayString());
    return {};
}

QString DesktopOpener::OpenFile(const QUrl &url) const
{
    const QString path = policy_->FindInCourse(QDir::cleanPath(url.toLocalFile()));
    const QString name = QFileInfo(path).fileName();
    qCDebug(lcOpener) << "opening" << path;
    if (PageAttachments::IsProgram(path))
        return PageNotes::ProgramFileNotStarted(name);
    // The desktop's opener answers at once whether or not it finds a program,
    // and may then fall back on the web browser; asking first is what tells
    // the user the truth.
    if (!PageAttachments::DesktopHasProgramFor(path)
        || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return PageNotes::NoProgramForFile(name);
    return {};
}
