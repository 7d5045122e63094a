/*
 * Implements the two record stacks: PushEdit adds an edit's before and after pair and empties
 * redo, while StepUndo and StepRedo each move one record across, so one user undo or redo calls
 * them twice.
 */
#include "model/CUndoRedo.h"

#include <algorithm>

uint64_t CUndoRedo::FreeStart() const {
    uint64_t end = 0;
    // Redo records count too, since their snapshots still lie in the file.
    for (const auto* stack : {&m_undo, &m_redo})
        for (const UndoRecord& r : *stack) end = std::max(end, r.end);
    return end;
}

void CUndoRedo::PushEdit(UndoRecord before, UndoRecord after) {
    before.role = UndoRole::Before;
    after.role = UndoRole::After;
    m_undo.push_back(before);
    m_undo.push_back(after);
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
