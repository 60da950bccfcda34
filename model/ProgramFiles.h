#pragma once

#include <QString>
#include <QStringList>

// Files of a course that would start something if the desktop opened them:
// programs, scripts, and launchers that name a program or an address to
// start. The viewer never hands them to the desktop and the course check
// names them; both read this one list and judge a file by the same rule.
namespace ProgramFiles {

// By the name's suffix, in any case.
bool IsProgramName(const QString &fileName);

// Windows' own programs, shortcuts and scripts, a subset of the above: on this
// desktop they do not run at all.
bool IsWindowsProgramName(const QString &fileName);

// Every suffix of the above, in lower case.
QStringList Suffixes();

// By the name, or by the type its name or its first bytes say (an ELF
// program or a shell script under any name): the file at path would run if
// the desktop opened it.
bool IsProgramFile(const QString &path);

} // namespace ProgramFiles
