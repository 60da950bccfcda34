#pragma once

#include <QString>
#include <QStringView>

// How the text of the course and a student's query are made alike before the
// search library sees them: the library lowercases by itself but takes «ё»
// and «е» for different letters, and a soft hyphen for the end of a word.
namespace QueryText {

// «ё» as «е», in either case; soft hyphens dropped.
QString Normalised(QStringView text);

// The query as it would read had it been typed with the Russian keyboard
// layout on: «hfpltk» is «раздел». Empty when there is nothing to change: no
// Latin letter, or Cyrillic already in it.
QString FromWrongLayout(QStringView query);

} // namespace QueryText
