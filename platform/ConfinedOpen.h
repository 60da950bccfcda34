#pragma once

#include <QByteArray>

// The kernel's own word on what a course page reads. The page boundary judges
// each address the engine is asked for, but the engine then opens the file by
// its name itself: a course on a share its author controls can swap the file
// judged for a link to /etc/passwd in between. From the moment a course is
// chosen, every file this process opens under the course folder is opened
// relative to the folder with RESOLVE_BENEATH, so no name there, however it
// changes meanwhile, leads the open out of the folder; a link that would fails
// to open, as a link leading out is refused anyway. (So does a link inside
// the course written as an absolute path: the kernel does not follow one
// beneath a folder.)
//
// This process's calls of open, open64, openat, openat64 and opendir are
// taken for it; paths outside the course folder open as before.
namespace ConfinedOpen {

// The course folder as the path named it and as its real place, both as
// the system's bytes; empty to confine nothing.
void SetCourseFolder(const QByteArray &given, const QByteArray &real);

} // namespace ConfinedOpen
