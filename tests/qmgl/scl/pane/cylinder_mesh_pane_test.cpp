// Cylinder panes (kind 7) and mesh panes (kind 8): shape and corner count,
// texture coordinates, accepted curves, the mesh record checks, the vertex
// animator and the three vertex copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "../recording_renderer.h"
#include "support/scl/layout_geometry_sink.h"

namespace {

using namespace qmgl::scl;
using scltest::RecordingRenderer;

TEST(CylinderPane, DefaultShapeCountsAndCurves)
{
    scltest::PaneRig rig;
    CCylinderPane* pane = CCylinderPane::Create(&rig.arena, "tube", nullptr, 40, 60, true);
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(pane->PrepareStorage(0, 2, rig.holder));
    EXPECT_EQ(306, pane->GetTexCoordVertexCount());  // 16 x 19 + 2
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(pane->GetGeometry()->Build(sink.Writer()));
    EXPECT_EQ(289, sink.Command().vertexCount);       // 17 x 17
    EXPECT_EQ(306u, sink.VerticesUsed());
    EXPECT_EQ(20.0f, sink.Vertex(0).x);
    EXPECT_EQ(30.0f, sink.Vertex(0).y);

    // More rings than the classic count reserves: the corner count follows the larger reserve.
    *pane->GetShape() = {1, 10};
    EXPECT_EQ(22, pane->GetTexCoordVertexCount());
    *pane->GetShape() = {0, 10};
    EXPECT_EQ(0, pane->GetTexCoordVertexCount());
    EXPECT_FALSE(pane->GetGeometry()->Build(sink.Writer()));

    // Texture coordinates of corners 0-3 only.
    const S_TEXCOORD uv{0.25f, 0.75f};
    pane->SetTexCoord(0, 3, &uv, 0);
    pane->SetTexCoord(0, 4, &uv, 0);
    S_TEXCOORD out{};
    EXPECT_EQ(0.25f, pane->GetTexCoord(&out, 0, 3, 0)->u);
    EXPECT_EQ(0.0f, pane->GetTexCoord(&out, 0, 4, 0)->u);
    EXPECT_EQ(0.0f, out.v);

    EXPECT_TRUE(pane->HasAnimationTarget(0, kTrackGroupTransform));
    EXPECT_TRUE(pane->HasAnimationTarget(0, kTrackGroupMaterial));
    EXPECT_TRUE(pane->HasAnimationTarget(0, kTrackGroupVisibility));
    EXPECT_FALSE(pane->HasAnimationTarget(0, kTrackGroupSize));
    EXPECT_EQ(1, pane->GetTextureMapCount(0));
    EXPECT_EQ(0, pane->GetTextureMapCount(1));

    // Drawn as a sprite item without a mask.
    pane->SetMaskWord(0x2);
    pane->UpdateTree(nullptr, 0.0f);
    RecordingRenderer renderer;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_EQ(1u, renderer.submissions.size());
    EXPECT_EQ(kDrawKindSprite, renderer.submissions[0].item->GetDrawKind());
    EXPECT_FALSE(renderer.submissions[0].item->IsMasked());
    renderer.submissions[0].item->SetNumber(5);
    EXPECT_EQ(-1, renderer.submissions[0].item->GetMaskNumber());
    pane->ReleaseReference();
}

struct MeshRig {
    MeshRig(uint32_t vertexCount = 4)
    {
        vertices.resize(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            vertices[i].x = static_cast<float>(i);
            vertices[i].colour = 0x00FFFFFFu;
        }
        indices = {0, 1, 2, 1, 3, 2};
        pane = CMeshPane::Create(&rig.arena, "mesh", nullptr, vertices.data(), vertexCount, indices.data(),
                                 static_cast<uint32_t>(indices.size()), true);
        if (pane != nullptr)
            pane->PrepareStorage(0, 2, rig.holder);
    }
    ~MeshRig()
    {
        if (pane != nullptr)
            pane->ReleaseReference();
    }
    CAnimationCurve* ConstantCurve(float value)
    {
        CAnimationCurve* curve = CAnimationCurve::Create(&rig.arena, true);
        curve->ReserveKeys(rig.holder, 2);
        for (float time : {0.0f, 10.0f}) {
            S_ANIMATION_KEY key{};
            key.time = time;
            key.outValue = value;
            key.inValue = value;
            key.kind = kSegmentLinear;
            curve->Add(key);
        }
        curve->SetEndTime(10.0f);
        curve->SetLimits(-100.0f, 100.0f);
        return curve;
    }

