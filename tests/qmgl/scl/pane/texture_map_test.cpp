#include "qmgl/scl/pane/texture_map.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "../fake_texture.h"
#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"

namespace {

using qmgl::scl::CPane;
using qmgl::scl::S_RESOURCE_VALUE;
using qmgl::scl::S_TEXCOORD;

// Records which sub-animation entries were given a frame.
class SubAnimations final : public qmgl::scl::ISubAnimationList {
public:
    uint32_t GetSubAnimationCount() const override { return 4; }
    void SelectSubAnimation(uint32_t index) override { m_selected = index; }
    void ApplySubAnimation(float /*frame*/) override { applied.push_back(m_selected); }
    std::vector<uint32_t> applied;

private:
    uint32_t m_selected = 0;
};

// A pane kind with one material whose texture maps are a map set.
class MapPane final : public CPane {
public:
    MapPane(const qmgl::scl::LayoutArena& arena, const qmgl::scl::S_PANE_BLOCK& block)
        : CPane(arena, block.source, block.name, block.text, 1, block.world, block.local, true, 1, nullptr)
    {
        qmgl::scl::InitTextureMapSet(&set, this);
        SetFlags(qmgl::scl::kPaneParameterNotify, true);
    }
    ~MapPane() override { qmgl::scl::ReleaseTextureMaps(&set); }
    static MapPane* Make(qmgl::scl::LayoutArena* arena, int16_t width, int16_t height)
    {
        qmgl::scl::S_PANE_BLOCK block{};
        if (!qmgl::scl::AllocatePaneBlock(arena, sizeof(MapPane), "map", nullptr, &block))
            return nullptr;
        auto* pane = new (block.object) MapPane(*arena, block);
        pane->SetFlags(qmgl::scl::kPaneSelfOwned, true);
        pane->SetSize(width, height);
        pane->SetReferenceCount(1);
        return pane;
    }
    qmgl::scl::CTextureSlot* GetTextureSlot(int32_t map, int32_t material) override
    {
        return material == 0 ? qmgl::scl::GetTextureSlotOf(&set, map) : nullptr;
    }
    int32_t GetTextureMapCount(int32_t material) const override { return material == 0 ? set.activeCount : 0; }
    void SetTextureMapCount(int32_t count) override { qmgl::scl::SetTextureMapCount(&set, count); }
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t /*material*/) const override
    {
        *out = qmgl::scl::GetTexCoordOf(&set, texture, vertex);
        return out;
    }
    void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t /*material*/) override
    {
        qmgl::scl::SetTexCoordOf(&set, texture, vertex, *value);
    }
    void* GetKindRecord(int32_t slot, int32_t material) override
    {
        return slot == 45 && material == 0 ? &subAnimations : nullptr;
    }
    bool HasAnimationTarget(int32_t /*target*/, int32_t /*category*/) const override { return true; }
    int32_t GetTexCoordVertexCount() const override { return 4; }
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }

    qmgl::scl::S_TEXTURE_MAP_SET set;
    SubAnimations subAnimations;
};

// A layout holding one map pane with one created map, a texture and a
// part of its left half.
struct MapRig {
    MapRig()
    {
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 4, 2, 0, 0));
        pane = MapPane::Make(layout->GetObjectAllocator(), 64, 32);
        pane->PrepareStorage(0, 8, holder);
        layout->AddPane(pane);
        pane->ReleaseReference();
        EXPECT_TRUE(qmgl::scl::CreateTextureMaps(&pane->set, 1, holder));
        const float corners[8] = {0, 0, 0.5f, 0, 0, 1, 0.5f, 1};
        part = qmgl::scl::CTexturePart::Create(&partHeap, "left", &sheet.texture, corners);
        plain = layout->BindTexture("plain", &sheet.texture, false);
        half = layout->BindTexturePart("half", part, false);
        part->ReleaseReference();  // the layout holds it
    }
    ~MapRig()
    {
        layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
    }
    S_TEXCOORD Corner(int32_t vertex) const { return pane->GetTexCoordValue(0, vertex, 0); }
    qmgl::scl::CTextureSlot* Slot() { return pane->GetTextureSlot(0, 0); }

    scltest::FakeTexture sheet{256, 128};
    testsupport::RecordingAllocator partHeap;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    qmgl::scl::CLayout* layout = nullptr;
    MapPane* pane = nullptr;
    qmgl::scl::CTexturePart* part = nullptr;
    S_RESOURCE_VALUE* plain = nullptr;
    S_RESOURCE_VALUE* half = nullptr;
};

