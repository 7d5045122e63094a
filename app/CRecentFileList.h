// The recently used documents, newest first, at most six, kept in the per-user settings under
// "Software\Veltrasoft\Korvane\Recent File List" as the strings File1 (newest) to File6. The list
// is written at every change, so a program that ends abruptly keeps it.
#pragma once

#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    static constexpr int kSize = 6;
    static constexpr const wchar_t* kKeyPath = L"Software\\Veltrasoft\\Korvane\\Recent File List";

    // Reads the stored list: File1..File6 in order; empty, missing or non-string values and
    // repeats are skipped.
    void ReadList();
    // `path` becomes the newest entry (moved up when already listed); the oldest drops out beyond
    // six. Empty paths are ignored.
    void Add(const QString& path);
    // Removes entry `index` (0 newest); nothing for an index outside the list.
    void Remove(int index);

    const QStringList& Paths() const { return m_paths; }
    int Count() const { return static_cast<int>(m_paths.size()); }
    // The menu text of entry `index`: "&1 name.kvan" (the number is the key that opens it).
    QString MenuText(int index) const;

private:
    void WriteList() const;

    QStringList m_paths;  // newest first
};
