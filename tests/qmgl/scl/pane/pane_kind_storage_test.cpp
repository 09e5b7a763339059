// What the textured pane kinds (picture, cylinder, mesh) keep in the storage
// their set-up takes: with package storage one block for children, tracks,
// texture layers (every window part's, and the mesh's vertex handles), with their own storage
// separate allocations; the layer record each layer answers; and the mesh's
// handle list, which only grows with storage of the pane's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/pane/window_pane.h"

namespace {

using namespace qmgl::scl;

// The animation category of texture transforms and its first property
// (layer d: 36 + 5d translate U, then V, scale U, scale V, rotation).
constexpr int32_t kTransformCategory = 4;
constexpr int32_t kFirstTransformProperty = 36;

const S_LAYOUT_VERTEX kTwoVertices[2] = {};
const int32_t kTwoIndices[2] = {0, 1};

struct PaneKindStorageKind {
    const char* name;
    std::function<CPane*(LayoutArena*, bool ownStorage)> create;
};

const PaneKindStorageKind kPaneKindStorageKinds[] = {
    {"picture",
     [](LayoutArena* arena, bool own) -> CPane* { return CPicturePane::Create(arena, "p", nullptr, 8, 8, own); }},
    {"cylinder",
     [](LayoutArena* arena, bool own) -> CPane* { return CCylinderPane::Create(arena, "c", nullptr, 8, 8, own); }},
    {"mesh",
     [](LayoutArena* arena, bool own) -> CPane* {
         return CMeshPane::Create(arena, "m", nullptr, kTwoVertices, 2, kTwoIndices, 2, own);
     }},
};

TEST(PaneKindStorage, PackageStorageIsOneBlockWithTheLayers)
{
    for (const PaneKindStorageKind& kind : kPaneKindStorageKinds) {
        for (const bool own : {false, true}) {
            scltest::PaneRig rig;
            CPane* pane = kind.create(&rig.arena, own);
            ASSERT_NE(pane, nullptr) << kind.name;
            const int32_t before = rig.heap.LiveCount();
            ASSERT_TRUE(pane->PrepareStorage(2, 3, rig.holder)) << kind.name;
            const int32_t taken = rig.heap.LiveCount() - before;
            if (own) {
                EXPECT_GT(taken, 1) << kind.name << ": own storage allocates each part alone";
            } else {
                EXPECT_EQ(taken, 1) << kind.name << ": package storage is one block";
            }
            EXPECT_EQ(pane->GetTextureMapCount(0), 1) << kind.name;
            ASSERT_NE(pane->GetTextureSlot(0, 0), nullptr) << kind.name;
            EXPECT_FALSE(pane->PrepareStorage(2, 3, rig.holder)) << kind.name << ": set up once";
            pane->ReleaseReference();
            EXPECT_EQ(rig.heap.LiveCount(), before - 1)
                << kind.name << (own ? " (own storage)" : " (package storage)") << ": the pane and all it took returned";
        }
    }
}

TEST(PaneKindStorage, RequestedLayersShareThePictureBlock)
{
    scltest::PaneRig rig;
    CPicturePane* pane = CPicturePane::Create(&rig.arena, "p", nullptr, 8, 8, false);
    ASSERT_NE(pane, nullptr);
    pane->SetTextureMapCount(3);
    const int32_t before = rig.heap.LiveCount();
    ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder));
    EXPECT_EQ(rig.heap.LiveCount(), before + 1);
    EXPECT_EQ(pane->GetTextureMapCount(0), 3);
    for (int32_t layer = 0; layer < 3; ++layer)
        EXPECT_NE(pane->GetTextureSlot(layer, 0), nullptr) << layer;
    pane->ReleaseReference();
}

