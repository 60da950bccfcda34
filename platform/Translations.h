#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

namespace Translations {

// Makes Russian the language of the texts that come from Qt itself (standard
// buttons, accessible names of its controls) and of the web engine's own
// pages and dialogs. The engine reads the language once, when it starts, so
// call this before the first web view exists. Without the translation files
// those texts stay English and the program runs on; returns whether every
// file was found.
bool InstallRussian(QCoreApplication &application,
                    const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace Translations
