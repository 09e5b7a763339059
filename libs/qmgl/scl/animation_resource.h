// An animation resource: what one named layout animation plays (its full
// frame range, its default play mode, the pane groups it animates and its
// track records). Instances (CAnimation) play it. This is the part the
// layout itself needs; the package reader fills the rest.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/layout_arena.h"
#include "qmgl/scl/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CPaneGroup;

// One track record: which group member and property a key list drives.
struct S_ANIMATION_TRACK_RECORD {
    int32_t group;
    int32_t property;
    int32_t target;
    int32_t keyIndex;
};

class CAnimationResource final : public CResource {
public:
    static constexpr uint32_t kNameSize = 64;

    // From `owner` (16-byte aligned, zero-filled), arrays growing in
    // `holder`, named (at most 63 characters kept), count 1. Null when the
    // owner has no memory.
    static CAnimationResource* Create(LayoutArena* owner, CAllocatorHolder* holder, const char* name, int32_t index,
                                      int32_t argument);
    void Destroy() override;

    const char* GetName() const { return m_name; }
    bool HasName(const char* name) const;
    int32_t GetIndex() const { return m_index; }
    int32_t GetArgument() const { return m_argument; }
    uint16_t GetFirstFrame() const { return m_firstFrame; }
    uint16_t GetLastFrame() const { return m_lastFrame; }
    void SetFrameRange(uint16_t first, uint16_t last)
    {
        m_firstFrame = first;
        m_lastFrame = last;
    }
    int32_t GetDefaultPlayMode() const { return m_playMode; }
    void SetDefaultPlayMode(int32_t mode) { m_playMode = mode; }
    uint32_t GetFlagWord(int32_t index) const { return m_flagWords[index & 1]; }
    void SetFlagWord(int32_t index, uint32_t word) { m_flagWords[index & 1] = word; }

    // Takes a count on the group; false when the array cannot take it.
    bool AddGroup(CPaneGroup* group);
    uint32_t GetGroupCount() const { return m_groups.GetCount(); }
    CPaneGroup* GetGroup(uint32_t index) const { return *m_groups.At(index); }
    // Drops every group count and empties the list.
    void ReleaseGroups();
    bool AddTrack(const S_ANIMATION_TRACK_RECORD& track) { return m_tracks.Add(track); }
    uint32_t GetTrackCount() const { return m_tracks.GetCount(); }
    const S_ANIMATION_TRACK_RECORD* GetTrack(uint32_t index) const { return m_tracks.At(index); }

private:
    CAnimationResource() = default;
    ~CAnimationResource() override;

    LayoutArena m_owner;  // uncounted copy: the layout may go first
    int32_t m_ownerMode = 0;
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    int32_t m_argument = 0;
    uint16_t m_firstFrame = 0;
    uint16_t m_lastFrame = 0;
    int32_t m_playMode = 0;
    uint32_t m_flagWords[2] = {};
    prvt::S_SCL_ARRAY_EX<CPaneGroup*> m_groups;  // counted
    prvt::S_SCL_ARRAY_EX<S_ANIMATION_TRACK_RECORD> m_tracks;
};

}  // namespace qmgl::scl
