// The output lines of one section, oldest first; each line begins with ">>". A calculation's
// worker appends to them while the user interface shows them, so every operation takes the
// list's own lock, and none hands out a reference into the list: a reader gets a copy.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "model/PersistKit.h"

class COutputLines {
public:
    COutputLines() = default;
    COutputLines(const COutputLines&) = delete;
    COutputLines& operator=(const COutputLines&) = delete;

    void Append(const std::wstring& line);
    void Append(const MessageList& lines);
    // Every line, oldest first.
    MessageList Copy() const;
    // The lines from index `first` on (none when there are not that many): what was appended
    // since Size() returned `first`.
    MessageList Since(size_t first) const;
    size_t Size() const;
    // The newest line; empty when there is none.
    std::wstring Back() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    MessageList m_lines;
};
