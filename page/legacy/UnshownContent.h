#pragma once

class QWebEngineScript;

// The notes in place of what a page holds that the engine cannot show.
// Content of Windows courses the engine cannot show: Flash, ActiveX objects,
// pictures in WMF/EMF, VBScript, drawings Word saved only as VML, background
// sounds (<bgsound>), and videos or sounds in <embed>/<object> in a format it
// cannot play, encoded scripts, Java applets. What each kind becomes is a row
// of EmbeddedKinds, which the course check reads too; the note carries its
// kind. Where a page has one, a script of the program's own
// (page/scripts/unshown-content.js), in its own world, puts a short quiet note
// in its place saying what it is and why it is not shown, with a link that
// opens the file in the desktop's program where there is a file (see
// PageBoundary). The element itself stays in the page, hidden, so the page's
// own scripts still find it.
//
// WMF and EMF are not converted: the one library on Debian that reads them,
// libwmf, has had no release upstream for many years and a history of memory
// faults on crafted files, and a course's files come from anywhere.
namespace UnshownContent {

// For every frame of every course page, once its document is ready.
QWebEngineScript Script();

} // namespace UnshownContent
