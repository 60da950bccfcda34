#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QUrl;

// Where a local path really leads, told on the bytes the system opens rather
// than on a text made of them. A course copied from a Windows archive has
// names that are not UTF-8, and a hostile one links such names out of its
// folder: a QString of the name holds U+FFFD, names no file, and would be
// judged by its text while the engine opens the real name and follows it.
namespace RealPlace {

// The bytes of a file address's path, percent escapes decoded as bytes; empty
// for an address that is no local file or names a NUL.
QByteArray LocalPath(const QUrl &url);

// The absolute path with every symbolic link in it followed, as the system
// would follow it. Where a name is missing (a link that points nowhere, a file
// not there), the rest is taken by its text: a missing file is judged by where
// it would be, so a page learns nothing from the difference between a file
// outside the course that exists and one that does not. Empty for a path that
// is not absolute or whose links loop.
QByteArray Resolve(QByteArrayView path);

// Whether something is at path, followed where it links.
bool Exists(QByteArrayView path);

// Whether realPath lies in realFolder or is it; both resolved already. A
// folder that is the root holds everything.
bool IsInside(QByteArrayView realPath, QByteArrayView realFolder);

} // namespace RealPlace
