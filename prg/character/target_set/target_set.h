// Game::Battle::TargetSet: a character's Finder target entries, built from
// one layout of its kind's row of the ghost target table at a time. While
// free, the character's act code may switch layouts (lock progress stays on
// the parts both layouts share); Setup moves the set onto a layout of the
// default row and fixes it there. A marker entry, independent of the
// layout, lets the Finder aim at one more point (a seized player's
// attacker). Entries come from the game arena.
//
// Owned by its character; update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "character/target_set/target_entry.h"

namespace Game::Battle {

class TargetSet {
public:
    // More entries than any layout of the table has; the list lives in the
    // set, so that building never allocates beyond the entries themselves.
    static constexpr size_t kMaxEntries = 16;

    // Builds layout 0 of the kind's row (the default row without one).
    explicit TargetSet(int32_t kind);
    ~TargetSet();
    TargetSet(const TargetSet&) = delete;
    TargetSet& operator=(const TargetSet&) = delete;

    // A layout of the default row, fixed from now on; false (nothing
    // changed) for a layout the default row does not have.
    bool Setup(int32_t layout);
    // False while fixed, for the current layout, or one the row lacks.
    bool SelectLayout(int32_t layout);

    TargetEntry* const* Begin() const { return m_entries; }
    TargetEntry* const* End() const { return m_entries + m_entryCount; }
    size_t GetEntryCount() const { return m_entryCount; }
    // Null past the count.
    TargetEntry* GetEntry(size_t index) const { return index < m_entryCount ? m_entries[index] : nullptr; }

    TargetEntry* GetMarker() const { return m_marker; }
    // A new marker on `joint` at `offset` (the old one's circles let go).
    bool SetMarker(int32_t joint, const Math::Vector4& offset);
    // The marker on the first entry's joint and offset; false without entries.
    bool SetMarkerFromFirstEntry();
    void ClearMarker();

    // Some entry of the part has a target circle at lock level 3 or more.
    bool IsPartLocked(int32_t partIndex) const;

    int32_t GetType() const { return m_kind; }
    int32_t GetLayoutIndex() const { return m_layout; }
    bool IsFixed() const { return m_fixed; }
    const GhostTargetRow* GetRow() const { return m_row; }

private:
    bool Build(int32_t layout);
    void DestroyEntries();

    int32_t m_kind;
    int32_t m_layout = 0;
    const GhostTargetRow* m_row = nullptr;
    TargetEntry* m_entries[kMaxEntries] = {};
    size_t m_entryCount = 0;
    bool m_fixed = false;
    TargetEntry* m_marker = nullptr;
    // The marker's part: always visible, facing +z.
    TargetPart m_markerPart{0, 1.0f, 180.0f, {0, 0, 0, 0}, {0, 0, 1, 0}};
};

}  // namespace Game::Battle