TEST(TextureMaps, AGrowingCountCreatesNowAndActivatesOnTheNextCall)
{
    MapRig rig;
    EXPECT_EQ(rig.pane->GetTextureMapCount(0), 1);
    const int32_t live = rig.heap.LiveCount();
    rig.pane->SetTextureMapCount(3);
    EXPECT_EQ(rig.pane->set.createdCount, 3);
    EXPECT_EQ(rig.heap.LiveCount(), live + 2);
    EXPECT_EQ(rig.pane->GetTextureMapCount(0), 1);
    EXPECT_EQ(rig.pane->GetTextureSlot(2, 0), nullptr);
    rig.pane->SetTextureMapCount(3);
    EXPECT_EQ(rig.pane->GetTextureMapCount(0), 3);
    ASSERT_NE(rig.pane->GetTextureSlot(2, 0), nullptr);
    rig.pane->SetTextureMapCount(1);
    EXPECT_EQ(rig.pane->GetTextureMapCount(0), 1);

    // Before creation the count is only a wish for the next creation.
    qmgl::scl::S_TEXTURE_MAP_SET fresh;
    qmgl::scl::InitTextureMapSet(&fresh, rig.pane);
    qmgl::scl::SetTextureMapCount(&fresh, 2);
    EXPECT_EQ(fresh.createdCount, 0);
    ASSERT_TRUE(qmgl::scl::CreateTextureMaps(&fresh, 1, rig.holder));
    EXPECT_EQ(fresh.activeCount, 2);
    qmgl::scl::ReleaseTextureMaps(&fresh);
    EXPECT_EQ(rig.heap.LiveCount(), live + 2);
}

TEST(TextureMaps, APartMapsTheCornersAndAPlainTextureRestoresThem)
{
    MapRig rig;
    rig.Slot()->SetTextureHandle(rig.half, 0, 0);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 0.5f);
    EXPECT_FLOAT_EQ(rig.Corner(3).v, 1.0f);
    EXPECT_FLOAT_EQ(rig.Corner(1).u, 0.5f);
    rig.Slot()->SetTextureHandle(rig.plain, 0, 0);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 1.0f);
    EXPECT_FLOAT_EQ(rig.Corner(1).u, 1.0f);
    EXPECT_EQ(rig.Slot()->GetTextureHandle(), rig.plain);
}

TEST(TextureMaps, MappedCoordinatesAreThoseOfThePartsOwnRectangle)
{
    MapRig rig;
    struct Case {
        const char* name;
        bool part;                 // the map shows the left-half part, else the whole sheet
        S_TEXCOORD written;        // through SetMappedTexCoord on corner 1
        S_TEXCOORD stored;         // what the map then holds
    } cases[] = {
        {"part", true, {1.0f, 0.5f}, {0.5f, 0.5f}},
        {"part, inside", true, {0.5f, 0.25f}, {0.25f, 0.25f}},
        {"whole texture", false, {0.75f, 0.5f}, {0.75f, 0.5f}},
    };
    for (const Case& c : cases) {
        rig.Slot()->SetTextureHandle(c.part ? rig.half : rig.plain, 0, 0);
        // Corner 3 is stored mapped into the part (0.5, 1) and reads back as the part's own corner.
        const S_TEXCOORD corner = rig.pane->GetMappedTexCoord(0, 3, 0);
        EXPECT_FLOAT_EQ(corner.u, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(corner.v, 1.0f) << c.name;
        rig.pane->SetMappedTexCoord(0, 1, c.written, 0);
        EXPECT_FLOAT_EQ(rig.Corner(1).u, c.stored.u) << c.name;
        EXPECT_FLOAT_EQ(rig.Corner(1).v, c.stored.v) << c.name;
        const S_TEXCOORD back = rig.pane->GetMappedTexCoord(0, 1, 0);
        EXPECT_FLOAT_EQ(back.u, c.written.u) << c.name;
        EXPECT_FLOAT_EQ(back.v, c.written.v) << c.name;
        // Put corner 1 back where the layout had it.
        rig.pane->SetMappedTexCoord(0, 1, S_TEXCOORD{1.0f, 0.0f}, 0);
    }
    // A map the pane does not have reads as stored (the default) and takes nothing.
    const S_TEXCOORD none = rig.pane->GetMappedTexCoord(2, 0, 0);
    EXPECT_FLOAT_EQ(none.u, 0.0f);
}

TEST(TextureMaps, HandleByIdMinusOneClearsTheSlotAndLeavesThePart)
{
    MapRig rig;
    rig.Slot()->SetTextureHandle(rig.half, 0, 0);
    ASSERT_FLOAT_EQ(rig.Corner(3).u, 0.5f);
    rig.Slot()->SetTextureHandleById(-1, 0, 0);
    EXPECT_EQ(rig.Slot()->GetTextureHandle(), nullptr);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 1.0f);
    // By id: entry 1 is the part.
    rig.Slot()->SetTextureHandleById(1, 0, 0);
    EXPECT_EQ(rig.Slot()->GetTextureHandle(), rig.half);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 0.5f);
    // An id past the dictionary changes nothing.
    rig.Slot()->SetTextureHandleById(9, 0, 0);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 0.5f);
}

TEST(TextureMaps, NoticeNamesAreComparedWhole)
{
    MapRig rig;
    S_RESOURCE_VALUE* none = nullptr;
    int32_t id = 1;
    for (const char* name : {"", "Tex", "TextureHandleX"}) {
        SCOPED_TRACE(name);
        qmgl::scl::S_TEXTURE_HANDLE_NOTICE notice{0, 0, &none, &id};
        rig.pane->OnParameterChanged(name, &notice);
        EXPECT_FLOAT_EQ(rig.Corner(3).u, 1.0f);
    }
}

