#pragma once

class QWebEngineScript;

// Text in Windows' symbol fonts, as the characters those fonts drew. Text a
// course set in Symbol, Wingdings, Wingdings 2 or 3 or Webdings shows
// the characters those fonts drew on the author's computer, not the letters
// they were typed as: the page's text itself changes, so the screen reader,
// copying and find in page get α, ≤, → and ✔ too. A script of the program's own
// (page/scripts/symbol-text.js), in its own world, rewrites the text nodes
// whose font is one of them, by CSS, <font face> or Word's
// mso-symbol-font-family; pages without any cost one look at their styles.
namespace SymbolText {

// For every frame of every course page, once its document is ready.
QWebEngineScript Script();

} // namespace SymbolText
