/*
 * Holds the recent paths in m_paths and mirrors them to the settings store. ReadList loads the
 * stored list. Add and Remove change it and call WriteList at once, and MenuText formats one entry
 * for a menu.
 */
#include "app/CRecentFileList.h"

#include <QFileInfo>

#include "platform/SettingsStore.h"

namespace {

// Index 0 gives "File1" and index 5 gives "File6", so storage names are 1-based.
std::wstring EntryName(int index) { return L"File" + std::to_wstring(index + 1); }

}  // namespace

void CRecentFileList::ReadList() {
    m_paths.clear();
    SettingsKey key;
    if (!key.Open(kKeyPath)) return;
    for (int i = 0; i < kSize; ++i) {
        const SettingsValue v = key.Query(EntryName(i));
        if (v.type != SettingsType::String || v.text.empty()) continue;
        const QString path = QString::fromStdWString(v.text);
        if (!m_paths.contains(path)) m_paths.append(path);
    }
}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    // Removing before prepending moves a listed path to the top without a duplicate: [a, b, c]
    // with Add(b) becomes [b, a, c].
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > kSize) m_paths.removeLast();
    WriteList();
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= m_paths.size()) return;
    m_paths.removeAt(index);
    WriteList();
}

QString CRecentFileList::MenuText(int index) const {
    if (index < 0 || index >= m_paths.size()) return QString();
    QString name = QFileInfo(m_paths[index]).fileName();
    // A single '&' would mark a menu shortcut; doubled, it shows as itself, so "R&D.kvan" reads
    // unchanged.
    name.replace('&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

void CRecentFileList::WriteList() const {
    SettingsKey key;
    if (!key.Create(kKeyPath)) return;
    for (int i = 0; i < kSize; ++i) {
        // Slots past the list's end are deleted, so a shorter list leaves no stale entries behind.
        if (i < m_paths.size()) key.SetString(EntryName(i), m_paths[i].toStdWString());
        else key.DeleteValue(EntryName(i));
    }
}
