#pragma once

#include <QString>

// Scripts written for Internet Explorer alone: they use its own ways
// (attachEvent, document.all) or test the browser for it, and none of the
// standard ways beside them. The viewer gives such a page IE's ways back; a
// page that has a standard branch keeps taking it. The page's script and the
// course check read the same patterns.
namespace ExplorerScripts {

// Regular expressions, in the syntax JavaScript and QRegularExpression share.
QString OwnWaysPattern();
QString StandardWaysPattern();
// A test of the browser's name for Internet Explorer's: the main page of a
// slide show saved as a web page sends every other browser to a page that
// says it was made for Internet Explorer.
QString BrowserTestPattern();
// What a script that tests the browser does for the others where it has a
// way for them: the images and forms every browser of the time had. A test
// for IE beside one is a branch, not a refusal.
QString OtherBrowsersPattern();
// The language IE gave its JavaScript in <script language=...> (or as the
// type text/jscript); its scripts
// use attachEvent whatever else they use, as no other browser ran them.
QString OwnLanguagePattern();
// IE's way to hand an element a handler, and the standard one: a script in
// IE's own language with the first and not the second was written for IE.
QString OwnEventsPattern();
QString OtherEventsPattern();

// language is the script's language attribute, where it has one.
bool WrittenForExplorerAlone(const QString &script, const QString &language = {});

} // namespace ExplorerScripts
