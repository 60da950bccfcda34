#pragma once

// Prepares the process for the embedded web engine. Call before the
// application object is created: the engine reads its settings then.
void PrepareWebEngineEnvironment();
