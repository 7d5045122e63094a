// Qt's own texts (the file and print dialogs, the preview window, the standard buttons of message
// boxes and button boxes) in the program's language, simplified Chinese, from the translations
// installed with Qt.
#pragma once

#include <QString>

class QCoreApplication;

// The catalogue of Qt's own texts that the program loads.
inline constexpr const char* kQtTranslation = "qtbase_zh_CN";

// Installs the catalogue kQtTranslation from `folder` (empty: Qt's own translations folder) on
// `application`, which owns it. Call it before the first window, since widgets take their texts
// when they are made. False, and nothing installed, when the catalogue is missing or cannot be
// read: Qt's texts stay English and the program runs all the same.
bool InstallQtTranslations(QCoreApplication& application, const QString& folder = QString());
