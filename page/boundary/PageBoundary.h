#pragma once

#include "RequestPolicy.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

class ClickGate;
class DesktopOpener;
class QWebEngineProfile;
class QWebEngineView;

// What a course page may read, send and start. A course folder comes from
// anywhere (a USB stick, a network share, a colleague), so its pages are held
// to this, and this is the one place that says it:
//
// - A page reads files inside the course folder and nothing else. The course
//   folder is the folder that holds the htm folder of the section page chosen
//   last, that is the program's current directory when the section was chosen.
//   Symbolic links count by where they lead. A course folder that is the root
//   folder holds everything: a course there is the whole disk's.
// - A page sends nothing anywhere: every address that is not a file in the
//   course folder or the engine's and the program's own (data:, blob:, qrc:,
//   about:) is refused, whatever kind of request asks for it (a navigation,
//   fetch, a WebSocket, a frame, a picture) and whatever asks for it (the
//   page, a frame, a worker, a worklet; shared workers, whose requests would
//   pass by here, are switched off). Behind that, the engine itself is
//   started with a proxy on a closed local port that nothing bypasses, so no
//   connection and no name lookup leaves the process, whatever the proxy
//   variables of the environment say, and WebRTC uses no UDP.
// - A page starts no program. An address of an unknown kind (smb:, a made-up
//   scheme) is refused with a note. http, https and mailto addresses leave the
//   page area for the desktop's browser or mail program only on the user's
//   own click on a link to that very address, in the page or in one of its
//   frames: a link that was under the pointer when the button went down,
//   before the page could act on the press, that the user could see there
//   (drawn, not faded out or hidden) and that was still
//   under the pointer at the release; or the focused link, seen, when Enter
//   was pressed (Space scrolls past a link and follows none). A script of the
//   program's own records that as the page gets the press (UserPress), and the
//   navigation goes out only when it asks for that link's address within a
//   moment of the press. A script, a redirect, a timer, a page-wide click
//   handler or a link the page lays under the pointer navigates to an address
//   of its own, or without a press, and is refused with a note.
// - Names inside the course folder are matched as on Windows, where courses
//   were made: a page, a link or a picture whose name differs from the file's
//   only in case is the file (CourseNames says how, and that this never leads
//   outside the folder).
// - A file of the course the view cannot show (a report form, a manual, a
//   video) opens in the desktop's program for it, on the user's click only:
//   on a link to that very file, or on something that is no link at all (a
//   course's button) while its page is still shown. A page's script alone, or
//   a page that starts a download as it loads, opens nothing and is refused
//   without a box. Programs, scripts and desktop shortcuts in the course are
//   never started.
//
// RequestPolicy judges what a page reads, ClickGate whether the user clicked
// what a page goes to, DesktopOpener hands that to the desktop; this class
// sets them up and says which one an address goes to. Whatever a page is
// refused is told with the page object that asked for it, so that what a
// page left asks is never taken for the chosen page's.
class PageBoundary final : public QObject
{
    Q_OBJECT

public:
    // The engine's command-line switches that draw the part of the boundary no
    // request passes through (WebRTC, name lookups, the engine's own traffic).
    // They contain no spaces: the engine splits its variable at each one.
    static QByteArray ChromiumSwitches();

    // Watches view for the user's presses.
    explicit PageBoundary(QWebEngineView *view);
    ~PageBoundary() override;
    Q_DISABLE_COPY_MOVE(PageBoundary)

    // A profile for one page object, guarded, off the record (nothing of its
    // pages is written to disk, and all they kept goes with it), with no
    // network cache (pages come from files), asking for Russian first. Its
    // parent is parent.
    QWebEngineProfile *NewProfile(QObject *parent);

    // Sets the course folder from the path of the section page chosen.
    void SetCoursePage(const QString &pagePath);

    QString CourseFolder() const { return policy_->CourseFolder(); }
    bool MayRead(const QUrl &url) const { return policy_->MayRead(url); }
    QString FindInCourse(const QString &path) const { return policy_->FindInCourse(path); }
    QUrl CourseFileFor(const QUrl &url) const { return policy_->CourseFileFor(url); }
    bool ForeignNamesNear(const QUrl &url) const { return policy_->ForeignNamesNear(url); }
    bool HasPageFolder() const { return policy_->HasPageFolder(); }

    // A navigation of the page object page: true lets it happen in the page area.
    bool AcceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame,
                          QWebEnginePage *page);

    // A file of the course the view cannot show, offered for saving by the
    // page object from instead. True when a page offered the same file before
    // since the section was chosen: once is a page showing its videos, again
    // and again is a page that keeps asking.
    bool OfferFile(const QUrl &url, const QObject *from);

    // Tells the user of something the page object from was refused elsewhere;
    // null from is the student's own doing.
    void Refuse(const QString &note, const QObject *from) { emit Refused(note, from); }

signals:
    // A page was refused something the user should know of; the text is
    // Russian, from the page object that asked.
    void Refused(const QString &note, const QObject *from);

private:
    RequestPolicy *policy_;
    ClickGate *gate_;
    std::unique_ptr<DesktopOpener> opener_;
    QSet<QUrl> offered_; // since the section was chosen
};
