#pragma once

class QWebEngineScript;

// Backslashes in the style addresses of Windows courses, mended in the page.
// Style sheets of Windows courses write addresses with backslashes,
// url(images\pic.gif), which Internet Explorer read as a path. CSS reads a
// backslash as an escape and asks for "imagespic.gif" before any address is
// seen, so a script of the program's own (page/scripts/style-paths.js), in its
// own world, reads the page's styles as they were written (<style>, style
// attributes and the course's style sheet files) and puts back the same rules
// with slashes where a backslash stood in an address.
namespace StylePaths {

// For every frame of every course page, once its document is ready.
QWebEngineScript Script();

} // namespace StylePaths
