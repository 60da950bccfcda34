/*
 * Builds the Internet Explorer compatibility script once: the file's source, called with the modal
 * scheme's name as a quoted JavaScript string and the ExplorerScripts patterns as one JSON object.
 */
#include "IeCompatibility.h"

#include "PageScript.h"

#include "ExplorerScripts.h"
#include "ModalPageScheme.h"

#include <QJsonDocument>
#include <QJsonObject>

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

// Compact JSON is itself a valid script expression, so it goes in as the call's second argument
// unchanged.
QString patternsJson()
{
    QJsonObject patterns;
    patterns.insert("own"_L1, ExplorerScripts::OwnWaysPattern());
    patterns.insert("standard"_L1, ExplorerScripts::StandardWaysPattern());
    patterns.insert("browserTest"_L1, ExplorerScripts::BrowserTestPattern());
    patterns.insert("otherBrowsers"_L1, ExplorerScripts::OtherBrowsersPattern());
    patterns.insert("ownLanguage"_L1, ExplorerScripts::OwnLanguagePattern());
    patterns.insert("ownEvents"_L1, ExplorerScripts::OwnEventsPattern());
    patterns.insert("otherEvents"_L1, ExplorerScripts::OtherEventsPattern());
    return QString::fromUtf8(QJsonDocument(patterns).toJson(QJsonDocument::Compact));
}

} // namespace

QWebEngineScript Script()
{
    static const QString source = ScriptFile(u"ie-compatibility.js"_s) + u'('
        + jsString(QString::fromLatin1(ModalPageScheme::Name())) + u", "_s + patternsJson() + u')';
    return PageScript(u"talverin-ie-compatibility"_s, QWebEngineScript::DocumentCreation,
                      QWebEngineScript::MainWorld, source);
}

} // namespace IeCompatibility
