#pragma once

// Reads the environment and sets QT_QPA_PLATFORM as ChooseDisplayPlatform
// says. Call before the application object is created.
void PrepareDisplayPlatform();
