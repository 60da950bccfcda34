#pragma once

class StartupTrace;
class TApplication;

// Creates the program's three windows in their order: the main window, which
// starts loading its first page; the splash, which holds start-up in its own
// modal loop until it is clicked while the page goes on loading (the one
// shown ahead with the title picture, if it was); and the test window, which
// exists only once the splash is gone. A start-up trace, if given, follows the
// windows as they come.
void CreateForms(TApplication &application, StartupTrace *trace = nullptr);
