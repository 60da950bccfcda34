#pragma once

#include <QString>
#include <QWebEnginePage>

// What the page area tells the student when a page cannot be shown.
namespace PageNotes {

// The title of the program's own message boxes about pages.
QString DialogTitle();

// A page of its own for a course page file that does not exist in any case
// of its name. courseFolder is where the htm folder was looked for, and
// htmFound whether it is there.
QString MissingPageHtml(const QString &file, const QString &courseFolder, bool htmFound,
                        bool foreignNames = false);

// The note shown instead of a page whose script runs without end.
QString UnresponsiveNote();

// Why the renderer went, as the end of a sentence: "процесс страницы ...".
QString RendererGoneReason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

// The note shown once a page's renderer has died twice in a row.
QString RendererGoneNote(const QString &reason);

// The text of the error report for the same event.
QString RendererGoneReport(const QString &file, const QString &reason);

// Said when a page offers a file to save.
QString DownloadRefused(const QString &fileName);

// Short notes under the page about what a page was refused; plain text.
QString OutsideCourse(const QString &file);
QString WindowsDisk(const QString &address);
QString UnknownScheme(const QString &address);
QString LeavingWithoutClick(const QString &address);
// A page replaced the clipboard without the user's copy; it was put back.
QString ClipboardKept();
QString NoProgramFor(const QString &address);
QString NoMailProgram(const QString &mailAddress);
QString WindowWithoutClick(const QString &fileName);

// Short notes under the page about a file of the course a link leads to.
QString NoProgramForFile(const QString &fileName);
QString ProgramFileNotStarted(const QString &fileName);

// Said when printing the page failed.
QString PrintFailed();

// The log's line in place of a page's console messages left out.
QString ConsoleMessagesDropped(qint64 count);

// The note shown instead of a page that asked for boxes, files or windows
// again and again.
QString AskingPageNote();

// The note shown instead of a page that grew past the memory limit.
QString LargePageNote(qint64 limitMiB);

} // namespace PageNotes
