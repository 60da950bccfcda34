#pragma once

#include <QTreeWidget>

class QAccessibleInterface;

// A tree that reports clicks the way the main window acts on them: Click is
// emitted after every left-button click inside the client area, once the click
// has updated the selection, also when the click hit no entry or left the
// selection as it was. Moving the selection with the keyboard emits nothing;
// Enter emits Click, so the tree can be used without a mouse. Other mouse
// buttons change nothing.
//
// With HideSelection on, the selected entry is drawn without its highlight
// while the tree does not have the focus.
//
// A screen reader hears the current entry whenever the tree gets the focus.
class TTreeView : public QTreeWidget
{
    Q_OBJECT
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

public:
    explicit TTreeView(QWidget *parent = nullptr);

    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool hide);
    // True while the selected entry is drawn as if it were not selected.
    bool SelectionHidden() const;

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;

private:
    // The reader's view of the entry at index, or nullptr without a reader.
    QAccessibleInterface *accessibleEntry(const QModelIndex &index);

    bool hideSelection_ = true;
    bool leftPressedInside_ = false;
    bool entryToBeTold_ = false;
};
