#pragma once

#include <QByteArray>
#include <QUrl>

// The address scheme of the program's own under which a course's single-file
// web pages are shown: the same path as the file's, so that the page's
// references lead where they led from the file, with the archive's parts
// served from memory (ArchiveHandler). One of the addresses the boundary lets
// a page reach, as it leads to nothing outside the course folder.
// The engine opens a file address of an .mht by itself, but not as Internet
// Explorer did: no script of the page's or the program's runs there, Word's
// pictures (saved at made-up file:///C:/ addresses) stay empty, and a
// section's .htm that holds an archive shows its MIME text.
namespace ArchiveScheme {

// Registers the scheme with the engine: before the application object.
void Register();
QByteArray Name();
// Whether Register ran in this process.
bool IsRegistered();

bool Holds(const QUrl &url);
// The address of the file at url's path, for one of the scheme's addresses.
QUrl FileUrl(const QUrl &url);
// The scheme's address for a file's address, with its query and fragment.
QUrl ArchiveUrl(const QUrl &fileUrl);

// The first limit bytes of the regular file at path (the bytes of its name,
// which need not be UTF-8, as zipped Windows courses leave them); empty for
// anything else, a pipe or a device never blocking.
QByteArray ReadFile(const QByteArray &path, qint64 limit);

} // namespace ArchiveScheme