TEST(TextureMaps, RebindingAPartMovesTheCornersIntoTheNewOne)
{
    MapRig rig;
    rig.Slot()->SetTextureHandle(rig.half, 0, 0);
    const float right[8] = {0.5f, 0, 1, 0, 0.5f, 1, 1, 1};
    qmgl::scl::CTexturePart* other = qmgl::scl::CTexturePart::Create(&rig.partHeap, "right", &rig.sheet.texture, right);
    ASSERT_NE(rig.layout->BindTexturePart("half", other, true), nullptr);
    other->ReleaseReference();
    EXPECT_FLOAT_EQ(rig.Corner(0).u, 0.5f);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 1.0f);
}

TEST(TextureMaps, FitModesScaleTheQuadToThePane)
{
    MapRig rig;
    rig.Slot()->SetFit(1, 20.0f, 12.0f);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 3.2f);
    EXPECT_FLOAT_EQ(rig.Corner(3).v, 32.0f / 12.0f);
    EXPECT_FLOAT_EQ(rig.Corner(0).u, 0.0f);
    rig.Slot()->SetFit(2, 20.0f, 12.0f);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 3.0f);
    EXPECT_FLOAT_EQ(rig.Corner(3).v, 3.0f);
    rig.Slot()->SetFit(2, 0.0f, 12.0f);
    EXPECT_FLOAT_EQ(rig.Corner(3).u, 1.0f);
    // An inactive map answers the default corners.
    EXPECT_FLOAT_EQ(qmgl::scl::GetTexCoordOf(&rig.pane->set, 2, 3).u, 1.0f);
    uint8_t sampler[11];
    rig.Slot()->GetSamplerSettings(sampler);
    EXPECT_EQ(sampler[0], 0);
    EXPECT_EQ(sampler[8], 4);
}

TEST(TextureMaps, PrepareStorageWithNothingAllocatesNothingAndIsReady)
{
    scltest::PaneRig rig;
    scltest::TestPane* pane = scltest::TestPane::Make(&rig.arena, "p", nullptr, 1, 1, false);
    const int32_t live = rig.heap.LiveCount();
    ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder));
    EXPECT_EQ(rig.heap.LiveCount(), live);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneStoragePrepared, 0u);
    EXPECT_NE(pane->GetFlags() & qmgl::scl::kPaneStorageReady, 0u);
    pane->ReleaseReference();
}

// A curve from 0 to 10 over frames 0-10 bound to `property` of map 0.
void BindLine(MapRig* rig, int32_t property, float last)
{
    qmgl::scl::CAnimationCurve* curve = qmgl::scl::CAnimationCurve::Create(rig->layout->GetObjectAllocator(), true);
    curve->ReserveKeys(rig->holder, 2);
    for (float time : {0.0f, 10.0f}) {
        qmgl::scl::S_ANIMATION_KEY key{};
        key.time = time;
        key.outValue = time / 10.0f * last;
        key.inValue = key.outValue;
        key.kind = qmgl::scl::kSegmentLinear;
        curve->Add(key);
    }
    curve->SetEndTime(10.0f);
    curve->SetLimits(-100.0f, 100.0f);
    ASSERT_TRUE(rig->pane->BindCurve(property, curve, false, 0));
    curve->ReleaseReference();
}

TEST(TextureMaps, AnimationsDriveTransformsPatternsAndSubAnimations)
{
    MapRig rig;
    for (int32_t property = 36; property <= 40; ++property)
        BindLine(&rig, property, static_cast<float>(property));
    BindLine(&rig, 51, 1.0f);  // pattern 0 at frame 0, 1 at frame 10
    ASSERT_TRUE(rig.Slot()->AddPattern(rig.plain));
    qmgl::scl::S_ANIMATION_ENABLES enables = qmgl::scl::S_ANIMATION_ENABLES::All();
    enables.firstItem = 5;
    enables.lastItem = 2;
    rig.pane->ApplyAnimation(10.0f, enables);
    const qmgl::scl::S_TEXTURE_MAP* map = rig.Slot()->GetMap();
    EXPECT_FLOAT_EQ(map->translate[0], 36.0f);
    EXPECT_FLOAT_EQ(map->translate[1], 37.0f);
    EXPECT_FLOAT_EQ(map->scale[0], 38.0f);
    EXPECT_FLOAT_EQ(map->scale[1], 39.0f);
    EXPECT_FLOAT_EQ(map->rotate[2], 40.0f);
    // Pattern 1 is past the one-entry list: ignored. Pattern 0 is taken.
    EXPECT_EQ(rig.Slot()->GetTextureHandle(), nullptr);
    // The range (5, 2) runs 2 up to 5, clamped to the four entries.
    EXPECT_EQ(rig.pane->subAnimations.applied, (std::vector<uint32_t>{2, 3}));
    enables.subAnimations = false;
    rig.pane->ApplyAnimation(0.0f, enables);
    EXPECT_EQ(rig.Slot()->GetTextureHandle(), rig.plain);
    EXPECT_EQ(rig.pane->subAnimations.applied.size(), 2u);
}

}  // namespace
