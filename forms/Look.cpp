#include "Look.h"

#include <QFont>
#include <QStringList>

void Look::InstallFontSubstitutes()
{
    // Liberation Sans keeps the Latin and Cyrillic widths close to the
    // original, so captions fit where they were designed to fit; the others
    // are fall-backs found on most desktops.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
}
