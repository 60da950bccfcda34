#pragma once

#include "DrawingPath.h"

#include <QByteArray>

// Prepares the process for the embedded web engine, with the engine switches
// the page area needs. Call before the application object is created: the
// engine reads its settings then.
void PrepareWebEngineEnvironment(const QByteArray &engineSwitches);

// Gathers the facts, cheapest first, and sets the path for this process. Call
// after the application object exists and before the first web view.
DrawingPath ChooseDrawingPathForThisMachine();
