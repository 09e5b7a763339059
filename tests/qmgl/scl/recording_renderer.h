// A layout renderer for the pane drawing tests: it records every submitted
// item and geometry builder, can refuse after a number of submissions, and
// can take snapshots (items and builders) into 16-byte aligned memory of its
// own, as the deferred renderer does in its frame arena.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "support/aligned_buffer.h"

namespace scltest {

struct Submission {
    qmgl::scl::IQuadGeometry* geometry;
    qmgl::scl::IDrawItem* item;
    bool renderSideCopy;
};

// Memory for snapshots; everything is destroyed and freed with the arena.
class SnapshotArena {
public:
    SnapshotArena() = default;
    SnapshotArena(const SnapshotArena&) = delete;
    SnapshotArena& operator=(const SnapshotArena&) = delete;
    ~SnapshotArena()
    {
        for (qmgl::scl::IDrawItem* item : m_items)
            item->~IDrawItem();
        for (qmgl::scl::IQuadGeometry* geometry : m_geometries)
            geometry->~IQuadGeometry();
    }

    qmgl::scl::IDrawItem* Snapshot(const qmgl::scl::IDrawItem& item)
    {
        qmgl::scl::IDrawItem* copy = item.WriteSnapshot(Take(item.GetSnapshotSize()));
        if (copy != nullptr)
            m_items.push_back(copy);
        return copy;
    }
    qmgl::scl::IQuadGeometry* Snapshot(const qmgl::scl::IQuadGeometry& geometry)
    {
        qmgl::scl::IQuadGeometry* copy = geometry.CreateSnapshot(Take(geometry.GetSnapshotSize()));
        m_geometries.push_back(copy);
        return copy;
    }

private:
    void* Take(uint32_t size)
    {
        EXPECT_EQ(0u, size % 16);
        m_blocks.push_back(std::make_unique<testsupport::AlignedBuffer>(size == 0 ? 16 : size, 16));
        return m_blocks.back()->data();
    }

    std::vector<std::unique_ptr<testsupport::AlignedBuffer>> m_blocks;
    std::vector<qmgl::scl::IDrawItem*> m_items;
    std::vector<qmgl::scl::IQuadGeometry*> m_geometries;
};

class RecordingRenderer final : public qmgl::scl::CLayoutRenderer {
public:
    bool AddQuad(qmgl::scl::IQuadGeometry* geometry, qmgl::scl::IDrawItem* item, bool renderSideCopy,
                 int32_t* /*maskNumber*/) override
    {
        if (refuseAfter >= 0 && static_cast<int32_t>(submissions.size()) >= refuseAfter)
            return false;
        submissions.push_back({geometry, item, renderSideCopy});
        if (deferred) {
            snapshots.push_back({geometry != nullptr ? arena.Snapshot(*geometry) : nullptr, arena.Snapshot(*item),
                                 renderSideCopy});
        }
        return true;
    }

    // Room while refuseAfter leaves it (copies always fit), or always when
    // it promises room (and then refuses the quad itself).
    bool HasRoomFor(uint32_t items, uint64_t /*copyBytes*/) const override
    {
        return promisesRoom || refuseAfter < 0 || submissions.size() + items <= static_cast<size_t>(refuseAfter);
    }
    // Regions side by side on one row, `regionsLeft` of them (-1: any
    // number; 0, the default: the renderer has no shared area).
    bool RequestTextureRegion(int32_t width, int32_t height, qmgl::scl::S_TEXT_TEXTURE_REGION* out) override
    {
        regionRequests.push_back({width, height});
        if (regionsLeft == 0)
            return false;
        if (regionsLeft > 0)
            --regionsLeft;
        out->words[0] = nextRegionX;
        out->words[1] = 0;
        nextRegionX += static_cast<uint32_t>(width) + 4;
        return true;
    }
    bool GetDrawTarget(qmgl::scl::S_DRAW_TARGET* out) const override
    {
        if (!hasTarget)
            return false;
        *out = target;
        return true;
    }

