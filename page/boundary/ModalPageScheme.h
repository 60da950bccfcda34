#pragma once

#include <QByteArray>

// The address scheme of the program's own that a page's showModalDialog asks
// through (see ModalPageHandler): one of the addresses the boundary lets a
// page reach, as it leads to nothing outside the program.
namespace ModalPageScheme {

// Registers the scheme with the engine: before the application object.
void Register();
QByteArray Name();
// Whether Register ran in this process.
bool IsRegistered();

} // namespace ModalPageScheme
