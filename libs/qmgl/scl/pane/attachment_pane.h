// The attachment pane (kind 4): an invisible node of the pane tree with a
// transform, a visibility bit and children, which also offers the pane's
// world matrix as a model attachment, so that a model or an effect of the
// 3D side can follow it on screen. It draws nothing and has no render
// state; only transform and visibility curves apply to it.
//
// The attachment answers from the pane's current world matrix, whether the
// pane is shown or hidden. Nothing tracks who uses it: detach what hangs on
// it before the layout is released.
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_model_attachment.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CAttachmentPane final : public CPane {
public:
    static constexpr uint8_t kKind = 4;

    // A pane from `arena` with count 1, self-owned, of `width` x `height`;
    // ownStorage sets kPaneDynamicStorage. Null when the arena has no memory.
    static CAttachmentPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                   int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // Nothing of its own to copy: the attachment follows the copy's matrix.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    // DrawTree and Draw stay the base's: the children are not visited.
    IModelAttachment* GetModelAttachment() override { return &m_attachment; }
    int32_t GetTexCoordVertexCount() const override { return 0; }
    // Track groups 0 (transform) and 6 (visibility).
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }

private:
    CAttachmentPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    CPaneModelAttachment m_attachment;
};

}  // namespace qmgl::scl
