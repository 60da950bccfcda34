#pragma once

class QWebEngineScript;

// Internet Explorer's ways, for pages written for it alone. Menus and buttons
// written for Internet Explorer 5 and 6 work as they did
// there. A script of the program's own (page/scripts/ie-compatibility.js), in
// the page's world before its scripts run, gives every page what costs a
// standard page nothing: showModalDialog (a dialog of the program, see
// ModalPageHandler) and a quiet window.external.AddFavorite. A document whose
// scripts are written for Internet Explorer alone, using attachEvent or
// document.all with no standard way beside them, also gets attachEvent and
// detachEvent, a document.all that is true in a test as it was there, and
// currentStyle. A page that tests for the standard ways first keeps taking
// them.
namespace IeCompatibility {

// For every frame of every course page, before its scripts.
QWebEngineScript Script();

} // namespace IeCompatibility
