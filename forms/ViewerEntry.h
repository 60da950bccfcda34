#pragma once

class StartupTrace;
class TApplication;

// The one function of the page room's library the program calls: it makes
// the windows in their order and runs the program to its end, returning the
// exit code. The trace is null while the start-up log is off.
using ViewerEntry = int (*)(TApplication &application, StartupTrace *trace);
inline constexpr char ViewerEntryName[] = "talverin_run_viewer";
