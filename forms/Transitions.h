#pragma once

// Moving the user between the main window and the test window. Hiding
// destroys nothing, so the test's answers and active tab last the whole run.

// Hides the main window, then shows the test window.
void OpenTest();

// Shows the main window, then closes (hides) the test window.
void LeaveTest();
