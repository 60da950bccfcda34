#pragma once

#include <QStringView>

#include <array>

// The course's sections in the order the main window's tree shows them: depth
// first, each parent followed by its children. An entry's index in this table
// is how the main window knows which entry is selected.

enum class TSectionAction { ShowPage, OpenTest };

struct TSection
{
    QStringView Text;
    int Level = 0;         // 0: top level; 1: child of the nearest level-0 entry above
    int ImageIndex = 0;    // icon while not selected
    int SelectedIndex = 1; // icon while selected
    TSectionAction Action = TSectionAction::ShowPage;
    QStringView Page; // for ShowPage: the page's path relative to the current directory
};

inline constexpr int ClosedBookImage = 0;
inline constexpr int OpenBookImage = 1;

inline constexpr std::array<TSection, 10> Sections{{
    {u"Аннотация", 0, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage, u"/htm/anot.htm"},
    {u"Методические указания", 0, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/metoduk.htm"},
    // The parent shows the same page as its first child.
    {u"Лабораторный практикум", 0, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/1.htm"},
    {u"Лабораторная работа №1", 1, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/1.htm"},
    {u"Лабораторная работа №2", 1, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/2.htm"},
    {u"Лабораторная работа №3", 1, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/3.htm"},
    {u"Лабораторная работа №4", 1, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/4.htm"},
    {u"Тест", 0, ClosedBookImage, OpenBookImage, TSectionAction::OpenTest, {}},
    {u"Глоссарий", 0, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage, u"/htm/gloss.htm"},
    {u"О программе", 0, ClosedBookImage, OpenBookImage, TSectionAction::ShowPage,
     u"/htm/oprog.htm"},
}};

// Shown when the main window is created, whatever the tree's selection.
inline constexpr QStringView InitialPage = Sections[0].Page;
