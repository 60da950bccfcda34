#include "IeCompatibility.h"

#include "PageScript.h"

#include "ExplorerScripts.h"
#include "ModalPageScheme.h"

using namespace Qt::StringLiterals;

namespace IeCompatibility {

namespace {

QString jsString(const QString &text)
{
    QString quoted = u"'"_s;
    for (QChar c : text) {
        if (c == u'\\' || c == u'\'')
            quoted += u'\\';
        if (c.unicode() < 0x20)
            quoted += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            quoted += c;
    }
    return quoted + u'\'';
}

} // namespace

QWebEngineScript Script()
{
    static const QString source = ScriptFile(u"ie-compatibility.js"_s) + u'('
        + jsString(QString::fromLatin1(ModalPageScheme::Name())) + u", "_s
        + jsString(ExplorerScripts::OwnWaysPattern()) + u", "_s
        + jsString(ExplorerScripts::StandardWaysPattern()) + u')';
    return PageScript(u"talverin-ie-compatibility"_s, QWebEngineScript::DocumentCreation,
                      QWebEngineScript::MainWorld, source);
}

} // namespace IeCompatibility
