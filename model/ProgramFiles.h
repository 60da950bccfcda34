#pragma once

#include <QString>

// Files of a course that would start something if the desktop opened them:
// programs, scripts, and launchers that name a program or an address to
// start. The viewer never hands them to the desktop and the course check
// names them; both read this one list.
namespace ProgramFiles {

// By the name's suffix, in any case.
bool IsProgramName(const QString &fileName);

// Windows' own programs, shortcuts and scripts, a subset of the above: on this
// desktop they do not run at all.
bool IsWindowsProgramName(const QString &fileName);

} // namespace ProgramFiles
