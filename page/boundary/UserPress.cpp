/*
 * Hands out the UserPress scripts, each read from its file once, on the first call.
 */
#include "UserPress.h"

#include "PageScript.h"

using namespace Qt::StringLiterals;

namespace UserPress {

QWebEngineScript Script()
{
    static const QString source = ScriptFile(u"user-press.js"_s);
    return PageScript(u"talverin-user-press"_s, QWebEngineScript::DocumentCreation,
                      QWebEngineScript::ApplicationWorld, source);
}

QString Finding()
{
    static const QString source = ScriptFile(u"press-finding.js"_s);
    // Bare source text, to be run on demand rather than injected.
    return source;
}

} // namespace UserPress
