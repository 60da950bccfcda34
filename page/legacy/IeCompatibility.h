#pragma once

class QWebEngineScript;

// Internet Explorer's ways, for pages written for it alone. Menus and buttons
// written for Internet Explorer 5 and 6 work as they did
// there. A script of the program's own (page/scripts/ie-compatibility.js), in
// the page's world before its scripts run, gives every page what costs a
// standard page nothing: showModalDialog (a dialog of the program, see
// ModalPageHandler) and a quiet window.external.AddFavorite. A document whose
// scripts are written for Internet Explorer alone, using attachEvent or
// document.all or testing the browser for IE with no standard way beside them
// (ExplorerScripts), also gets attachEvent and detachEvent, a document.all
// that is true in a test as it was there, tags() on its collections,
// currentStyle, a style's pixel and pos numbers, IE's name and version in
// its scripts' navigator (the platform and the requests stay this
// computer's), its <script for=... event=...> run as handlers of that
// event, and two ways of IE's layout (an inline element with a width is a
// box on its line; an absolutely placed one with no top stays on its line).
// That is what slide shows saved as web pages by the presentation program of
// IE's time need to show a slide and its bar. A page that tests for the
// standard ways first keeps taking them.
namespace IeCompatibility {

// For every frame of every course page, before its scripts.
QWebEngineScript Script();

} // namespace IeCompatibility
