#include "Unit1.h"

#include "Anchors.h"
#include "Application.h"
#include "FrameExtents.h"
#include "Icons.h"
#include "Look.h"
#include "PagePath.h"
#include "Sections.h"
#include "UnseenAccessible.h"

#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

TForm1 *Form1 = nullptr;

namespace {

// Long enough for a window manager's passing state to pass; the user sees the
// window take its designed size this much after the click on restore.
constexpr int RestoreSettleMs = 250;

} // namespace

static_assert(std::tuple_size_v<decltype(Sections)> == 10);

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , ImageList1{Icons::ClosedBook(), Icons::OpenBook()}
{
    setupUi(this);

    QPalette background = palette();
    background.setColor(QPalette::Window, Look::clInactiveCaptionText);
    background.setColor(QPalette::Base, Look::clInactiveCaptionText);
    setPalette(background);
    // The panel and the page keep the ordinary colours: only the window's
    // background and the tree are light blue.
    Panel1->setPalette(QApplication::palette());
    setWindowIcon(Icons::Application());

    auto *anchors = new TAnchors(this);
    anchors->Attach(TreeView1, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchors->Attach(Panel1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    restoredGeometry_ = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                            screen()->availableGeometry());
    setGeometry(restoredGeometry_);
    setWindowState(Qt::WindowMaximized);
    UnseenAccessible::Install(staticMetaObject);
    if (auto *frame = FrameExtents::Ask(this))
        connect(frame, &FrameExtents::Known, this, &TForm1::layOutUnseen);

    fillTree();
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TForm1::showEntryImages);
    connect(TreeView1, &TTreeView::Click, this, &TForm1::TreeView1Click);
    connect(WebBrowser1, &TWebBrowser::PageFailed, TApplication::instance(),
            &TApplication::ShowError);
}

void TForm1::FormCreate()
{
    showPage(InitialPage);
}

void TForm1::TreeView1Click()
{
    // Every entry is asked in turn, also after one has acted; only one can be
    // selected, so at most one action runs.
    for (int index = 0; index < int(Sections.size()); ++index) {
        if (!entries_[index]->isSelected())
            continue;
        const TSection &section = Sections[index];
        switch (section.Action) {
        case TSectionAction::ShowPage:
            showPage(section.Page);
            break;
        case TSectionAction::OpenTest:
            emit TestChosen();
            break;
        }
    }
}

void TForm1::showPage(QStringView rel)
{
    if (const PagePath path = MakePagePath(rel))
        WebBrowser1->Navigate(path.Path());
    else
        TApplication::instance()->ShowError(path.Error());
}

void TForm1::showEvent(QShowEvent *event)
{
    // The web view makes this window native while the design is applied, and
    // the maximized state set afterwards stays with the widget: hand it to the
    // native window before it is mapped, or the window opens restored.
    if (QWindow *window = windowHandle(); window && window->windowStates() != windowState())
        window->setWindowStates(windowState());
    // A compositing manager may take the window's picture before it watches
    // the window for drawing (metacity, mutter): what was drawn while the
    // window was off the screen, and the flush on its first expose, can be
    // lost, leaving the page black until something is drawn again.
    if (QWindow *window = windowHandle(); window && !testAttribute(Qt::WA_DontShowOnScreen)) {
        redrawOnExpose_ = true;
        window->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

void TForm1::setVisible(bool visible)
{
    // A window shown off the screen must be hidden before it can be shown on it.
    if (testAttribute(Qt::WA_DontShowOnScreen)) {
        QWidget::setVisible(false);
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    // A window manager may forget the state of a window while it is off the
    // screen (xfwm4, marco and mutter do), as the hints allow: the window
    // comes back as the user left it.
    if (!visible && isVisible())
        stateWhenHidden_ = windowState();
    else if (visible && !isVisible() && stateWhenHidden_ && windowState() != *stateWhenHidden_)
        setWindowState(*stateWhenHidden_);
    QWidget::setVisible(visible);
}

void TForm1::changeEvent(QEvent *event)
{
    // The window manager restores a window to the size it was first put on the
    // screen with, which was the maximized size when it was laid out unseen
    // (mutter picks three quarters of the screen instead). The first restore
    // gives the designed size. Some managers drop the state for a moment
    // while they map the window (mutter) or while it is off the screen: only
    // a restore that lasts is the user's.
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized)
        && windowState() == Qt::WindowNoState && isVisible() && restoreAsDesigned_)
        QTimer::singleShot(RestoreSettleMs, this, [this] {
            if (windowState() == Qt::WindowNoState && isVisible()
                && std::exchange(restoreAsDesigned_, false))
                setGeometry(restoredGeometry_);
        });
    QWidget::changeEvent(event);
}

// While the title picture shows, the window is laid out at the size the window
// manager will maximize it to, and shown off the screen so that the page is
// drawn at that size too. When the window then comes on the screen, its page
// is there at once. Laid out at the designed size, the page would be drawn
// again after the window manager had maximized the window, which triples the
// time from the click on the title picture to the page on the screen.
void TForm1::layOutUnseen(QMargins frame)
{
    if (isVisible())
        return;
    // The title picture is drawn first: laying this window out takes tens of
    // milliseconds the picture would wait for.
    if (QWindow *shown = QGuiApplication::modalWindow(); shown && !shown->isExposed()) {
        pendingFrame_ = frame;
        shown->installEventFilter(this);
        return;
    }
    const QRect maximized = screen()->availableGeometry() - frame;
    // A screen too small for the designed size is left to the window manager.
    if (maximized.width() < restoredGeometry_.width()
        || maximized.height() < restoredGeometry_.height())
        return;
    setGeometry(maximized);
    // Changing the geometry has ended the maximized state.
    setWindowState(Qt::WindowMaximized);
    setAttribute(Qt::WA_DontShowOnScreen);
    QWidget::setVisible(true);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && redrawOnExpose_ && watched == windowHandle()
        && windowHandle()->isExposed()) {
        redrawOnExpose_ = false;
        watched->removeEventFilter(this);
        // Once the expose itself has been flushed.
        QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
    }
    if (event->type() == QEvent::Expose && pendingFrame_ && watched->isWindowType()
        && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        // Once the window has handled the event, which draws it.
        QTimer::singleShot(0, this, [this] { layOutUnseen(*std::exchange(pendingFrame_, {})); });
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::fillTree()
{
    QTreeWidgetItem *parent = nullptr;
    for (std::size_t index = 0; index < Sections.size(); ++index) {
        const TSection &section = Sections[index];
        auto *item = section.Level == 0 || !parent ? new QTreeWidgetItem(TreeView1)
                                                   : new QTreeWidgetItem(parent);
        if (section.Level == 0)
            parent = item;
        item->setText(0, section.Text.toString());
        entries_[index] = item;
    }
    showEntryImages();
}

void TForm1::showEntryImages()
{
    for (std::size_t index = 0; index < Sections.size(); ++index) {
        const TSection &section = Sections[index];
        QTreeWidgetItem *item = entries_[index];
        item->setIcon(
            0, ImageList1.at(item->isSelected() ? section.SelectedIndex : section.ImageIndex));
    }
}
