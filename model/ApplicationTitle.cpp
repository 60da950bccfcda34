#include "ApplicationTitle.h"

QString ApplicationTitle(QStringView executableFileName)
{
    const qsizetype dot = executableFileName.indexOf(u'.');
    const QStringView name = dot < 0 ? executableFileName : executableFileName.first(dot);
    if (name.isEmpty())
        return {};
    // A surrogate pair is one character; it must not be split.
    const qsizetype firstLength = name.first().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.first(firstLength).toString() + name.sliced(firstLength).toString().toLower();
}
