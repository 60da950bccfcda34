#pragma once

class TApplication;

// Creates the program's three windows in their order: the main window, which
// starts loading its first page; the splash, which holds start-up in its own
// modal loop until it is clicked while the page goes on loading; and the test
// window, which exists only once the splash is gone.
void CreateForms(TApplication &application);
