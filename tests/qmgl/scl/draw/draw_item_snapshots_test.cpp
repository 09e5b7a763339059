// Draw items and their snapshots: a snapshot answers every slot as the live
// item did when it was taken, later pane edits do not reach it, it survives
// its pane (built and read after the pane is gone, under the address
// sanitizer), and the textured views, texture collection, the caller-given
// texture item and the other interface names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/draw/scl_aliases.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/draw/texture_draw_item.h"
#include "../recording_renderer.h"
#include "support/scl/layout_geometry_sink.h"

namespace {

using namespace qmgl::scl;
using scltest::ExpectSameAnswers;
using scltest::RecordingRenderer;

std::vector<S_LAYOUT_VERTEX> TriangleVertices()
{
    std::vector<S_LAYOUT_VERTEX> vertices(3);
    for (uint32_t i = 0; i < 3; ++i) {
        vertices[i].x = static_cast<float>(i);
        vertices[i].y = static_cast<float>(10 + i);
        vertices[i].colour = 0xFF000000u | i;
    }
    return vertices;
}

// One pane of each drawing kind, set up, placed and given non-default state.
struct DrawingPanes {
    DrawingPanes()
    {
        picture = CPicturePane::Create(&rig.arena, "picture", nullptr, 64, 32, true);
        effect = CEffectPicturePane::Create(&rig.arena, "effect", nullptr, 16, 16, true);
        cylinder = CCylinderPane::Create(&rig.arena, "cylinder", nullptr, 20, 30, true);
        const std::vector<S_LAYOUT_VERTEX> vertices = TriangleVertices();
        const int32_t indices[3] = {0, 1, 2};
        mesh = CMeshPane::Create(&rig.arena, "mesh", nullptr, vertices.data(), 3, indices, 3, true);
        for (CPane* pane : All()) {
            pane->PrepareStorage(0, 2, rig.holder);
            pane->SetTranslation(5.0f, 6.0f, 0.0f);
            pane->SetMaskWord(0x3);
            pane->SetMaskId(4);
            pane->SetFlags(kPaneBlendOff, true);
            pane->GetAlphaRecord(0)->alpha = 128;
            pane->GetAlphaRecord(0)->blendWord = 0x00181900;
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        picture->GetColorPairRecord(0)->colours[0] = 0x01020304u;
        picture->GetFloatPairRecord(0)[1] = 2.5f;
        mesh->GetFloatPairRecord(0)[0] = 0.75f;
        effect->GetEffectValues()->mode = 2;
        effect->GetEffectValues()->fifth = 0.5f;
    }
    ~DrawingPanes()
    {
        for (CPane* pane : All()) {
            if (pane != nullptr)
                pane->ReleaseReference();
        }
    }
    std::vector<CPane*> All() const { return {picture, effect, cylinder, mesh}; }
    // Edits every value a snapshot copies.
    void EditAll()
    {
        for (CPane* pane : All()) {
            pane->SetTranslation(-50.0f, 1.0f, 2.0f);
            pane->SetMaskWord(0);
            pane->SetMaskId(9);
            pane->SetFlags(kPaneBlendOff, false);
            pane->GetAlphaRecord(0)->alpha = 7;
            pane->SetSize(1, 1);
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        picture->GetColorPairRecord(0)->colours[0] = 0;
        effect->GetEffectValues()->mode = 0;
        cylinder->GetShape()->segments = 3;
        mesh->GetVertexAnimator()->SelectVertex(0);
        const float far[3] = {100.0f, 100.0f, 100.0f};
        mesh->GetVertexAnimator()->SetPosition(far);
    }

    scltest::PaneRig rig;
    CPicturePane* picture = nullptr;
    CEffectPicturePane* effect = nullptr;
    CCylinderPane* cylinder = nullptr;
    CMeshPane* mesh = nullptr;
};

// The cylinder's item never uses a mask.
constexpr size_t kCylinderItem = 2;

TEST(DrawItemSnapshots, AnswerAsTheLiveItemDidAndIgnoreLaterEdits)
{
    DrawingPanes panes;
    RecordingRenderer renderer;
    renderer.deferred = true;
    for (CPane* pane : panes.All())
        ASSERT_TRUE(pane->Draw(&renderer, false)) << pane->GetName();
    ASSERT_EQ(4u, renderer.submissions.size());
    ASSERT_EQ(4u, renderer.snapshots.size());

    // The geometry each builder writes now, to compare after the edits.
    std::vector<std::vector<uint8_t>> written;
    for (size_t i = 0; i < renderer.submissions.size(); ++i) {
        const scltest::Submission& live = renderer.submissions[i];
        const scltest::Submission& copy = renderer.snapshots[i];
        SCOPED_TRACE(i);
        ExpectSameAnswers(*live.item, *copy.item);
        EXPECT_EQ(5.0f, copy.item->GetWorldMatrix()->r[3].x);
        EXPECT_EQ(i != kCylinderItem, copy.item->IsMasked());
        EXPECT_EQ(i != kCylinderItem ? 4 : -1, copy.item->GetMaskNumber());
        S_NODE_RENDER_STATE state{};
        copy.item->AsTextured()->GetRenderState(&state);
        EXPECT_EQ(1, state.blendOff);
        EXPECT_EQ(128, state.alpha);
        EXPECT_EQ(0x00181900u, state.blendWord);
        // A snapshot of the snapshot answers the same again.
        ExpectSameAnswers(*copy.item, *renderer.arena.Snapshot(*copy.item));
        testsupport::LayoutGeometrySink sink;
        ASSERT_TRUE(copy.geometry->Build(sink.Writer()));
        written.push_back(sink.VertexBytes());
    }
    panes.EditAll();
    const std::vector<IDrawItem*> items = {renderer.snapshots[0].item, renderer.snapshots[1].item,
                                           renderer.snapshots[2].item, renderer.snapshots[3].item};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(5.0f, items[i]->GetWorldMatrix()->r[3].x);
        EXPECT_EQ(i != kCylinderItem ? 4 : -1, items[i]->GetMaskNumber());
        EXPECT_EQ(i != kCylinderItem, items[i]->IsMasked());
        EXPECT_NEAR(128.0f / 255.0f, items[i]->GetAlphaScale(), 1e-6f);
        testsupport::LayoutGeometrySink sink;
        ASSERT_TRUE(renderer.snapshots[i].geometry->Build(sink.Writer()));
        EXPECT_EQ(written[i], sink.VertexBytes());
    }
    SShaderParameters parameters{};
    items[0]->AsTextured()->GetShaderParameters(&parameters);
    EXPECT_EQ(0x01020304u, parameters.colours[0]);
    float scale[2] = {};
    items[0]->AsQuad()->GetTextureScale(scale);
    EXPECT_EQ(2.5f, scale[1]);
    EXPECT_EQ(2, items[1]->AsQuad()->GetQuadExtra());
    float sprite[2] = {};
    static_cast<ISpriteDrawItem*>(items[3])->GetSpriteScale(sprite);
    EXPECT_EQ(0.75f, sprite[0]);
    static_cast<ISpriteDrawItem*>(items[2])->GetSpriteScale(sprite);
    EXPECT_EQ(1.0f, sprite[0]);
    EXPECT_EQ(0, static_cast<ISpriteDrawItem*>(items[2])->GetSpriteMode());
    EXPECT_EQ(1, static_cast<ISpriteDrawItem*>(items[3])->GetSpriteMode());
}

TEST(DrawItemSnapshots, OutliveTheirPanes)
{
    RecordingRenderer renderer;
    renderer.deferred = true;
    {
        DrawingPanes panes;
        for (CPane* pane : panes.All())
            ASSERT_TRUE(pane->Draw(&renderer, false));
    }  // every pane and its block are gone
    for (const scltest::Submission& copy : renderer.snapshots) {
        testsupport::LayoutGeometrySink sink;
        EXPECT_TRUE(copy.geometry->Build(sink.Writer()));
        EXPECT_GT(sink.Command().vertexCount, 0);
        EXPECT_EQ(5.0f, copy.item->GetWorldMatrix()->r[3].x);
        const ITexturedDrawItem* textured = copy.item->AsTextured();
        ASSERT_NE(nullptr, textured);
        S_NODE_RENDER_STATE state{};
        textured->GetRenderState(&state);
        EXPECT_EQ(128, state.alpha);
        EXPECT_NE(nullptr, renderer.arena.Snapshot(*copy.item));
    }
    // The mesh snapshot carries its own vertices.
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(renderer.snapshots[3].geometry->Build(sink.Writer()));
    EXPECT_EQ(3, sink.Command().vertexCount);
    EXPECT_EQ(12.0f, sink.Vertex(2).y);
}

// An item that brings no textures.
class PlainItem final : public IDrawItem {
public:
    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kDrawKindPlaceholder; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return &Math::IdentityMatrix(); }
    IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
    float GetAlphaScale() const override { return 1.0f; }
};

TEST(DrawItems, ViewsTexturesAndOtherNames)
{
    PlainItem plain;
    EXPECT_EQ(nullptr, plain.AsTextured());
    EXPECT_EQ(nullptr, plain.AsQuad());

    // The caller-given texture travels into the snapshot; empty slots are not collected.
    int textureObject = 0;
    CTextureDrawItem preview;
    IDrawNode* node = &preview;  // the draw-node names reach the same item
    EXPECT_TRUE(node->IsTextured());
    EXPECT_EQ(kDrawKindQuad, node->GetDrawType());
    EXPECT_FALSE(node->UsesMask());
    EXPECT_EQ(-1, node->GetMaskId());
    EXPECT_EQ(1.0f, node->GetAlpha());
    preview.SetTexture(&textureObject);
    scltest::PaneRig rig;
    prvt::S_SCL_ARRAY_EX<const void*> collected;
    collected.SetAllocator(rig.holder);
    collected.Reserve(4);
    static_cast<ITexturedDrawNode*>(&preview)->EnumTextures(&collected);
    ASSERT_EQ(1u, collected.GetCount());
    EXPECT_EQ(&textureObject, *collected.At(0));

    scltest::SnapshotArena arena;
    IDrawItem* copy = arena.Snapshot(preview);
    ASSERT_NE(nullptr, copy);
    preview.SetTexture(nullptr);
    ExpectSameAnswers(*copy, *arena.Snapshot(*copy));
    S_DRAW_TEXTURE_REF ref{};
    copy->AsTextured()->GetTexture(0, &ref);
    EXPECT_EQ(&textureObject, ref.texture);
    EXPECT_EQ(1u, copy->AsTextured()->GetTextureCount());
    copy->AsTextured()->GetTexture(1, &ref);
    EXPECT_EQ(nullptr, ref.texture);

    collected.Clear();
    preview.CollectTextures(&collected);
    EXPECT_EQ(0u, collected.GetCount());  // the empty texture is skipped
}

}  // namespace
