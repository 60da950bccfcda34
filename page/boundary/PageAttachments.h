#pragma once

#include <QString>

// What the desktop does with a file of the course that a page links to and
// the view cannot show.
namespace PageAttachments {

// Whether the file is a program, a script or a desktop shortcut, by its name
// or its contents: opened by the desktop, such a file would run.
bool IsProgram(const QString &path);

// Whether the desktop names a program for the file's type, as the freedesktop
// MIME association lists say (mimeapps.list, mimeinfo.cache).
bool DesktopHasProgramFor(const QString &path);

// The same for an address of scheme (mailto).
bool DesktopHasProgramForScheme(const QString &scheme);

} // namespace PageAttachments
