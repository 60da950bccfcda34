#include "Unit1.h"

#include "Anchors.h"
#include "Application.h"
#include "Icons.h"
#include "Look.h"
#include "MaximizedWindow.h"
#include "PagePath.h"
#include "Sections.h"

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

TForm1 *Form1 = nullptr;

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

    auto *anchors = new Anchors(this);
    anchors->Attach(TreeView1, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchors->Attach(Panel1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    maximized_ = new MaximizedWindow(this);

    fillTree();
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TForm1::showEntryImages);
    connect(TreeView1, &TTreeView::Click, this, &TForm1::TreeView1Click);
    connect(WebBrowser1, &TWebBrowser::PageFailed, TApplication::instance(),
            &TApplication::ShowError);
    // The tree shows where a page found by the search belongs. Selecting is
    // not choosing: the tree acts on a click or Enter only, so the page stays
    // and the way back to the results with it.
    connect(WebBrowser1, &TWebBrowser::SearchResultOpened, this, [this](int section) {
        if (section < 0 || section >= int(entries_.size()))
            return;
        TreeView1->setCurrentItem(entries_[section]);
        TreeView1->scrollToItem(entries_[section]);
    });

    // A keyboard way between the tree and the page that no page can take
    // away: a window's shortcut is matched before the page sees the key, and
    // a page may keep Tab and its own keys for itself.
    auto *switchArea = new QAction(this);
    switchArea->setShortcuts(
        {QKeySequence(Qt::Key_F6), QKeySequence(Qt::ShiftModifier | Qt::Key_F6),
         QKeySequence(Qt::ControlModifier | Qt::Key_Tab),
         QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab)});
    switchArea->setShortcutContext(Qt::WindowShortcut);
    connect(switchArea, &QAction::triggered, this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (focused && WebBrowser1->isAncestorOf(focused))
            TreeView1->setFocus(Qt::ShortcutFocusReason);
        else
            WebBrowser1->View()->setFocus(Qt::ShortcutFocusReason);
    });
    addAction(switchArea);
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

void TForm1::AwaitLayout()
{
    if (maximized_->IsPrepared())
        return;
    QEventLoop loop;
    connect(maximized_, &MaximizedWindow::Prepared, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::setVisible(bool visible)
{
    maximized_->BeforeSetVisible(visible);
    QWidget::setVisible(visible);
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
