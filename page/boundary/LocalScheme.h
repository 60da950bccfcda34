#pragma once

// An address scheme of the program's own that course pages reach as they reach
// their own files (ModalPageScheme, ArchiveScheme).
namespace LocalScheme {

// Registers the scheme name with the engine: before the application object.
void Register(const char *name);
// Whether Register ran for name in this process.
bool IsRegistered(const char *name);

} // namespace LocalScheme
