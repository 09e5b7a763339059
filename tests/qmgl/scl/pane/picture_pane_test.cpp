// Picture panes (kinds 1 and 10): when they draw, what their geometry
// builder writes (layers, texture transforms, flip, colours), the effect
// values of kind 10 and the registration with the pane factory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "../pane_test_kind.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "../recording_renderer.h"
#include "support/scl/layout_geometry_sink.h"

namespace {

using namespace qmgl::scl;
using scltest::RecordingRenderer;

struct PictureRig {
    CPicturePane* Make(int16_t width = 100, int16_t height = 40, bool prepare = true)
    {
        CPicturePane* pane = CPicturePane::Create(&rig.arena, "pic", nullptr, width, height, true);
        if (pane != nullptr && prepare)
            pane->PrepareStorage(2, 4, rig.holder);
        return pane;
    }
    scltest::PaneRig rig;
};

void Refresh(CPane* pane)
{
    pane->UpdateMatrixTree(nullptr, false);
    pane->UpdateTree(nullptr, 0.0f);
}

TEST(PicturePane, DrawsOnlyWhenSetUpVisibleAndNotTransparent)
{
    const struct {
        const char* what;
        bool prepared;
        bool drawAnyway;  // flag 0x4000
        bool hidden;
        uint8_t alpha;
        size_t submitted;
    } cases[] = {
        {"ready", true, false, false, 255, 1},
        {"alpha 1 of 255", true, false, false, 1, 1},
        {"alpha 0", true, false, false, 0, 0},
        {"hidden", true, false, true, 255, 0},
        {"never set up", false, false, false, 255, 0},
        {"never set up, drawn anyway", false, true, false, 255, 1},
        {"alpha 0, drawn anyway", true, true, false, 0, 1},
    };
    for (const auto& c : cases) {
        PictureRig rig;
        CPicturePane* pane = rig.Make(100, 40, c.prepared);
        ASSERT_NE(nullptr, pane);
        pane->GetAlphaRecord(0)->alpha = c.alpha;
        pane->SetVisible(!c.hidden);
        pane->SetFlags(kPaneKindUse, c.drawAnyway);
        Refresh(pane);
        RecordingRenderer renderer;
        EXPECT_TRUE(pane->DrawTree(&renderer, false)) << c.what;
        EXPECT_EQ(c.submitted, renderer.submissions.size()) << c.what;
        EXPECT_NE(0u, pane->GetFlags() & kPaneDrawn) << c.what;
        pane->ReleaseReference();
    }
}

TEST(PicturePane, SubmitsItsBuilderAndItemAndStopsWhenRefused)
{
    PictureRig rig;
    CPicturePane* pane = rig.Make();
    pane->SetFlags(kPaneFactoryMode, true);
    Refresh(pane);
    RecordingRenderer renderer;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_EQ(1u, renderer.submissions.size());
    EXPECT_EQ(pane->GetGeometry(), renderer.submissions[0].geometry);
    EXPECT_EQ(pane->GetDrawItem(), renderer.submissions[0].item);
    EXPECT_TRUE(renderer.submissions[0].renderSideCopy);
    IQuadDrawItem* item = renderer.submissions[0].item->AsQuad();
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(kQuadPlain, item->GetQuadKind());
    EXPECT_EQ(1u, item->GetTextureCount());
    EXPECT_TRUE(item->GetDrawOption());  // the render settings' default
    EXPECT_FALSE(item->IsMasked());

    RecordingRenderer refusing;
    refusing.refuseAfter = 0;
    EXPECT_FALSE(pane->Draw(&refusing, false));
    pane->ReleaseReference();
}

TEST(PicturePane, BuildsOneQuadWithColoursAndLayers)
{
    PictureRig rig;
    CPicturePane* pane = rig.Make(100, 40);
    pane->SetOrigin(0x00);
    for (int32_t corner = 0; corner < 4; ++corner)
        pane->SetVertexColor(corner, 0xFF000010u + static_cast<uint32_t>(corner));
    const S_TEXCOORD corner1{0.5f, 0.0f};
    pane->SetTexCoord(0, 1, &corner1, 0);
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(pane->GetGeometry()->Build(sink.Writer()));
    EXPECT_EQ(4, sink.Command().vertexCount);
    EXPECT_EQ(0.0f, sink.Vertex(0).x);
    EXPECT_EQ(-40.0f, sink.Vertex(3).y);
    EXPECT_EQ(0xFF000013u, sink.Vertex(3).colour);
    EXPECT_EQ(0.5f, sink.Vertex(1).uv[0].u);
    EXPECT_EQ(0.0f, sink.Vertex(1).uv[1].u);  // one layer: set 1 stays 0

    // Corners outside 0-3 read 0 and are ignored on write.
    pane->SetVertexColor(4, 0x12345678u);
    pane->SetVertexColor(-1, 0x12345678u);
    EXPECT_EQ(0u, pane->GetVertexColor(4));
    EXPECT_EQ(0u, pane->GetVertexColor(-1));
    EXPECT_EQ(0xFF000010u, pane->GetVertexColor(0));
    pane->ReleaseReference();
}

TEST(PicturePane, TextureTransformsAboutTheLayerPivot)
{
    const S_TEXCOORD unit[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const S_TEXCOORD half[4] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
    // Pivot (0.5, 0.5) from corners 0-2; corner 3 sits at (pu + 1, pv).
    const S_TEXCOORD offset[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.5f, 0.5f}};
    const struct {
        const char* what;
        const S_TEXCOORD* corners;
        S_LAYER_TRANSFORM transform;
        int32_t corner;
        float u, v;
    } cases[] = {
        // A quarter turn takes (pu + 1, pv) to (pu, pv + 1).
        {"quarter turn", offset, {0, 0, 90.0f, 1, 1}, 3, 0.5f, 1.5f},
        {"quarter turn of a corner", unit, {0, 0, 90.0f, 1, 1}, 1, 1.0f, 1.0f},
        {"pivot of a half layer", half, {0, 0, 90.0f, 1, 1}, 0, 0.5f, 0.0f},
        {"identity", half, {0, 0, 0, 1, 1}, 3, 0.5f, 0.5f},
        {"translation", unit, {0.25f, -0.5f, 0, 1, 1}, 0, 0.25f, -0.5f},
        {"scale about the pivot", unit, {0, 0, 0, 2, 3}, 0, -0.5f, -1.0f},
    };
    for (const auto& c : cases) {
        S_TEXCOORD corners[4] = {c.corners[0], c.corners[1], c.corners[2], c.corners[3]};
        TransformLayerCoords(corners, c.transform);
        EXPECT_NEAR(c.u, corners[c.corner].u, 1e-6f) << c.what;
        EXPECT_NEAR(c.v, corners[c.corner].v, 1e-6f) << c.what;
    }
}

TEST(PicturePane, FlipComesBeforeTheTransform)
{
    PictureRig rig;
    CPicturePane* pane = rig.Make();
    const S_TEXCOORD corners[4] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.25f}, {0.5f, 0.25f}};
    for (int32_t i = 0; i < 4; ++i)
        pane->SetTexCoord(0, i, &corners[i], 0);
    S_TEXTURE_MAP* map = pane->GetMaterial()->maps[0];
    ASSERT_NE(nullptr, map);
    map->translate[0] = 1.0f;  // u + 1 after the flip
    pane->GetGeometry()->SetFlip(true);
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(pane->GetGeometry()->Build(sink.Writer()));
    EXPECT_EQ(1.0f, sink.Vertex(0).uv[0].u);
    EXPECT_EQ(0.25f, sink.Vertex(0).uv[0].v);  // corner 0 took corner 2's coordinates
    EXPECT_EQ(1.5f, sink.Vertex(3).uv[0].u);
    EXPECT_EQ(0.0f, sink.Vertex(3).uv[0].v);
    pane->ReleaseReference();
}

