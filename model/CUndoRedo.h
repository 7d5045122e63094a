// The undo and redo stacks of one section. Undo works on whole data sets: around every edit the
// document stores the snapshots of the data sets the edit can touch (an UndoDataMask) into its
// temporary undo file, before and after the change, and pushes the two records saying where
// they lie as one pair, each with its role stated: "before" under "after". Undo and redo move
// records in pairs.
//
// The stacks hold file positions only; the snapshots themselves are written and read by
// CMySlide::ReadWriteUndo. A record whose mask names nothing stored has start == end. Records
// lie in the file in the order they were pushed; the snapshots of undone records stay where
// they are until the next edit has succeeded, so that an edit that fails keeps the redo stack.
// UI thread only; the calculation never touches them.
#pragma once

#include <cstdint>
#include <deque>

// Which snapshot of its edit a record holds.
enum class UndoRole : int32_t {
    None = 0,    // no record
    Before = 1,  // the data sets as they were before the change
    After = 2,   // the data sets as the change left them
};

// Where one stored set of snapshots lies in the undo file. An all-zero record stands for "no
// record".
struct UndoRecord {
    int32_t mask = 0;    // UndoDataMask of the snapshots in this record
    uint64_t start = 0;  // file position of the first snapshot
    uint64_t end = 0;    // file position just after the last snapshot
    UndoRole role = UndoRole::None;
    // The edit left the results valid (it changed input the results were not calculated from):
    // loading this record leaves them valid as well.
    bool keepResults = false;

    bool operator==(const UndoRecord&) const = default;
};

class CUndoRedo {
public:
    CUndoRedo() = default;
    CUndoRedo(const CUndoRedo&) = default;
    CUndoRedo& operator=(const CUndoRedo&) = default;
    virtual ~CUndoRedo() = default;  // both stacks go with it

    // Where the next record's snapshots begin: the end of the undo stack's top, 0 when empty.
    uint64_t NextStart() const { return m_undo.empty() ? 0 : m_undo.back().end; }
    // The end of the furthest record either stack holds: a snapshot stored from here on
    // overwrites none of them.
    uint64_t FreeStart() const;
    // Pushes one edit's records onto the undo stack, `before` under `after`, with their roles
    // set, and empties the redo stack: after a new edit the undone records no longer follow
    // from the current state.
    void PushEdit(UndoRecord before, UndoRecord after);

    // Moves the undo stack's top onto the redo stack and returns the undo stack's new top, the
    // all-zero record when it is now empty or was empty before (then nothing moves). Called
    // twice by an undo: the second result is the "before" record of the edit being undone.
    UndoRecord StepUndo();
    // Moves the redo stack's top onto the undo stack and returns it, the all-zero record when the
    // redo stack was empty. Called twice by a redo: the second result is the "after" record.
    UndoRecord StepRedo();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Empties both stacks (a successful save ends the history).
    void Clear();

    const std::deque<UndoRecord>& UndoStack() const { return m_undo; }  // top = back
    const std::deque<UndoRecord>& RedoStack() const { return m_redo; }  // top = back

private:
    std::deque<UndoRecord> m_undo;
    std::deque<UndoRecord> m_redo;
};
