/*
 * Tests TRadioGroup on its own: it starts with nothing chosen, code can choose or clear, new items
 * replace the old ones, and texts show exactly as given. Each slot builds its own group, so the
 * slots do not depend on each other. A mouse click on a shown group checks that it stays exclusive
 * after being cleared.
 */
#include "Application.h"
#include "Look.h"
#include "RadioGroup.h"
#include "support/Gui.h"

#include <QApplication>
#include <QKeySequence>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRadioGroup : public QObject
{
    Q_OBJECT

private slots:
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
        QSignalSpy changed(&group, &TRadioGroup::ItemIndexChanged);
        group.SetItemIndex(2);
        QVERIFY(group.Button(2)->isChecked());
        group.SetItemIndex(0);
        QVERIFY(!group.Button(2)->isChecked());
        group.SetItemIndex(-1);
        QCOMPARE(group.ItemIndex(), -1);
        QVERIFY(!group.Button(0)->isChecked());
        // Three changes: to 2, to 0, and to -1; the last one carries -1.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().at(0).toInt(), -1);
        // Exclusive again after clearing: a click chooses, a second one keeps.
        group.show();
        // The second click on the same button must keep it chosen, as an exclusive group does.
        QTest::mouseClick(group.Button(1), Qt::LeftButton, {},
                          QPoint(6, group.Button(1)->height() / 2));
        QTest::mouseClick(group.Button(1), Qt::LeftButton, {},
                          QPoint(6, group.Button(1)->height() / 2));
        QCOMPARE(group.ItemIndex(), 1);
    }

    void newItemsReplaceTheOldOnes()
    {
        TRadioGroup group;
        group.SetItems({u"A"_s, u"B"_s});
        group.SetItemIndex(1);
        group.SetItems({u"X"_s, u"Y"_s, u"Z"_s});
        QCOMPARE(group.findChildren<QRadioButton *>().size(), 3);
        // Replacing the items also clears the choice, even though index 1 exists among the new
        // items.
        QCOMPARE(group.ItemIndex(), -1);
        QCOMPARE(group.Items(), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
    }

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
        group.SetCaption(u"ДИСК \"С\" "_s);
        group.SetItems({u"R&D"_s});
        // An ampersand is a letter here, not a keyboard shortcut.
        QVERIFY(QKeySequence::mnemonic(group.Button(0)->text()).isEmpty());
        QVERIFY(QKeySequence::mnemonic(group.title()).isEmpty());
        QCOMPARE(group.Caption(), u"ДИСК \"С\" "_s);
        QCOMPARE(group.accessibleName(), u"ДИСК \"С\" "_s);
        // The reading order changes the direction of the text, not the
        // widget's layout: its alignment stays on the left.
        QCOMPARE(group.layoutDirection(), Qt::LeftToRight);
        // Right-to-left reading puts the Unicode right-to-left embedding mark, U+202B, in front of
        // the title; left-to-right reading adds nothing there.
        QCOMPARE(group.title().startsWith(QChar(0x202B)), rightToLeft);
        QVERIFY(group.title().contains(u"ДИСК \"С\" "_s));
    }
};

TALVERIN_GUI_TEST_MAIN(TestRadioGroup)
#include "tst_radiogroup.moc"
