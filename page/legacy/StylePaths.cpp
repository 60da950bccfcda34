/*
 * Builds the page script that rewrites backslashed style addresses, from the program's script
 * file.
 */
#include "StylePaths.h"

#include "PageScript.h"

using namespace Qt::StringLiterals;

namespace StylePaths {

QWebEngineScript Script()
{
    // Read once, on the first call.
    static const QString source = ScriptFile(u"style-paths.js"_s);
    return PageScript(u"talverin-style-paths"_s, QWebEngineScript::DocumentReady,
                      QWebEngineScript::ApplicationWorld, source);
}

} // namespace StylePaths
