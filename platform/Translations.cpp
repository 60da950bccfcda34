#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool Translations::InstallRussian(QCoreApplication &application, const QString &folder)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The engine takes its interface language (its --lang switch) from the
    // default locale, not from the translators.
    QLocale::setDefault(russian);
    bool allFound = true;
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(russian, catalogue, QStringLiteral("_"), folder)) {
            application.installTranslator(translator);
        } else {
            allFound = false;
            delete translator;
        }
    }
    return allFound;
}
