#pragma once

class TForm1;
class TForm3;

// Moving the user between the main window and the test window. Hiding
// destroys nothing, so the test's answers and active tab last the whole run.

// Hides the main window, then shows the test window.
void OpenTest();

// Shows the main window, then closes (hides) the test window.
void LeaveTest();

// Lets the windows move the user: the tree's test entry opens the test, and
// the test window's exit button and close box leave it.
void ConnectTransitions(TForm1 &main, TForm3 &test);
