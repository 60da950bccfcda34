#pragma once

#include <QString>

// Scripts written for Internet Explorer alone: they use its own ways
// (attachEvent, document.all) and none of the standard ones beside them. The
// viewer gives such a page IE's ways back; a page that has a standard branch
// keeps taking it. The page's script and the course check read the same
// patterns.
namespace ExplorerScripts {

// Regular expressions, in the syntax JavaScript and QRegularExpression share.
QString OwnWaysPattern();
QString StandardWaysPattern();

bool WrittenForExplorerAlone(const QString &script);

} // namespace ExplorerScripts
