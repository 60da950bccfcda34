#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// How the names of a course made on Windows reach a Linux disk and a page's
// addresses, and how to know them again there.
//
// A course zipped on Windows keeps its names in cp866. unzip without -O reads
// them as cp850 and writes what it read (as Latin-1 bytes, or in the
// system's UTF-8); bsdtar and 7z read them as cp437, the zip format's own
// code page, and write that in UTF-8; other tools leave the cp866 bytes as
// they are; a page percent-encodes its links in cp1251; Windows itself
// answered to 8.3 short names ("PICTUR~1.JPG") and to drive paths
// ("C:\Kurs\htm\3.htm").
namespace WindowsNames {

// Whether a name on disk is not UTF-8, and so was left in another encoding.
bool IsForeign(QByteArrayView onDisk);

// The names its author may have given a name on disk: the name itself where
// it is UTF-8 and means what it says; for a name an unpacker left, the cp866
// name it came from; for a name that is not UTF-8, the name read as cp866 and as
// cp1251. The first is the one to show.
QStringList Forms(QByteArrayView onDisk);

// The name a page's address asks for, from its bytes: UTF-8 where they are,
// else cp1251, the encoding Russian pages were written in.
QString Asked(QByteArrayView name);

// Whether name is a Windows short name, and whether shortName, one such,
// may stand for longName: its first letters and the first three of the
// extension.
bool IsShortName(QStringView name);
bool FitsShortName(QStringView shortName, QStringView longName);

// The paths inside a course a Windows drive path may mean, longest first:
// "C:\Kurs\htm\3.htm" and "/C:/Kurs/htm/3.htm" give "Kurs/htm/3.htm",
// "htm/3.htm" and "3.htm". Empty for a path that names no drive.
QStringList DriveTails(QStringView path);

// What to tell a teacher or a student whose course folder holds names in
// another encoding than UTF-8, in Russian: the viewer's note and the course
// check say the same.
QString ForeignNamesAdvice();

} // namespace WindowsNames
