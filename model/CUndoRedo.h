// The undo and redo stacks of one section. Undo works on whole data sets: before and after every
// edit the document stores the snapshots of the data sets the edit can touch (an UndoDataMask)
// into its temporary undo file, and pushes one record saying where they lie. An edit thus
// leaves two records, "before" under "after"; undo and redo move records in pairs.
//
// The stacks hold file positions only; the snapshots themselves are written and read by
// CMySlide::ReadWriteUndo. Invariants the document keeps: a record's start is the end of the
// record below it on the undo stack (0 for the first), so the file is a plain run of snapshots
// up to the top record's end; a record whose mask names nothing stored has start == end.
// UI thread only; the calculation never touches them.
#pragma once

#include <cstdint>
#include <deque>

// Where one stored set of snapshots lies in the undo file. An all-zero record stands for "no
// record".
struct UndoRecord {
    int32_t mask = 0;    // UndoDataMask of the snapshots in this record
    uint64_t start = 0;  // file position of the first snapshot
    uint64_t end = 0;    // file position just after the last snapshot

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
    // Pushes a stored record onto the undo stack and empties the redo stack: after a new edit
    // the undone records no longer follow from the current state (and their snapshots are about
    // to be overwritten in the file).
    void Push(const UndoRecord& record);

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
