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

bool WrittenForExplorerAlone(const QString &script)
{
    static const QRegularExpression own(OwnWaysPattern());
    static const QRegularExpression standard(StandardWaysPattern());
    return script.contains(own) && !script.contains(standard);
}

} // namespace ExplorerScripts
