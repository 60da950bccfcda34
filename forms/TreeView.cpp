#include "TreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

class HideSelectionDelegate final : public QStyledItemDelegate
{
public:
    explicit HideSelectionDelegate(TTreeView *tree)
        : QStyledItemDelegate(tree)
        , tree_(tree)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The style would only tone the highlight down while the whole window
        // is inactive; the tree hides it whenever it lacks the focus itself.
        if (tree_->HideSelection() && !tree_->hasFocus())
            option->state &= ~QStyle::State_Selected;
    }

private:
    const TTreeView *tree_;
};

} // namespace

TTreeView::TTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new HideSelectionDelegate(this));
}

void TTreeView::SetHideSelection(bool hide)
{
    hideSelection_ = hide;
    viewport()->update();
}

void TTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressedInside_ = true;
    // A press below the entries would clear the selection here; the click
    // then has to repeat the selected entry's action, so the selection stays.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !leftPressedInside_)
        return;
    leftPressedInside_ = false;
    if (viewport()->rect().contains(event->position().toPoint()))
        emit Click();
}

void TTreeView::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit Click();
    }
}
