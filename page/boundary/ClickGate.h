#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QUrl>

#include <utility>

class QWebEngineView;
class RequestPolicy;

// Whether an address a page goes to was asked for by the user's own click: a
// link under the pointer when the button went down, before the page could act
// on the press, that the user could see there and that was still under the
// pointer at the release; or the focused link, seen, when Enter was pressed.
// The program's own script in the page (UserPress) records that as the page
// gets the press; the gate asks it once the page has acted on the press.
class ClickGate final : public QObject
{
    Q_OBJECT

public:
    // What an address leaves the page area for.
    enum class Leave { Outside, CourseFile };

    // Watches view for the user's presses; policy finds course files
    // whatever the case a link names them in.
    ClickGate(QWebEngineView *view, const RequestPolicy *policy, QObject *parent);
    Q_DISABLE_COPY_MOVE(ClickGate)

    // An address the page object from goes to: Clicked when the user's last
    // press, a moment ago, was on a link to it in the page the view shows, or
    // on no link at all for a course file while that page is still shown;
    // otherwise refused, with a note for an outside address. One press lets
    // one address out. A page the view no longer shows was pressed by nobody.
    void Ask(const QUrl &url, Leave kind, const QObject *from);

signals:
    // from is the page object that asked.
    void Clicked(const QUrl &url, ClickGate::Leave kind, const QObject *from);
    // The text is Russian.
    void Refused(const QString &note, const QObject *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startPress();
    void askForLink();
    void decideWaiting();

    QWebEngineView *view_;
    const RequestPolicy *policy_;

    // The user's last press on the page and the link it was on, as the page's
    // own record of the press says.
    QElapsedTimer pressed_;
    quint64 press_ = 0;
    bool asked_ = false;
    bool linkKnown_ = false;
    bool linkSeen_ = false; // a link the user could see, the same at the release
    QUrl link_;
    QUrl pressPage_; // the page shown at the press
    // Addresses to leave for, asked for before the link was known.
    struct Waiting
    {
        QUrl url;
        Leave kind;
        const QObject *from;
    };
    QList<Waiting> waiting_;
};