    std::vector<Submission> submissions;
    std::vector<Submission> snapshots;  // what a deferred renderer keeps
    // The current render target the panes see (none unless set).
    qmgl::scl::S_DRAW_TARGET target{};
    bool hasTarget = false;
    SnapshotArena arena;
    int32_t refuseAfter = -1;
    bool promisesRoom = false;
    bool deferred = false;
    std::vector<std::pair<int32_t, int32_t>> regionRequests;  // width, height
    int32_t regionsLeft = 0;
    uint32_t nextRegionX = 0;
};

// Every slot of `copy` answers as `live` does, by interface level.
inline void ExpectSameAnswers(const qmgl::scl::IDrawItem& live, const qmgl::scl::IDrawItem& copy)
{
    using namespace qmgl::scl;
    EXPECT_EQ(live.HasTextures(), copy.HasTextures());
    EXPECT_EQ(live.GetDrawKind(), copy.GetDrawKind());
    EXPECT_EQ(live.IsMasked(), copy.IsMasked());
    EXPECT_EQ(live.GetMaskNumber(), copy.GetMaskNumber());
    EXPECT_EQ(live.GetAlphaScale(), copy.GetAlphaScale());
    EXPECT_EQ(0, std::memcmp(live.GetWorldMatrix(), copy.GetWorldMatrix(), sizeof(Math::Matrix44)));
    EXPECT_NE(live.GetWorldMatrix(), copy.GetWorldMatrix());  // a copy, not the pane's
    const ITexturedDrawItem* a = live.AsTextured();
    const ITexturedDrawItem* b = copy.AsTextured();
    if (a == nullptr || b == nullptr)
        return;
    EXPECT_EQ(a->GetDrawOption(), b->GetDrawOption());
    SShaderParameters pa{};
    SShaderParameters pb{};
    a->GetShaderParameters(&pa);
    b->GetShaderParameters(&pb);
    EXPECT_EQ(0, std::memcmp(&pa, &pb, sizeof(pa)));
    S_NODE_RENDER_STATE ra{};
    S_NODE_RENDER_STATE rb{};
    a->GetRenderState(&ra);
    b->GetRenderState(&rb);
    EXPECT_EQ(0, std::memcmp(&ra, &rb, sizeof(ra)));
    EXPECT_EQ(a->GetTextureCount(), b->GetTextureCount());
    for (uint32_t i = 0; i < kMaxItemTextures; ++i) {
        S_DRAW_TEXTURE_REF ta{};
        S_DRAW_TEXTURE_REF tb{};
        a->GetTexture(i, &ta);
        b->GetTexture(i, &tb);
        EXPECT_EQ(ta.texture, tb.texture);
        EXPECT_EQ(ta.handle, tb.handle);
    }
    if (live.GetDrawKind() == kDrawKindQuad) {
        const auto& qa = static_cast<const IQuadDrawItem&>(live);
        const auto& qb = static_cast<const IQuadDrawItem&>(copy);
        float sa[2] = {};
        float sb[2] = {};
        qa.GetTextureScale(sa);
        qb.GetTextureScale(sb);
        EXPECT_EQ(sa[0], sb[0]);
        EXPECT_EQ(sa[1], sb[1]);
        EXPECT_EQ(qa.GetQuadFlag(), qb.GetQuadFlag());
        EXPECT_EQ(qa.GetQuadKind(), qb.GetQuadKind());
        EXPECT_EQ(qa.GetQuadExtra(), qb.GetQuadExtra());
        if (qa.GetQuadKind() == kQuadEffect) {
            S_EFFECT_VALUES ea{};
            S_EFFECT_VALUES eb{};
            static_cast<const IEffectQuadDrawItem&>(live).GetEffectValues(&ea);
            static_cast<const IEffectQuadDrawItem&>(copy).GetEffectValues(&eb);
            EXPECT_EQ(0, std::memcmp(&ea, &eb, sizeof(ea)));
        }
    } else if (live.GetDrawKind() == kDrawKindSprite) {
        const auto& sa = static_cast<const ISpriteDrawItem&>(live);
        const auto& sb = static_cast<const ISpriteDrawItem&>(copy);
        EXPECT_EQ(sa.GetSpriteMode(), sb.GetSpriteMode());
        float xa[2] = {};
        float xb[2] = {};
        sa.GetSpriteScale(xa);
        sb.GetSpriteScale(xb);
        EXPECT_EQ(xa[0], xb[0]);
        EXPECT_EQ(xa[1], xb[1]);
    }
}

}  // namespace scltest
