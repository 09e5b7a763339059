// The null pane (kind 0): a node of the pane tree that draws nothing and
// carries a transform, a visibility bit and children (a group or an anchor
// of a layout). It keeps the one render-state record every drawable kind
// has, so that alpha curves and the alpha inherited down the tree work on it.
//
// Like every kind it lives in one block from the layout's arena: the pane,
// its two matrices, its name and its user string (see pane_block.h).
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CNullPane final : public CPane {
public:
    // A pane from `arena` with count 1, self-owned, of `width` x `height`;
    // ownStorage sets kPaneDynamicStorage. Null when the arena has no memory.
    static CNullPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage);
    // The kind-table creator: Create from the factory's arena.
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // Copies the render state onto a duplicate.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    // Bytes of the block Create takes, for the reader's pre-count.
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    // Draws itself (which never stops the walk), then each child; stops at
    // and answers false for the first child that answers false.
    bool DrawTree(CLayoutRenderer* context, bool flag) override;
    // The render state of material 0; null for any other material.
    SRenderState* GetRenderState(int32_t material) { return GetAlphaRecord(material); }
    const SRenderState* GetRenderState(int32_t material) const { return material == 0 ? &m_renderState : nullptr; }
    SRenderState* GetAlphaRecord(int32_t material) override { return material == 0 ? &m_renderState : nullptr; }
    int32_t GetTexCoordVertexCount() const override { return kCornerCount; }
    // Track groups 0 (transform), 1 (size), 2 (alpha and colours) and 6 (visibility).
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }

private:
    static constexpr int32_t kCornerCount = 4;

    CNullPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    SRenderState m_renderState;
};

}  // namespace qmgl::scl