TEST(EffectPicturePane, EffectValuesTimeAndCurve)
{
    scltest::PaneRig rig;
    CEffectPicturePane* pane = CEffectPicturePane::Create(&rig.arena, "fx", nullptr, 10, 10, true);
    ASSERT_NE(nullptr, pane);
    pane->PrepareStorage(0, 2, rig.holder);
    EXPECT_EQ(10, pane->GetKindCode());
    const S_EFFECT_VALUES& values = *pane->GetEffectValues();
    EXPECT_EQ(0, values.mode);
    EXPECT_EQ(1.0f, values.strength);
    EXPECT_EQ(90.0f, values.fourth);
    EXPECT_EQ(0.0009f, values.fifth);
    EXPECT_EQ(0.3f, values.sixth);
    for (int i = 0; i < 60; ++i)
        pane->UpdateTree(nullptr, 1.0f / 60.0f);
    EXPECT_EQ(60.0f, values.time);

    // Curve kind 74 (track group 8) writes the strength; a plain picture refuses the group.
    EXPECT_TRUE(pane->HasAnimationTarget(0, kTrackGroupEffect));
    pane->ApplyAnimatedValue(0, kTrackGroupEffect, 74, 0.25);
    EXPECT_EQ(0.25f, values.strength);
    CPicturePane* plain = CPicturePane::Create(&rig.arena, "p", nullptr, 1, 1, true);
    EXPECT_FALSE(plain->HasAnimationTarget(0, kTrackGroupEffect));
    EXPECT_TRUE(plain->HasAnimationTarget(0, kTrackGroupShaderValue));
    EXPECT_FALSE(plain->HasAnimationTarget(1, kTrackGroupTransform));
    plain->ReleaseReference();

    // The effect item draws with the effect routine; the wrapped picture item
    // is not drawable as a plain quad on a kind-10 pane.
    pane->GetEffectValues()->mode = 3;
    RecordingRenderer renderer;
    pane->UpdateTree(nullptr, 0.0f);
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_EQ(1u, renderer.submissions.size());
    IQuadDrawItem* item = renderer.submissions[0].item->AsQuad();
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(kQuadEffect, item->GetQuadKind());
    EXPECT_EQ(3, item->GetQuadExtra());
    EXPECT_EQ(kQuadNotDrawable, pane->GetDrawItem()->GetQuadKind());
    pane->ReleaseReference();
}

