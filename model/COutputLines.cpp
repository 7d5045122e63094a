/*
 * Guards one list of wide strings with m_mutex, held for each whole call, and returns copies. A
 * reader can note Size() and later ask Since() for only the lines a worker appended in between.
 */
#include "model/COutputLines.h"

void COutputLines::Append(const std::wstring& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
}

void COutputLines::Append(const MessageList& lines) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
}

MessageList COutputLines::Copy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

MessageList COutputLines::Since(size_t first) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A stale count, as after Clear(), gives an empty list instead of an iterator past the end.
    if (first >= m_lines.size()) return {};
    return MessageList(m_lines.begin() + static_cast<std::ptrdiff_t>(first), m_lines.end());
}

size_t COutputLines::Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

std::wstring COutputLines::Back() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.empty() ? std::wstring() : m_lines.back();
}

void COutputLines::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