TEST(PaneKindStorage, AllWindowPartLayersShareTheWindowBlock)
{
    for (const bool own : {false, true}) {
        scltest::PaneRig rig;
        CWindowPane* pane = CWindowPane::Create(&rig.arena, "w", nullptr, 100, 60, own);
        ASSERT_NE(pane, nullptr);
        pane->SetPartLayerCount(1, 2);
        pane->SetPartLayerCount(5, 3);
        pane->SetPartLayerCount(9, 1);
        const int32_t before = rig.heap.LiveCount();
        ASSERT_TRUE(pane->PrepareStorage(1, 1, rig.holder));
        if (own) {
            EXPECT_GE(rig.heap.LiveCount() - before, 6) << "own storage: one allocation per layer";
        } else {
            EXPECT_EQ(rig.heap.LiveCount() - before, 1) << "package storage: one block";
        }
        const int32_t counts[10] = {0, 2, 0, 0, 0, 3, 0, 0, 0, 1};
        std::vector<const float*> records;
        for (int32_t material = 0; material < 10; ++material) {
            EXPECT_EQ(pane->GetTextureMapCount(material), counts[material]) << material;
            for (int32_t layer = 0; layer < 3; ++layer) {
                const float* record = pane->GetTextureTransform(layer, material);
                EXPECT_EQ(record != nullptr, layer < counts[material]) << material << " layer " << layer;
                if (record != nullptr) {
                    EXPECT_EQ(record[8], 1.0f) << "scale U of a fresh layer";
                    records.push_back(record);
                }
            }
        }
        for (size_t i = 0; i < records.size(); ++i)
            for (size_t j = i + 1; j < records.size(); ++j)
                EXPECT_NE(records[i], records[j]) << "every layer its own record";
        pane->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), before - 1) << (own ? "own storage" : "package storage");
    }
}

TEST(PaneKindStorage, TheLayerRecordHoldsWhatTheTransformCurvesWrite)
{
    for (const PaneKindStorageKind& kind : kPaneKindStorageKinds) {
        scltest::PaneRig rig;
        CPane* pane = kind.create(&rig.arena, false);
        ASSERT_NE(pane, nullptr) << kind.name;
        EXPECT_EQ(pane->GetTextureTransform(0, 0), nullptr) << kind.name << ": no layer before set-up";
        ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder)) << kind.name;
        float* record = pane->GetTextureTransform(0, 0);
        ASSERT_NE(record, nullptr) << kind.name;
        EXPECT_EQ(pane->GetTextureTransform(1, 0), nullptr) << kind.name << ": one layer";
        // Defaults: translate (0, 0), rotation 0, scale (1, 1).
        EXPECT_EQ((std::vector<float>{record[0], record[1], record[6], record[8], record[9]}),
                  (std::vector<float>{0, 0, 0, 1, 1}))
            << kind.name;
        const float values[5] = {0.25f, -0.5f, 2.0f, 3.0f, 90.0f};  // tu, tv, su, sv, rotation
        for (int32_t k = 0; k < 5; ++k)
            pane->ApplyAnimatedValue(0, kTransformCategory, kFirstTransformProperty + k, values[k]);
        EXPECT_EQ((std::vector<float>{record[0], record[1], record[8], record[9], record[6]}),
                  (std::vector<float>{0.25f, -0.5f, 2.0f, 3.0f, 90.0f}))
            << kind.name << ": translation first and second, rotation seventh, scale ninth and tenth";
        pane->ReleaseReference();
    }
}

TEST(PaneKindStorage, MeshHandlesGrowOnlyInStorageOfTheirOwn)
{
    struct Case {
        const char* name;
        bool own;
        bool prepared;
        uint32_t handles;  // of three selections
    } cases[] = {
        {"package storage: one handle per vertex", false, true, 2},
        {"package storage not set up: none", false, false, 0},
        {"own storage grows", true, true, 3},
    };
    for (const Case& c : cases) {
        scltest::PaneRig rig;
        CMeshPane* pane = CMeshPane::Create(&rig.arena, "m", nullptr, kTwoVertices, 2, kTwoIndices, 2, c.own);
        ASSERT_NE(pane, nullptr) << c.name;
        if (c.prepared) {
            ASSERT_TRUE(pane->PrepareStorage(0, 0, rig.holder)) << c.name;
        }
        CMeshVertexAnimator* animator = pane->GetVertexAnimator();
        uint32_t made = 0;
        for (const int32_t vertex : {0, 1, 0})
            made += animator->SelectVertex(vertex) ? 1u : 0u;
        EXPECT_EQ(made, c.handles) << c.name;
        EXPECT_EQ(animator->GetHandleCount(), c.handles) << c.name;
        if (c.handles == 2) {
            // The refused selection leaves the current handle where it was.
            ASSERT_NE(animator->GetCurrent(), nullptr);
            EXPECT_EQ(animator->GetCurrent()->GetVertexIndex(), 1) << c.name;
            const int32_t live = rig.heap.LiveCount();
            EXPECT_FALSE(animator->SelectVertex(1)) << c.name;
            EXPECT_EQ(rig.heap.LiveCount(), live) << c.name << ": a full list allocates no handle";
        }
        pane->ReleaseReference();
    }
}

}  // namespace
