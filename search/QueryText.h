#pragma once

#include <QString>
#include <QStringView>

// A student's query and the course's words as the search takes them apart
// from the index: the words a near one is suggested from are made alike as
// the index makes its own (StemmedWords), «ё» as «е», a soft hyphen no end of
// a word; and a query typed in the wrong layout is read as meant.
namespace QueryText {

// «ё» as «е», in either case; soft hyphens dropped.
QString Normalised(QStringView text);

// The query as it would read had it been typed with the Russian keyboard
// layout on: «hfpltk» is «раздел». Empty when there is nothing to change: no
// Latin letter, or Cyrillic already in it.
QString FromWrongLayout(QStringView query);

} // namespace QueryText
