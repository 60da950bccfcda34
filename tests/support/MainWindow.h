#pragma once

#include "Application.h"
#include "RadioGroup.h"
#include "Transitions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "WebBrowser.h"
#include "support/CourseFolder.h"
#include "support/CurrentDirectory.h"
#include "support/Gui.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWebEngineView>

#include <memory>

// The program's main and test windows as a window test drives them.
namespace MainWindow {

// Entries the page tests use: one whose page a test replaces with a bad one,
// and one whose page stays good.
constexpr int BadEntry = 1;  // Методические указания -> metoduk.htm
constexpr int GoodEntry = 4; // Лабораторная работа №2 -> 2.htm
// The file under htm/ that BadEntry shows.
inline const QString BadPage = QStringLiteral("metoduk.htm");

// The limit the student is promised for a click after a hung or dead page. A
// slower build starts the fresh renderer such a click needs slower still.
inline const int ClickShowsPageMs = 2000 * (2 * Gui::Patience() - 1);

// The page area's limits shortened for a test to see a rule at work in
// moments: a page being read that gives no sign of life while its renderer
// works a second of the processor (longer in a slower build, whose every
// step takes more of it) is taken for a hung one.
inline PageLimits ShortLimits()
{
    PageLimits limits;
    limits.loadedCpuMs = 1000 * Gui::Patience();
    return limits;
}

// The view the main window shows its pages in.
inline QWebEngineView *View()
{
    return Form1->Browser()->View();
}

// Creates the main and the test window, shows the main one and waits for its
// first page. Call with the course folder as the current directory.
inline bool Open()
{
    TApplication::instance()->CreateForm(Form1);
    TApplication::instance()->CreateForm(Form3);
    ConnectTransitions(*Form1, *Form3);
    Gui::LoadWaiter load(View());
    Form1->show();
    return QTest::qWaitForWindowExposed(Form1) && load.wait();
}

// Makes the course folder the current directory for as long as here lives,
// then opens the windows on it.
inline bool OpenIn(const CourseFolder &course, std::unique_ptr<CurrentDirectory> &here)
{
    if (!course.isValid())
        return false;
    here = std::make_unique<CurrentDirectory>(course.path());
    return here->ok() && Open();
}

// Clicks a tree entry with the mouse, opening its parent first if need be.
inline void ClickEntry(int index)
{
    QTreeWidgetItem *item = Form1->Entry(index);
    if (item->parent())
        item->parent()->setExpanded(true);
    QTest::mouseClick(Form1->Tree()->viewport(), Qt::LeftButton, {},
                      Form1->Tree()->visualItemRect(item).center());
}

// Where the view stands, for a failure to say: its page, the entry chosen,
// whether a box is open, and the page area's note.
inline QString WhereTheViewStands()
{
    return QStringLiteral("the view at %1, «%2» chosen, %3, note \"%4\"")
        .arg(View()->url().toString(),
             Form1->Tree()->currentItem() ? Form1->Tree()->currentItem()->text(0) : QString())
        .arg(QApplication::activeModalWidget() ? QStringLiteral("a box open")
                                               : QStringLiteral("no box"))
        .arg(Form1->Browser()->Note() ? Form1->Browser()->Note()->text() : QString());
}

// Clicks a tree entry and waits for the page it loads; says where the view
// stands when none comes.
inline bool ClickEntryAndWait(int index)
{
    Gui::LoadWaiter load(View());
    ClickEntry(index);
    if (load.wait())
        return true;
    qWarning("a click on the tree loaded nothing: %s", qPrintable(WhereTheViewStands()));
    return false;
}

// Answers and a tab of the test window, given before a test tries to break
// the program and looked for afterwards.
inline void GiveAnswers()
{
    Form3->Group(0)->SetItemIndex(2);
    Form3->Group(9)->SetItemIndex(3);
    Form3->Pages()->setCurrentIndex(9);
}

inline bool AnswersKept()
{
    return Form3->Answers()[0] == 2 && Form3->Answers()[9] == 3
        && Form3->Pages()->currentIndex() == 9;
}

// After a test has tried to break the program: it is alive, the answers and
// the tab given before are kept, and a click on the tree shows the good
// entry's page of the course with the given marker. Says what is wrong in why.
inline bool StillWorking(QString &why, const QString &marker = QStringLiteral("A"))
{
    if (!Form1->isVisible())
        why = QStringLiteral("the main window is gone");
    else if (!AnswersKept())
        why = QStringLiteral("the test's answers or tab changed");
    else if (!ClickEntryAndWait(GoodEntry))
        why = QStringLiteral("a click on the tree loaded nothing");
    else if (View()->title() != CourseFolder::title(marker, QStringLiteral("2")))
        why = QStringLiteral("the tree showed \"%1\"").arg(View()->title());
    else
        return true;
    return false;
}

} // namespace MainWindow
