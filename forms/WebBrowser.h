#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

class CoursePage;
class FindBar;
class PageZoom;
class QLabel;
class QStackedLayout;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;

// The main window's page area. It shows one course page at a time and keeps
// the viewer usable whatever a page does: a page that hangs is stopped and
// explained, a renderer that dies is started again once, and files a page
// offers for saving are refused, as the program writes nothing to disk.
class TWebBrowser final : public QWidget
{
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;
    Q_DISABLE_COPY_MOVE(TWebBrowser)

    // Shows the page file at pagePath, a local path; returns at once.
    void Navigate(const QString &pagePath);

    // The view the pages are drawn in.
    QWebEngineView *View() const { return view_; }

    // The note that stands in place of a page that cannot be shown, or null
    // while a page is shown.
    QLabel *Note() const;

signals:
    // A page could not be shown; the text is for the error report.
    void PageFailed(const QString &message);

private:
    void loadInCurrentPage();
    void loadInFreshPage();
    CoursePage *replacePage();
    void showNote(const QString &richText);
    void explainFailedLoad(bool ok);
    void forgetEarlierPages(bool ok);
    void rendererGone(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void stopUnresponsivePage();
    void refuseDownload(QWebEngineDownloadRequest *download);
    void showPageMenu(const QPoint &position);

    QWebEngineProfile *profile_;
    QStackedLayout *stack_;
    QWebEngineView *view_;
    QLabel *note_;
    PageZoom *zoom_;
    FindBar *findBar_;
    QPointer<CoursePage> page_;
    QUrl url_;                    // the page the student chose last
    QElapsedTimer sinceRecovery_; // valid while a dead renderer's page is being shown again
    QTimer returnMemory_;         // once the student has a page to read
    int pagesInPage_ = 0;         // pages the current page object has shown
    quint64 navigation_ = 0;      // counts page requests, so a late answer to an old one is ignored
    bool chosenPageLoading_ = false; // the page last chosen has not finished loading yet
};
