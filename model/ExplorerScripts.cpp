/*
 * Keeps each pattern as a raw string literal, so the same text can go to the page's script and be
 * compiled here. WrittenForExplorerAlone then decides by these patterns whether a script was
 * written for Internet Explorer alone.
 */
#include "ExplorerScripts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ExplorerScripts {

QString OwnWaysPattern()
{
    return uR"(\battachEvent\b|\bdocument\s*\.\s*all\b)"_s;
}

// document.layers is Netscape 4's branch: a script with one has more than one.
QString StandardWaysPattern()
{
    return uR"(\baddEventListener\b|\bgetElementById\b|\bquerySelector|\bdocument\s*\.\s*layers\b)"_s;
}

QString BrowserTestPattern()
{
    // The lazy [\s\S]{0,400}? lets the IE name follow the navigator property by up to 400
    // characters, across line breaks.
    return uR"(\bnavigator\s*\.\s*(?:appVersion|userAgent|appName)\b[\s\S]{0,400}?(?:MSIE|Microsoft Internet Explorer))"_s;
}

QString OtherBrowsersPattern()
{
    return uR"(\bdocument\s*\.\s*(?:images|forms|anchors|links|getElementsByTagName)\b)"_s;
}

QString OwnLanguagePattern()
{
    return uR"(^\s*(?:text/)?jscript\s*$)"_s;
}

QString OwnEventsPattern()
{
    return uR"(\battachEvent\b)"_s;
}

QString OtherEventsPattern()
{
    return uR"(\baddEventListener\b)"_s;
}

bool WrittenForExplorerAlone(const QString &script, const QString &language)
{
    // The patterns are static locals, so each is compiled once on the first call, and C++ makes
    // that first construction thread-safe.
    static const QRegularExpression own(OwnWaysPattern());
    static const QRegularExpression standard(StandardWaysPattern());
    static const QRegularExpression test(BrowserTestPattern());
    static const QRegularExpression ownLanguage(OwnLanguagePattern(),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression otherEvents(OtherEventsPattern());
    static const QRegularExpression attach(OwnEventsPattern());
    // This test comes before the standard check below. For example, language "JScript" with
    // attachEvent and getElementById, and no addEventListener, returns true here, though the check
    // below would return false.
    if (language.contains(ownLanguage) && script.contains(attach) && !script.contains(otherEvents))
        return true;
    static const QRegularExpression others(OtherBrowsersPattern());
    if (script.contains(standard))
        return false;
    // Otherwise, attachEvent or document.all decides, or else a browser test for IE with no
    // document.images, forms and the like beside it.
    return script.contains(own) || (script.contains(test) && !script.contains(others));
}

} // namespace ExplorerScripts
