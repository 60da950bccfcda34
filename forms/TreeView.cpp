#include "TreeView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class HideSelectionDelegate final : public QStyledItemDelegate
{
public:
    explicit HideSelectionDelegate(TTreeView *tree)
        : QStyledItemDelegate(tree)
        , tree_(tree)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!(option.state & QStyle::State_HasFocus)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Some styles fill the focused entry with a tint of the selection
        // colour, so an entry that is only current reads as selected. A
        // dotted outline shows where the keyboard is without that.
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        initStyleOption(&plain, index);
        const bool selected = plain.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(
            QPen(plain.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1,
                 Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The style would only tone the highlight down while the whole window
        // is inactive; the tree hides it whenever it lacks the focus itself.
        if (tree_->SelectionHidden())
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

bool TTreeView::SelectionHidden() const
{
    return hideSelection_ && !hasFocus();
}

void TTreeView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The row's highlight also covers the expand-button column, painted by
    // the view before it gets here, not by the delegate.
    if (SelectionHidden() && selectionModel()->isSelected(index))
        painter->fillRect(rect, viewport()->palette().brush(viewport()->backgroundRole()));
    QTreeWidget::drawBranches(painter, rect, index);
}

void TTreeView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button chooses: with any other the highlighted entry and
    // the page shown would part, and the next click would load the other page.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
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
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    if (!leftPressedInside_)
        return;
    leftPressedInside_ = false;
    if (viewport()->rect().contains(event->position().toPoint()))
        emit Click();
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TTreeView::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit Click();
    }
}

void TTreeView::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    // The view tells a reader of its current entry only when that changes, so
    // a student coming back to the tree would hear the tree's name and not
    // where in it they are. Said once the tree's own focus has been told: a
    // reader speaks only the latest of the two.
    if (entryToBeTold_ || !QAccessible::isActive())
        return;
    entryToBeTold_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            entryToBeTold_ = false;
            if (!hasFocus())
                return;
            if (QAccessibleInterface *entry = accessibleEntry(currentIndex())) {
                QAccessibleEvent focus(entry, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        },
        Qt::QueuedConnection);
}

QAccessibleInterface *TTreeView::accessibleEntry(const QModelIndex &index)
{
    if (!QAccessible::isActive() || !index.isValid())
        return nullptr;
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *table = tree ? tree->tableInterface() : nullptr;
    if (!table)
        return nullptr;
    // The reader's rows are the rows shown, counted from the top.
    int row = 0;
    for (QModelIndex above = indexAbove(index); above.isValid(); above = indexAbove(above))
        ++row;
    return table->cellAt(row, index.column());
}
