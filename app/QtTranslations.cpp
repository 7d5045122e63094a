/*
 * Loads the catalogue of Qt's own texts onto the application, and reports whether that worked.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& application, const QString& folder) {
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // It is parented to the application so it lives as long as the application; on failure it is
    // deleted here instead.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QString::fromLatin1(kQtTranslation), from) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
