/*
 * Drives a TRadioGroup through its setters, real mouse clicks and key presses, then checks the
 * chosen index, each button's checked state, the ItemIndexChanged signal and what accessibility
 * reports. Each slot builds its own group, so nothing carries from one test to the next. SetItems
 * comes before any Button(i) call, since the buttons follow the item list. The click and key tests
 * show the group first, and the key tests also activate it, because Qt delivers key presses only
 * to the focus widget of the active window.
 */
#include "Application.h"
#include "Look.h"
#include "RadioGroup.h"
#include "support/Gui.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Each private slot is a Qt Test case; a slot named X_data supplies rows, and X runs once for each
// row.
class TestRadioGroup : public QObject
{
    Q_OBJECT

private slots:
    // A fresh group given items has index -1 and no checked button, and each button's accessible
    // name is its item text, here a Cyrillic one.
    void startsWithNothingChosen()
    {
        TRadioGroup group;
        group.SetItems({u"ДА"_s, u"НЕТ"_s});
        QCOMPARE(group.ItemIndex(), -1);
        QVERIFY(!group.Button(0)->isChecked() && !group.Button(1)->isChecked());
        QCOMPARE(group.Button(1)->accessibleName(), u"НЕТ"_s);
    }

    void choosingFromCode_andClearingOnlyFromCode()
    {
        TRadioGroup group;
        group.SetItems({u"A"_s, u"B"_s, u"C"_s});
        // The spy is made after SetItems, so only the three SetItemIndex calls below are counted.
        QSignalSpy changed(&group, &TRadioGroup::ItemIndexChanged);
        group.SetItemIndex(2);
        QVERIFY(group.Button(2)->isChecked());
        group.SetItemIndex(0);
        QVERIFY(!group.Button(2)->isChecked());
        group.SetItemIndex(-1);
        QCOMPARE(group.ItemIndex(), -1);
        QVERIFY(!group.Button(0)->isChecked());
        // The choices 2, 0 and -1 give three signals; the spy keeps them in order, so last() holds
        // -1.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().at(0).toInt(), -1);
        // Exclusive again after clearing: a click chooses, a second one keeps.
        group.show();
        // x = 6 keeps the point inside the button near its left edge whatever its width; the
        // second click on the already checked button must not uncheck it, so the index stays 1.
        QTest::mouseClick(group.Button(1), Qt::LeftButton, {},
                          QPoint(6, group.Button(1)->height() / 2));
        QTest::mouseClick(group.Button(1), Qt::LeftButton, {},
                          QPoint(6, group.Button(1)->height() / 2));
        QCOMPARE(group.ItemIndex(), 1);
    }

    // New items drop the old buttons rather than adding to them, and the choice goes back to -1
    // even though index 1 still exists in the new list.
    void newItemsReplaceTheOldOnes()
    {
        TRadioGroup group;
        group.SetItems({u"A"_s, u"B"_s});
        group.SetItemIndex(1);
        group.SetItems({u"X"_s, u"Y"_s, u"Z"_s});
        QCOMPARE(group.findChildren<QRadioButton *>().size(), 3);
        QCOMPARE(group.ItemIndex(), -1);
        QCOMPARE(group.Items(), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
    }

    // textsAreShownAsGiven runs once with the reading order off and once with it on.
    void textsAreShownAsGiven_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right-to-left reading") << true;
    }

    void textsAreShownAsGiven()
    {
        QFETCH(bool, rightToLeft);
        TRadioGroup group;
        group.SetRightToLeftReading(rightToLeft);
        // The caption has quotes and a trailing space, which must come back unchanged from
        // Caption() and as the accessible name.
        group.SetCaption(u"ДИСК \"С\" "_s);
        group.SetItems({u"R&D"_s});
        // An ampersand is a letter here, not a keyboard shortcut.
        QVERIFY(QKeySequence::mnemonic(group.Button(0)->text()).isEmpty());
        // The group's title is checked too, as a group box also takes a mnemonic from its title.
        QVERIFY(QKeySequence::mnemonic(group.title()).isEmpty());
        QCOMPARE(group.Caption(), u"ДИСК \"С\" "_s);
        QCOMPARE(group.accessibleName(), u"ДИСК \"С\" "_s);
        // The reading order changes the direction of the text, not the
        // widget's layout: its alignment stays on the left.
        QCOMPARE(group.layoutDirection(), Qt::LeftToRight);
        // In right-to-left reading the title begins with one fixed direction character before the
        // caption, so the caption is contained in the title rather than equal to it; left to right
        // there is no such prefix.
        QCOMPARE(group.title().startsWith(QChar(0x202B)), rightToLeft);
        QVERIFY(group.title().contains(u"ДИСК \"С\" "_s));
    }

