#pragma once

#include <QString>

// A menu entry of the user's that starts the viewer in a course folder.
namespace DesktopEntry {

// The user's applications folder: $XDG_DATA_HOME/applications, or
// ~/.local/share/applications where that is unset or not absolute.
QString ApplicationsFolder();

// The entry's file name for a course folder: the same folder always gets the
// same file, so making the entry again replaces it.
QString FileName(const QString &courseFolder);

// The entry's text. courseFolder must be absolute; name is what the menu shows.
QString Text(const QString &courseFolder, const QString &name);

// Writes the entry into folder (made if missing); returns the file written,
// or an empty string and a Russian reason in error.
QString Write(const QString &folder, const QString &courseFolder, const QString &name,
              QString *error);

} // namespace DesktopEntry