    scltest::PaneRig rig;
    std::vector<S_LAYOUT_VERTEX> vertices;
    std::vector<int32_t> indices;
    CMeshPane* pane = nullptr;
};

TEST(MeshPane, RecordChecksAtCreation)
{
    scltest::PaneRig rig;
    std::vector<S_LAYOUT_VERTEX> vertices(4);
    const struct {
        const char* what;
        std::vector<int32_t> indices;
        uint32_t vertexCount;
        bool created;
    } cases[] = {
        {"indices inside", {0, 1, 3}, 4, true},
        {"index at the count", {0, 4}, 4, false},
        {"negative index", {0, -1}, 4, false},
        {"no indices", {}, 4, true},
        {"too many vertices", {}, CMeshPane::kMaxVertices + 1, false},
    };
    for (const auto& c : cases) {
        const S_LAYOUT_VERTEX* data = c.vertexCount <= vertices.size() ? vertices.data() : nullptr;
        std::vector<S_LAYOUT_VERTEX> many;
        if (data == nullptr) {
            many.resize(c.vertexCount);
            data = many.data();
        }
        CMeshPane* pane = CMeshPane::Create(&rig.arena, "m", nullptr, data, c.vertexCount, c.indices.data(),
                                            static_cast<uint32_t>(c.indices.size()), true);
        EXPECT_EQ(c.created, pane != nullptr) << c.what;
        if (pane != nullptr)
            pane->ReleaseReference();
    }
    EXPECT_EQ(0u, CMeshPane::GetAllocationSize("m", nullptr, CMeshPane::kMaxVertices + 1, 0));
    EXPECT_EQ(nullptr, CMeshPane::Create(&rig.arena, "m", nullptr, nullptr, 3, nullptr, 0, true));
}

TEST(MeshPane, VertexAnimatorSelectsWithinTheMesh)
{
    MeshRig mesh;
    ASSERT_NE(nullptr, mesh.pane);
    auto* animator = static_cast<CMeshVertexAnimator*>(mesh.pane->GetKindRecord(kVertexAnimatorSlot, 0));
    ASSERT_EQ(mesh.pane->GetVertexAnimator(), animator);
    float position[4] = {9, 9, 9, 9};
    animator->GetPosition(position);
    EXPECT_EQ(0.0f, position[0]);
    EXPECT_EQ(0.0f, position[2]);
    EXPECT_EQ(1.0f, position[3]);

    EXPECT_FALSE(animator->SelectVertex(4));  // the vertex count
    EXPECT_FALSE(animator->SelectVertex(-1));
    EXPECT_EQ(nullptr, animator->GetCurrent());
    ASSERT_TRUE(animator->SelectVertex(3));
    animator->GetPosition(position);
    EXPECT_EQ(3.0f, position[0]);
    ASSERT_TRUE(animator->SelectVertex(1));
    EXPECT_EQ(2u, animator->GetHandleCount());
    animator->SelectByVertex(3);
    EXPECT_EQ(3, animator->GetCurrent()->GetVertexIndex());
    EXPECT_EQ(2u, animator->SelectByIndex(1));
    EXPECT_EQ(1, animator->GetCurrent()->GetVertexIndex());
    EXPECT_EQ(2u, animator->SelectByIndex(7));  // unchanged
    EXPECT_EQ(1, animator->GetCurrent()->GetVertexIndex());

    const S_TEXCOORD uv{0.5f, 0.25f};
    animator->SetTexCoord(uv);
    animator->SetColor(0x80402010u);
    const S_LAYOUT_VERTEX& vertex = mesh.pane->GetCurrentVertices()[1];
    EXPECT_EQ(0.5f, vertex.uv[2].u);
    EXPECT_EQ(0.25f, vertex.uv[0].v);
    EXPECT_EQ(0x80402010u, vertex.colour);
    S_TEXCOORD read{};
    EXPECT_EQ(0.5f, mesh.pane->GetTexCoord(&read, 1, 1, 0)->u);
    EXPECT_EQ(0.0f, mesh.pane->GetTexCoord(&read, 3, 1, 0)->u);
    EXPECT_EQ(0.0f, mesh.pane->GetTexCoord(&read, 0, 4, 0)->u);
}

TEST(MeshPane, CurvesWriteCoordinatesAndColourBytes)
{
    MeshRig mesh;
    CMeshVertexAnimator* animator = mesh.pane->GetVertexAnimator();
    ASSERT_TRUE(animator->SelectVertex(2));
    const struct {
        int32_t channel;
        float value;
    } curves[] = {{kMeshChannelColour3, 0.5f}, {kMeshChannelColour0, 1.5f}, {kMeshChannelColour0 + 1, -1.0f},
                  {kMeshChannelY, 7.5f}};
    for (const auto& c : curves) {
        CAnimationCurve* curve = mesh.ConstantCurve(c.value);
        animator->SetCurve(c.channel, curve);
        EXPECT_EQ(2, curve->GetReferenceCount());  // the handle holds one
        curve->ReleaseReference();
    }
    animator->Apply(0.0f);
    const S_LAYOUT_VERTEX& vertex = mesh.pane->GetCurrentVertices()[2];
    EXPECT_EQ(127u, vertex.colour >> 24);         // 0.5 x 255 truncated
    EXPECT_EQ(0xFFu, vertex.colour & 0xFF);       // clamped to 255
    EXPECT_EQ(0x00u, (vertex.colour >> 8) & 0xFF);  // clamped to 0
    EXPECT_EQ(0xFFu, (vertex.colour >> 16) & 0xFF); // no curve: kept
    EXPECT_EQ(7.5f, vertex.y);
    EXPECT_EQ(2.0f, vertex.x);                    // no curve: kept
}

TEST(MeshPane, ThreeCopiesFollowEachDraw)
{
    MeshRig mesh;
    CMeshPane* pane = mesh.pane;
    CMeshVertexAnimator* animator = pane->GetVertexAnimator();
    ASSERT_TRUE(animator->SelectVertex(1));
    const float moved[3] = {40.0f, 41.0f, 42.0f};
    animator->SetPosition(moved);
    pane->UpdateTree(nullptr, 0.0f);
    RecordingRenderer renderer;
    const S_LAYOUT_VERTEX* submitted[3] = {};
    for (int draw = 0; draw < 3; ++draw) {
        submitted[draw] = pane->GetCurrentVertices();
        ASSERT_TRUE(pane->Draw(&renderer, false));
        EXPECT_EQ((draw + 1) % 3, pane->GetCopyIndex());
        EXPECT_EQ(pane->GetCurrentVertices(), pane->GetGeometry()->GetVertices());
        // The handle follows into the new copy.
        EXPECT_EQ(pane->GetCurrentVertices() + 1, animator->GetCurrent()->GetVertex());
    }
    EXPECT_EQ(0, pane->GetCopyIndex());
    EXPECT_NE(submitted[0], submitted[1]);
    EXPECT_NE(submitted[1], submitted[2]);
    for (uint32_t copy = 0; copy < CMeshPane::kCopies; ++copy) {
        EXPECT_EQ(40.0f, pane->GetCopy(copy)[1].x) << copy;
        EXPECT_EQ(42.0f, pane->GetCopy(copy)[1].z) << copy;
    }
    // An edit after a draw reaches the next copy, not the one submitted.
    const float later[3] = {1.0f, 2.0f, 3.0f};
    animator->SetPosition(later);
    EXPECT_EQ(40.0f, submitted[2][1].x);
    EXPECT_EQ(1.0f, pane->GetCurrentVertices()[1].x);

    // The geometry writes the current copy with the pane's indices.
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(pane->GetGeometry()->Build(sink.Writer()));
    EXPECT_EQ(4, sink.Command().vertexCount);
    EXPECT_EQ(6, sink.Command().indexCount);
    EXPECT_EQ(1.0f, sink.Vertex(1).x);
    EXPECT_EQ(3u, sink.Index(4));
}

TEST(MeshPane, FactoryCreatesFromKindEightParameters)
{
    scltest::PaneRig rig;
    CPaneFactory factory;
    factory.Init(nullptr, &rig.arena, nullptr, 0);
    std::vector<S_LAYOUT_VERTEX> vertices(3);
    vertices[2].z = 5.0f;
    const int32_t indices[3] = {2, 1, 0};
    S_PANE_CREATE_PARAMS params{};
    const auto vertexAddress = reinterpret_cast<uint64_t>(vertices.data());
    const auto indexAddress = reinterpret_cast<uint64_t>(indices);
    const uint32_t vertexCount = 3;
    const uint32_t indexCount = 3;
    std::memcpy(params.bytes, &vertexAddress, 8);
    std::memcpy(params.bytes + 8, &vertexCount, 4);
    std::memcpy(params.bytes + 16, &indexAddress, 8);
    std::memcpy(params.bytes + 24, &indexCount, 4);
    CPane* made = CreatePaneByKind(&factory, CMeshPane::kKind, "mesh", nullptr, params, true);
    ASSERT_NE(nullptr, made);
    made->PrepareStorage(0, 0, rig.holder);
    auto* mesh = static_cast<CMeshPane*>(made);
    EXPECT_EQ(3, mesh->GetTexCoordVertexCount());
    EXPECT_EQ(5.0f, mesh->GetCurrentVertices()[2].z);
    EXPECT_EQ(2, mesh->GetIndices()[0]);

    CPane* copy = factory.DuplicatePane(rig.holder, made, nullptr, "copy", false);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5.0f, static_cast<CMeshPane*>(copy)->GetCurrentVertices()[2].z);
    EXPECT_NE(mesh->GetCurrentVertices(), static_cast<CMeshPane*>(copy)->GetCurrentVertices());
    copy->ReleaseReference();
    made->ReleaseReference();

    // Kind 7 is registered too.
    CPane* cylinder = CreatePaneByKind(&factory, CCylinderPane::kKind, "c", nullptr,
                                       S_PANE_CREATE_PARAMS::FromSize(8, 8), true);
    ASSERT_NE(nullptr, cylinder);
    EXPECT_EQ(CCylinderPane::kKind, cylinder->GetKindCode());
    cylinder->ReleaseReference();
}

}  // namespace