    // Columns: the index chosen before, the button holding the focus, the key and its modifiers, a
    // button to disable or -1 for none, and the index that must be both chosen and focused
    // afterwards. The group has four items, indices 0 to 3.
    void keys_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("disabled");
        QTest::addColumn<int>("expected"); // chosen and focused after the key
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        QTest::newRow("Down from an unchosen option chooses the next")
            << -1 << 0 << Qt::Key_Down << none << -1 << 1;
        QTest::newRow("Right chooses the next") << 1 << 1 << Qt::Key_Right << none << -1 << 2;
        QTest::newRow("Up chooses the one before") << 2 << 2 << Qt::Key_Up << none << -1 << 1;
        QTest::newRow("Left chooses the one before") << -1 << 1 << Qt::Key_Left << none << -1 << 0;
        // Wrapping: Down on index 3, the last of four, goes to 0; Up on 0 goes to 3.
        QTest::newRow("Down on the last turns round to the first")
            << 3 << 3 << Qt::Key_Down << none << -1 << 0;
        QTest::newRow("Up on the first turns round to the last")
            << -1 << 0 << Qt::Key_Up << none << -1 << 3;
        QTest::newRow("keypad arrow") << 0 << 0 << Qt::Key_Down << keypad << -1 << 1;
        // Space chooses the focused button, 2, not the one after the chosen 0.
        QTest::newRow("Space chooses the focused option")
            << 0 << 2 << Qt::Key_Space << none << -1 << 2;
        // With button 1 disabled, Down from 0 passes over it and lands on 2.
        QTest::newRow("past a disabled option") << 0 << 0 << Qt::Key_Down << none << 1 << 2;
    }

    // The keys of the design's platform, its browsers and GTK: moving in a
    // group of options chooses; nothing is left focused but unchosen.
    void keys()
    {
        QFETCH(int, chosen);
        QFETCH(int, focus);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, disabled);
        QFETCH(int, expected);
        TRadioGroup group;
        group.SetItems({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
        // Rows whose chosen value is -1 leave the group with nothing chosen.
        group.SetItemIndex(chosen);
        if (disabled >= 0)
            group.Button(disabled)->setEnabled(false);
        group.show();
        // The buttons get key presses only once the window is active.
        QVERIFY(Gui::activate(&group));
        group.Button(focus)->setFocus(Qt::TabFocusReason);
        // The spy starts after all setup, so exactly one signal must come from the key, carrying
        // the new index.
        QSignalSpy changed(&group, &TRadioGroup::ItemIndexChanged);

        QVERIFY(Gui::pressKey(key, modifiers));
        QCOMPARE(group.ItemIndex(), expected);
        QCOMPARE(QApplication::focusWidget(), group.Button(expected));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), expected);
    }

    // Arrows with Ctrl or Alt, and keys other than arrows and Space, must leave the group with
    // nothing chosen.
    void keysWithModifiersOrOtherKeys_chooseNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+Down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+Up") << Qt::Key_Up << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Home") << Qt::Key_Home << Qt::KeyboardModifiers();
        QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers();
    }

    void keysWithModifiersOrOtherKeys_chooseNothing()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TRadioGroup group;
        group.SetItems({u"A"_s, u"B"_s});
        group.show();
        QVERIFY(Gui::activate(&group));
        group.Button(0)->setFocus(Qt::TabFocusReason);
        QVERIFY(Gui::pressKey(key, modifiers));
        QCOMPARE(group.ItemIndex(), -1);
    }

    // A screen reader reads the frame's title on the way in; were the title
    // also each option's label, it would read the question again before
    // every option.
    void titleIsTheFramesName_notEachOptionsLabel()
    {
        TRadioGroup group;
        group.SetCaption(u"ВОПРОС"_s);
        group.SetItems({u"A"_s, u"B"_s});
        // The group box reports the Grouping role and its caption as its own name.
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&group);
        QCOMPARE(frame->role(), QAccessible::Grouping);
        QCOMPARE(frame->text(QAccessible::Name), u"ВОПРОС"_s);
        for (int option = 0; option < 2; ++option) {
            QAccessibleInterface *face
                = QAccessible::queryAccessibleInterface(group.Button(option));
            QCOMPARE(face->role(), QAccessible::RadioButton);
            // No option names the frame's title as its label.
            QVERIFY(face->relations(QAccessible::Label).isEmpty());
            // Between the frame and the option only plain containers, which
            // readers pass over.
            for (QAccessibleInterface *up = face->parent(); up && up != frame; up = up->parent())
                QCOMPARE(up->role(), QAccessible::Client);
        }
    }
};

TALVERIN_GUI_TEST_MAIN(TestRadioGroup)
#include "tst_radiogroup.moc"
