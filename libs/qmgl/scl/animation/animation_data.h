// The animation record of a layout: one named animation of a package with
// its frame range, the pane groups it plays on, its event records, its
// option and sub-track bits (which track groups a binding of it enables)
// and its item range. Bindings (CAnimation and its kinds) hold counted
// references on it and play it.
//
// Storage: with own storage the name, group and event arrays grow through
// their allocator references; without it ReserveArrays takes one block for
// all three (8 bytes per group, 32 per event, then a 41-byte name).
//
// The record counts on its layout's dependents, so the layout's memory
// stays while a record lives.
//
// Thread rules: built on the loading thread, read-only while bindings play
// it; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CLayout;
class CPaneGroup;

// One track record of the record's earlier form: which group member and
// property a key list drives (kept for callers that describe animations by
// hand).
struct S_ANIMATION_TRACK_RECORD {
    int32_t group;
    int32_t property;
    int32_t target;
    int32_t keyIndex;
};

// An event of an animation: the package record's word at 0, its five words
// at 12-31, its word at 4 and its byte at 10.
struct S_ANIMATION_EVENT {
    uint32_t word0;
    uint32_t values[5];
    uint32_t word4;
    uint8_t byte10;
    uint8_t reserved[3];
};
static_assert(sizeof(S_ANIMATION_EVENT) == 32, "event records are 32 bytes in attached storage");

class CAnimationData final : public CResource {
public:
    // Option bits 0-11: the track groups a binding enables.
    static constexpr uint32_t kOptionTrackBits = 0xFFF;
    // Option bit 13: the arrays own growable blocks.
    static constexpr uint32_t kOptionOwnStorage = 1u << 13;
    // Sub-track bits 0-6: the sub-tracks of track groups 4 and 5.
    static constexpr uint32_t kSubTrackBits = 0x7F;
    // Name capacity (terminator included) of attached storage.
    static constexpr uint32_t kAttachedNameCapacity = 41;
    static constexpr int16_t kDefaultLastItem = 9999;

    // A record from `arena` (16-byte aligned, tag 40) with count 1, reset,
    // counting on `owner`'s dependents (owner may be null). Null when the
    // arena has no memory.
    static CAnimationData* Create(LayoutArena* arena, CLayout* owner, bool ownStorage);
    // A named record with own storage growing in `holder`, carrying an
    // index and an argument (the form layouts made by hand use).
    static CAnimationData* Create(LayoutArena* arena, CAllocatorHolder* holder, const char* name, int32_t index,
                                  int32_t argument);
    // Bytes one record takes from an arena, for the reader's pre-count.
    static uint64_t GetSize();
    void Destroy() override;

    // Own storage: the arrays grow in `holder`. Otherwise one block of
    // 8 x groups + 32 x events + 41 bytes from `holder`, or from the global
    // fallback holder when `holder` lacks room; with neither the arrays stay
    // without storage (later groups and events are dropped, the name stays
    // empty). False when no storage could be had.
    bool ReserveArrays(CAllocatorHolder* holder, uint32_t groupCount, uint32_t eventCount);
    // Stores the name (attached storage keeps only names of up to 40
    // characters, else the name stays as it was) and answers its length.
    uint16_t SetName(const char* name);
    // Releases the groups and empties name, groups and events; option bits
    // 0-11 set, frames 0, items 0..9999, value 1. Storage and owner stay.
    void Clear();
    // Clear, then releases the storage and the owner's dependent count;
    // own storage afterwards.
    void Reset();

    const char* GetName() const;
    uint16_t GetNameLength() const { return m_nameLength; }
    bool HasName(const char* name) const;
    CLayout* GetOwner() const { return m_owner; }

    uint16_t GetFirstFrame() const { return m_firstFrame; }
    uint16_t GetLastFrame() const { return m_lastFrame; }
    void SetFrameRange(uint16_t first, uint16_t last)
    {
        m_firstFrame = first;
        m_lastFrame = last;
    }
    uint32_t GetOptionBits() const { return m_optionBits; }
    void SetOptionBits(uint32_t bits) { m_optionBits = bits; }
    uint32_t GetSubTrackBits() const { return m_subTrackBits; }
    void SetSubTrackBits(uint32_t bits) { m_subTrackBits = bits; }
    bool HasOwnStorage() const { return (m_optionBits & kOptionOwnStorage) != 0; }
    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    int16_t GetFirstItem() const { return m_firstItem; }
    int16_t GetLastItem() const { return m_lastItem; }
    void SetItemRange(int16_t first, int16_t last)
    {
        m_firstItem = first;
        m_lastItem = last;
    }

    // Takes a count on the group; false for null or when the array cannot take it.
    bool AddGroup(CPaneGroup* group);
    uint32_t GetGroupCount() const { return m_groups.GetCount(); }
    CPaneGroup* GetGroup(uint32_t index) const { return *m_groups.At(index); }
    uint32_t GetGroupCapacity() const { return m_groups.GetCapacity(); }
    // Drops every group count and empties the list.
    void ReleaseGroups();
    bool AddEvent(const S_ANIMATION_EVENT& event) { return m_events.Add(event); }
    uint32_t GetEventCount() const { return m_events.GetCount(); }
    const S_ANIMATION_EVENT* GetEvent(uint32_t index) const { return m_events.At(index); }

    // The hand-made form's fields.
    int32_t GetIndex() const { return m_index; }
    int32_t GetArgument() const { return m_argument; }
    int32_t GetDefaultPlayMode() const { return m_playMode; }
    void SetDefaultPlayMode(int32_t mode) { m_playMode = mode; }
    // Word 0 the option bits, word 1 the sub-track bits.
    uint32_t GetFlagWord(int32_t index) const { return (index & 1) == 0 ? m_optionBits : m_subTrackBits; }
    void SetFlagWord(int32_t index, uint32_t word);
    bool AddTrack(const S_ANIMATION_TRACK_RECORD& track);
    uint32_t GetTrackCount() const { return m_tracks.GetCount(); }
    const S_ANIMATION_TRACK_RECORD* GetTrack(uint32_t index) const { return m_tracks.At(index); }

private:
    CAnimationData() = default;
    ~CAnimationData() override;
    // Frees the attached block (the groups' block beginning) through the
    // holder of the groups' allocator reference.
    void ReleaseStorage();

    prvt::S_SCL_ARRAY_EX<char> m_name;
    prvt::S_SCL_ARRAY_EX<CPaneGroup*> m_groups;  // counted
    prvt::S_SCL_ARRAY_EX<S_ANIMATION_EVENT> m_events;
    prvt::S_SCL_ARRAY_EX<S_ANIMATION_TRACK_RECORD> m_tracks;
    uint32_t m_subTrackBits = kSubTrackBits;
    LayoutArena m_arena;  // uncounted copy: the layout may go first
    bool m_hasArena = false;
    int32_t m_source = kArenaFromBlock;
    CLayout* m_owner = nullptr;  // one dependent count
    void* m_block = nullptr;     // the attached block of all three arrays
    CAllocatorHolder* m_blockHolder = nullptr;  // counted: where that block goes back
    uint16_t m_firstFrame = 0;
    uint16_t m_lastFrame = 0;
    uint32_t m_optionBits = kOptionTrackBits | kOptionOwnStorage;
    int32_t m_value = 1;
    uint16_t m_nameLength = 0;
    int16_t m_firstItem = 0;
    int16_t m_lastItem = kDefaultLastItem;
    int32_t m_index = 0;
    int32_t m_argument = 0;
    int32_t m_playMode = 0;
};

}  // namespace qmgl::scl
