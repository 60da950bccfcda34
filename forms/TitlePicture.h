#pragma once

class StartupTrace;
class TApplication;
class TForm2;

// Puts the title picture on the screen before anything else is made: shows
// the splash ahead of its turn and returns once its first picture has been
// drawn and handed to the display, or after a second if the display never
// shows it. A start-up trace, if given, follows the splash from the start.
void ShowTitlePicture(TApplication &application, StartupTrace *trace = nullptr);

// The trace's part in the splash: its mapping and paints, and a click on it as
// the start of the "splash click" episode.
void FollowTitlePicture(StartupTrace &trace, TForm2 &splash);