TEST(EffectPicturePane, DuplicateCopiesEverythingButTheMode)
{
    scltest::PaneRig rig;
    CPaneFactory factory;
    factory.Init(nullptr, &rig.arena, nullptr, 0);
    CPane* made = CreatePaneByKind(&factory, CEffectPicturePane::kKind, "fx", nullptr,
                                   S_PANE_CREATE_PARAMS::FromSize(20, 10), true);
    ASSERT_NE(nullptr, made);
    auto* source = static_cast<CEffectPicturePane*>(made);
    source->PrepareStorage(0, 2, rig.holder);
    *source->GetEffectValues() = {7, 0.5f, 12.0f, 1.0f, 2.0f, 3.0f};
    source->SetVertexColor(2, 0x11223344u);
    source->GetColorPairRecord(0)->colours[0] = 0xABCDEF01u;

    CPane* copied = factory.DuplicatePane(rig.holder, source, nullptr, "copy", false);
    ASSERT_NE(nullptr, copied);
    ASSERT_EQ(CEffectPicturePane::kKind, copied->GetKindCode());
    auto* copy = static_cast<CEffectPicturePane*>(copied);
    const S_EFFECT_VALUES& values = *copy->GetEffectValues();
    EXPECT_EQ(0, values.mode);
    EXPECT_EQ(0.5f, values.strength);
    EXPECT_EQ(12.0f, values.time);
    EXPECT_EQ(1.0f, values.fourth);
    EXPECT_EQ(2.0f, values.fifth);
    EXPECT_EQ(3.0f, values.sixth);
    EXPECT_EQ(0x11223344u, copy->GetVertexColor(2));
    EXPECT_EQ(0xABCDEF01u, copy->GetColorPairRecord(0)->colours[0]);
    copy->ReleaseReference();
    source->ReleaseReference();

    // Kind 1 is registered as well.
    CPane* picture = CreatePaneByKind(&factory, CPicturePane::kKind, "p", nullptr,
                                      S_PANE_CREATE_PARAMS::FromSize(4, 4), true);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(4, picture->GetWidth());
    picture->ReleaseReference();
}

}  // namespace
