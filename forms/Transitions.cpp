/*
 * Swaps the main and test windows by hiding one and showing the other, when the windows signal it.
 */
#include "Transitions.h"

#include "Unit1.h"
#include "Unit3.h"

void OpenTest()
{
    // TForm1's setVisible override calls its MaximizedWindow's BeforeSetVisible before hiding.
    Form1->setVisible(false);
    Form3->show();
}

void LeaveTest()
{
    Form1->setVisible(true);
    Form3->close();
}

void ConnectTransitions(TForm1 &main, TForm3 &test)
{
    QObject::connect(&main, &TForm1::TestChosen, &main, &OpenTest);
    QObject::connect(&test, &TForm3::LeaveChosen, &test, &LeaveTest);
}
