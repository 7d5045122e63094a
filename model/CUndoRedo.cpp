#include "model/CUndoRedo.h"

void CUndoRedo::Push(const UndoRecord& record) {
    m_undo.push_back(record);
    m_redo.clear();
}

UndoRecord CUndoRedo::StepUndo() {
    if (m_undo.empty()) return {};
    m_redo.push_back(m_undo.back());
    m_undo.pop_back();
    return m_undo.empty() ? UndoRecord{} : m_undo.back();
}

UndoRecord CUndoRedo::StepRedo() {
    if (m_redo.empty()) return {};
    m_undo.push_back(m_redo.back());
    m_redo.pop_back();
    return m_undo.back();
}

void CUndoRedo::Clear() {
    m_undo.clear();
    m_redo.clear();
}
