// Animation bindings: an animation record (CAnimationData) bound to what it
// moves. A binding is an animation instance (CAnimation: frame, play mode,
// range) whose Apply writes its frame into one pane (CPaneAnimation), the
// panes of one group (CGroupAnimation) or the panes of a list of groups
// (CMultiGroupAnimation). Groups are walked at every Apply, so panes added
// to or removed from a group later are followed.
//
// Which track groups a binding writes is fixed at creation from the record's
// option and sub-track bits (ComputeTrackEnableBits); its item range is the
// record's, negative values raised to 0.
//
// Apply does nothing unless the frame changed since the last Apply. It
// clamps the frame to the range (the last frame tested first) unless the
// frame was set without holding it, and clears both marks afterwards.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CAnimationData;
class CLayout;
class CPane;
class CPaneGroup;

enum AnimationBindingKind : int32_t {
    kBindingPane = 0,
    kBindingGroup = 1,
    kBindingMultiGroup = 2,
};

class CAnimationBinding : public CAnimation {
public:
    // Track-enable state bits, in the order CPane::ApplyAnimation takes them.
    static constexpr uint32_t kEnableTransform = 0x80;
    static constexpr uint32_t kEnableItems = 0x80000;
    static constexpr uint32_t kEnableMask = 0xFFFF80;

    // The seventeen enable bits of a record's option and sub-track bits.
    static uint32_t ComputeTrackEnableBits(uint32_t optionBits, uint32_t subTrackBits);
    // The enables Apply hands to each pane.
    S_ANIMATION_ENABLES GetEnables() const;

    void Apply() override;
    // Drops the target references; items 0..9999 again.
    virtual void ReleaseTargets() = 0;
    int16_t GetFirstItem() const { return m_firstItem; }
    int16_t GetLastItem() const { return m_lastItem; }

protected:
    CAnimationBinding(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder, int32_t kind,
                      CAnimationData* record);
    // ApplyAnimation on every target pane.
    virtual void ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables) = 0;
    void ResetItems();

private:
    int16_t m_firstItem = 0;
    int16_t m_lastItem = 9999;
};

class CPaneAnimation final : public CAnimationBinding {
public:
    // From `allocator` (tag 40) with count 1; null when it has no memory.
    static CPaneAnimation* Create(LayoutArena* allocator, CAllocatorHolder* holder, CAnimationData* record,
                                  CPane* pane);
    ~CPaneAnimation() override;
    void ReleaseTargets() override;
    CPane* GetPane() const { return m_pane; }

    // Builds the binding in memory the caller owns (count 0).
    CPaneAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder, CAnimationData* record,
                   CPane* pane);

private:
    void ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables) override;

    CPane* m_pane = nullptr;  // counted
};

class CGroupAnimation final : public CAnimationBinding {
public:
    static CGroupAnimation* Create(LayoutArena* allocator, CAllocatorHolder* holder, CAnimationData* record,
                                   CPaneGroup* group);
    ~CGroupAnimation() override;
    void ReleaseTargets() override;
    CPaneGroup* GetGroup() const { return m_group; }

    CGroupAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder, CAnimationData* record,
                    CPaneGroup* group);

private:
    void ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables) override;

    CPaneGroup* m_group = nullptr;  // counted
};

class CMultiGroupAnimation final : public CAnimationBinding {
public:
    // The record's own groups, in its order.
    static CMultiGroupAnimation* CreateFromRecord(LayoutArena* allocator, CAllocatorHolder* holder,
                                                  CAnimationData* record);
    // The groups of `layout` named by `names`, in that order; names that
    // name no group are skipped, and a count of 0 or less adds nothing.
    static CMultiGroupAnimation* CreateFromNames(LayoutArena* allocator, CAllocatorHolder* holder,
                                                 CAnimationData* record, const CLayout* layout,
                                                 const char* const* names, int32_t count);
    ~CMultiGroupAnimation() override;
    void ReleaseTargets() override;
    uint32_t GetGroupCount() const { return m_groups.GetCount(); }
    CPaneGroup* GetGroup(uint32_t index) const { return *m_groups.At(index); }

    CMultiGroupAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder,
                         CAnimationData* record);

private:
    static CMultiGroupAnimation* Allocate(LayoutArena* allocator, CAllocatorHolder* holder, CAnimationData* record);
    void ApplyToTargets(float frame, const S_ANIMATION_ENABLES& enables) override;
    bool AddGroup(CPaneGroup* group);

    prvt::S_SCL_ARRAY_EX<CPaneGroup*> m_groups;  // counted
};

// How a layout creates bindings: its arena and a counted holder.
struct S_ANIMATION_BINDING_FACTORY {
    LayoutArena* arena = nullptr;
    CAllocatorHolder* holder = nullptr;  // counted

    void Init(LayoutArena* newArena, CAllocatorHolder* newHolder);
    void Release();
    CAnimation* CreatePaneBinding(CAnimationData* record, CPane* pane) const;
    CAnimation* CreateGroupBinding(CAnimationData* record, CPaneGroup* group) const;
    CAnimation* CreateMultiGroupBindingFromRecord(CAnimationData* record) const;
    CAnimation* CreateMultiGroupBindingFromNames(CAnimationData* record, const CLayout* layout,
                                                 const char* const* names, int32_t count) const;
};

}  // namespace qmgl::scl
