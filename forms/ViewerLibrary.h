#pragma once

class StartupTrace;
class TApplication;

// The main window, the test window, the page area and the web engine live in
// a library of their own (talverin_viewer), loaded once the title picture is
// on the screen: the engine's libraries, the largest of the program's, and
// its start-up would otherwise stand between the start and the picture.
namespace ViewerLibrary {

// Loads the library beside the program, or in the program's private library
// folder where it is installed, and runs the program in it; returns its exit
// code. A library that cannot be loaded is reported in the program's error
// box, and the program ends with 1.
int Run(TApplication &application, StartupTrace *trace);

} // namespace ViewerLibrary
