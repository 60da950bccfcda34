#pragma once

#include "ui_Unit1.h"

#include <QIcon>
#include <QWidget>

#include <array>
#include <optional>

// The main window: the course's sections in a tree on the left, the chosen
// section's page on the right.
class TForm1 final : public QWidget, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TForm1)

    // Starts loading the annotation page; the tree's selection is untouched.
    void FormCreate();

    // Runs the action of the selected entry, if any.
    void TreeView1Click();

    TTreeView *Tree() const { return TreeView1; }
    TWebBrowser *Browser() const { return WebBrowser1; }
    QTreeWidgetItem *Entry(int index) const { return entries_.at(index); }

    void setVisible(bool visible) override;

signals:
    // The test's entry was chosen in the tree.
    void TestChosen();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(QStringView rel);
    void fillTree();
    void showEntryImages();
    void layOutUnseen(QMargins frame);

    // Images of the tree entries: a closed book, and an open one for the
    // selected entry.
    std::array<QIcon, 2> ImageList1;
    std::array<QTreeWidgetItem *, 10> entries_{};
    QRect restoredGeometry_; // the designed size, centred
    bool restoreAsDesigned_ = true; // until the first restore has taken the designed size
    std::optional<Qt::WindowStates> stateWhenHidden_;
    bool redrawOnExpose_ = false;
    std::optional<QMargins> pendingFrame_; // known before the title picture was drawn
};

extern TForm1 *Form1;
