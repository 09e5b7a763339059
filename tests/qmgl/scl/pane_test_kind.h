// A small pane kind for the pane, layout and factory tests: a size, four
// corner colours and one material with a render state (the alpha record).
// It accepts transform, size, material, vertex-colour and visibility curves
// for material 0, and counts its destructions and resource notifications.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "support/recording_allocator.h"

namespace scltest {

using qmgl::scl::CPane;

// The kind code the test kind registers under.
constexpr int32_t kTestKind = 0;

class TestPane final : public CPane {
public:
    static inline int32_t s_destroyed = 0;

    TestPane(const qmgl::scl::LayoutArena& arena, const qmgl::scl::S_PANE_BLOCK& block, bool dynamic)
        : CPane(arena, block.source, block.name, block.text, kTestKind, block.world, block.local, dynamic,
                1, nullptr)
    {
    }
    ~TestPane() override { ++s_destroyed; }

    // A pane from `arena` with count 1, self-owned, of the given size. Null
    // when the arena has no memory.
    static TestPane* Make(qmgl::scl::LayoutArena* arena, const char* name, const char* text, int16_t width,
                          int16_t height, bool dynamic)
    {
        qmgl::scl::S_PANE_BLOCK block{};
        if (!qmgl::scl::AllocatePaneBlock(arena, sizeof(TestPane), name, text, &block))
            return nullptr;
        auto* pane = new (block.object) TestPane(*arena, block, dynamic);
        pane->SetFlags(qmgl::scl::kPaneSelfOwned, true);
        pane->SetSize(width, height);
        pane->SetReferenceCount(1);
        return pane;
    }
    // Make, then PrepareStorage for `children` children and `tracks` tracks.
    static TestPane* MakeReady(qmgl::scl::LayoutArena* arena, qmgl::scl::CAllocatorHolder* holder, const char* name,
                               uint32_t children = 4, uint32_t tracks = 4, bool dynamic = true)
    {
        TestPane* pane = Make(arena, name, nullptr, 100, 50, dynamic);
        if (pane != nullptr)
            pane->PrepareStorage(children, tracks, holder);
        return pane;
    }

    static CPane* Create(qmgl::scl::CPaneFactory* factory, const char* name, const char* userString,
                         const qmgl::scl::S_PANE_CREATE_PARAMS& params, bool ownStorage)
    {
        return Make(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                    static_cast<int16_t>(params.GetHeight()), ownStorage);
    }
    static bool CopyKindData(qmgl::scl::CPaneFactory* /*factory*/, CPane* copy, const CPane& source,
                             qmgl::scl::CLayout* /*target*/, qmgl::scl::CAllocatorHolder* /*holder*/)
    {
        static_cast<TestPane*>(copy)->m_state = static_cast<const TestPane&>(source).m_state;
        return true;
    }

    // Poses as another kind (the items that draw only for their own kind).
    void SetTestKindCode(uint8_t kind) { SetKindCode(kind); }

    int32_t GetTexCoordVertexCount() const override { return 4; }
    uint32_t GetVertexColor(int32_t corner) const override { return m_colours[corner & 3]; }
    void SetVertexColor(int32_t corner, uint32_t colour) override { m_colours[corner & 3] = colour; }
    qmgl::scl::SRenderState* GetAlphaRecord(int32_t material) override
    {
        return material == 0 ? &m_state : nullptr;
    }
    bool HasAnimationTarget(int32_t target, int32_t category) const override
    {
        return target == 0 && (category <= 3 || category == 6);
    }
    void OnResourcesBound() override { ++m_boundCalls; }
    void OnResourceReplaced(void* oldSlot, void* /*newSource*/) override
    {
        ++m_replacedCalls;
        m_lastReplaced = oldSlot;
    }
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override { return 160; }
    uint64_t GetDrawRecordBytes() const override { return 24; }
    uint64_t GetCacheBytes() const override { return 8; }

    qmgl::scl::SRenderState m_state;
    uint32_t m_colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t m_boundCalls = 0;
    int32_t m_replacedCalls = 0;
    void* m_lastReplaced = nullptr;
};

// A heap that records every block, a holder over it and an arena that
// takes every object straight from the heap.
struct PaneRig {
    PaneRig()
    {
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        arena.Bind(nullptr, &heap);
    }
    ~PaneRig() { qmgl::scl::CAllocatorHolder::Drop(holder); }
    PaneRig(const PaneRig&) = delete;
    PaneRig& operator=(const PaneRig&) = delete;

    TestPane* Pane(const char* name, uint32_t children = 4, uint32_t tracks = 4)
    {
        return TestPane::MakeReady(&arena, holder, name, children, tracks);
    }

    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    qmgl::scl::LayoutArena arena;
};

// A curve that holds `value` everywhere (one key), limits +-1000; null
// when the arena has no memory.
inline qmgl::scl::CAnimationCurve* MakeConstantCurve(PaneRig& rig, float value)
{
    qmgl::scl::CAnimationCurve* curve = qmgl::scl::CAnimationCurve::Create(&rig.arena, true);
    if (curve == nullptr)
        return nullptr;
    curve->ReserveKeys(rig.holder, 1);
    qmgl::scl::S_ANIMATION_KEY key{};
    key.outValue = value;
    key.inValue = value;
    key.kind = qmgl::scl::kSegmentLinear;
    curve->Add(key);
    curve->SetEndTime(100);
    curve->SetLimits(-1000, 1000);
    return curve;
}

// Installs the test kind in its factory slot for the life of the object.
class TestKindScope {
public:
    TestKindScope()
    {
        m_previous = qmgl::scl::SetPaneKindEntry(
            kTestKind, qmgl::scl::S_PANE_KIND_ENTRY{&TestPane::Create, nullptr, &TestPane::CopyKindData});
    }
    ~TestKindScope() { qmgl::scl::SetPaneKindEntry(kTestKind, m_previous); }
    TestKindScope(const TestKindScope&) = delete;
    TestKindScope& operator=(const TestKindScope&) = delete;

private:
    qmgl::scl::S_PANE_KIND_ENTRY m_previous;
};

}  // namespace scltest
