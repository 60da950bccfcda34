#pragma once

#include "ui_Unit1.h"

#include <QIcon>
#include <QWidget>

#include <array>

class MaximizedWindow;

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

    // Lets the window manager's word on the frame come in, for at most a
    // second, so that the window is laid out at its maximized size before a
    // click on the title picture can show it; the user's input waits
    // meanwhile, nothing of it is lost.
    void AwaitLayout();

signals:
    // The test's entry was chosen in the tree.
    void TestChosen();

private:
    void showPage(QStringView rel);
    void fillTree();
    void showEntryImages();

    // Images of the tree entries: a closed book, and an open one for the
    // selected entry.
    std::array<QIcon, 2> ImageList1;
    std::array<QTreeWidgetItem *, 10> entries_{};
    MaximizedWindow *maximized_;
};

extern TForm1 *Form1;
