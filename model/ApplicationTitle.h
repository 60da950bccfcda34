#pragma once

#include <QString>
#include <QStringView>

// The application's title as derived from its executable's file name: cut at
// the first dot, every character after the first in lower case. The first
// character is kept as it is, so "talverin" stays "talverin" and
// "TALVERIN.BIN" becomes "Talverin".
QString ApplicationTitle(QStringView executableFileName);
