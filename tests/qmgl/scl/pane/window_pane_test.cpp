// The window pane (kind 3): part layout by slicing mode and borders, corner
// painting across the parts, which parts draw, materials, and where each
// part is placed and what it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "../pane_test_kind.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/window_pane.h"
#include "../recording_renderer.h"
#include "support/scl/layout_geometry_sink.h"

namespace {

using namespace qmgl::scl;

struct WindowRig {
    explicit WindowRig(int16_t width = 100, int16_t height = 60)
    {
        pane = CWindowPane::Create(&rig.arena, "window", nullptr, width, height, true);
        *pane->GetBorders() = {10.0f, 20.0f, 8.0f, 12.0f, 0};
    }
    ~WindowRig() { pane->ReleaseReference(); }
    scltest::PaneRig rig;
    CWindowPane* pane = nullptr;
};

struct PartPlace {
    int32_t part;
    int16_t width, height;
    float x, y;
};

void ExpectParts(CWindowPane* pane, std::initializer_list<PartPlace> places, const char* what)
{
    for (const PartPlace& p : places) {
        const CWindowPart* part = pane->GetPart(p.part);
        EXPECT_EQ(p.width, part->width) << what << " part " << p.part;
        EXPECT_EQ(p.height, part->height) << what << " part " << p.part;
        EXPECT_EQ(p.x, part->offsetX) << what << " part " << p.part;
        EXPECT_EQ(p.y, part->offsetY) << what << " part " << p.part;
    }
}

TEST(WindowPane, PartLayoutBySlicingMode)
{
    WindowRig window;
    CWindowPane* pane = window.pane;
    ASSERT_TRUE(pane->LayOutParts());
    ExpectParts(pane,
                {{4, 80, 30, -2.0f, 5.0f}, {0, 8, 10, -50.0f, 30.0f}, {8, 12, 20, 50.0f, -30.0f},
                 {1, 8, 30, -50.0f, 5.0f}, {3, 80, 10, -2.0f, 30.0f}, {5, 80, 20, -2.0f, -30.0f}},
                "nine parts");

    // Narrower than its side borders: modes 0 and 1 keep the last layout.
    pane->SetSize(19, 60);
    EXPECT_FALSE(pane->LayOutParts());
    ExpectParts(pane, {{4, 80, 30, -2.0f, 5.0f}}, "mode 0, too narrow");
    pane->GetBorders()->slicingMode = 1;
    EXPECT_FALSE(pane->LayOutParts());
    ExpectParts(pane, {{4, 80, 30, -2.0f, 5.0f}}, "mode 1, too narrow");
    // Mode 2 only needs the height.
    pane->GetBorders()->slicingMode = 2;
    ASSERT_TRUE(pane->LayOutParts());
    ExpectParts(pane, {{3, 19, 10, 0.0f, 30.0f}, {4, 19, 30, 0.0f, 5.0f}, {5, 19, 20, 0.0f, -30.0f}}, "mode 2");
    for (int32_t i = 0; i < CWindowPane::kPartCount; ++i)
        EXPECT_EQ(i >= 3 && i <= 5, pane->GetPart(i)->enabled != 0) << i;

    pane->SetSize(100, 60);
    pane->GetBorders()->slicingMode = 1;
    ASSERT_TRUE(pane->LayOutParts());
    ExpectParts(pane, {{1, 8, 60, -50.0f, 0.0f}, {4, 80, 60, -2.0f, 0.0f}, {7, 12, 60, 50.0f, 0.0f}}, "mode 1");
    for (int32_t i = 0; i < CWindowPane::kPartCount; ++i)
        EXPECT_EQ(i == 1 || i == 4 || i == 7, pane->GetPart(i)->enabled != 0) << i;
}

TEST(WindowPane, CornerColoursSpreadAcrossTheParts)
{
    // (part, corner) pairs each window corner paints.
    const std::set<std::pair<int, int>> painted[4] = {
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {3, 0}, {3, 2}, {1, 0}, {1, 1}, {4, 0}},
        {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {3, 1}, {3, 3}, {7, 0}, {7, 1}, {4, 1}},
        {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {5, 0}, {5, 2}, {1, 2}, {1, 3}, {4, 2}},
        {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {5, 1}, {5, 3}, {7, 2}, {7, 3}, {4, 3}},
    };
    for (int corner = 0; corner < 4; ++corner) {
        WindowRig window;
        window.pane->SetVertexColor(corner, 0x12345678u);
        for (int part = 0; part < CWindowPane::kPartCount; ++part) {
            for (int c = 0; c < 4; ++c) {
                const uint32_t expected = painted[corner].count({part, c}) != 0 ? 0x12345678u : 0xFFFFFFFFu;
                EXPECT_EQ(expected, window.pane->GetPart(part)->colours[c])
                    << "window corner " << corner << ", part " << part << ", corner " << c;
            }
        }
        EXPECT_EQ(0x12345678u, window.pane->GetVertexColor(corner));
    }
    WindowRig window;
    window.pane->SetVertexColor(4, 0);
    EXPECT_EQ(0xFFFFFFFFu, window.pane->GetPart(4)->colours[0]);
    EXPECT_EQ(0u, window.pane->GetVertexColor(4));
}

TEST(WindowPane, MaterialsAndTheirRecords)
{
    WindowRig window;
    CWindowPane* pane = window.pane;
    EXPECT_EQ(0, pane->GetTextureMapCount(0));
    EXPECT_EQ(nullptr, pane->GetColorPairRecord(10));
    EXPECT_EQ(nullptr, pane->GetAlphaRecord(-1));
    EXPECT_NE(nullptr, pane->GetColorPairRecord(0));
    EXPECT_EQ(&pane->GetPart(8)->renderState, pane->GetAlphaRecord(9));
    EXPECT_EQ(pane->GetPart(0)->textureScale, pane->GetFloatPairRecord(1));
    EXPECT_EQ(nullptr, pane->GetFloatPairRecord(0));
    EXPECT_EQ(pane->GetBorders(), pane->GetWindowRecord(0));
    EXPECT_TRUE(pane->HasAnimationTarget(0, kTrackGroupSize));
    EXPECT_FALSE(pane->HasAnimationTarget(0, kTrackGroupVertexColour));
    EXPECT_FALSE(pane->HasAnimationTarget(1, kTrackGroupTransform));
    EXPECT_EQ(9, pane->GetQuadCount());
}

TEST(WindowPane, DrawsEnabledPartsWithLayersAtTheirPlaces)
{
    WindowRig window;
    CWindowPane* pane = window.pane;
    pane->SetPartLayerCount(1, 1);  // part 0
    pane->SetPartLayerCount(5, 2);  // part 4
    pane->SetPartLayerCount(9, 1);  // part 8
    ASSERT_TRUE(pane->PrepareStorage(0, 2, window.rig.holder));
    EXPECT_EQ(2, pane->GetTextureMapCount(5));
    pane->SetTranslation(100.0f, 0.0f, 0.0f);
    pane->SetOrigin(0x11);
    pane->UpdateMatrixTree(nullptr, false);
    pane->UpdateTree(nullptr, 0.0f);

    scltest::RecordingRenderer renderer;
    ASSERT_TRUE(pane->Draw(&renderer, false));
    ASSERT_EQ(3u, renderer.submissions.size());
    EXPECT_EQ(&pane->GetPart(0)->item, renderer.submissions[0].item);
    EXPECT_EQ(&pane->GetPart(4)->geometry, renderer.submissions[1].geometry);
    EXPECT_EQ(&pane->GetPart(8)->item, renderer.submissions[2].item);
    // Part 0 sits at the window's top-left corner, moved with the window.
    const Math::Matrix44* matrix = renderer.submissions[0].item->GetWorldMatrix();
    EXPECT_EQ(50.0f, matrix->r[3].x);
    EXPECT_EQ(30.0f, matrix->r[3].y);
    EXPECT_EQ(kQuadPlain, renderer.submissions[0].item->AsQuad()->GetQuadKind());
    EXPECT_EQ(2u, renderer.submissions[1].item->AsTextured()->GetTextureCount());

    // Part 0's quad hangs down and right from its place (origin 0x00).
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(renderer.submissions[0].geometry->Build(sink.Writer()));
    EXPECT_EQ(0.0f, sink.Vertex(0).x);
    EXPECT_EQ(8.0f, sink.Vertex(3).x);
    EXPECT_EQ(-10.0f, sink.Vertex(3).y);

    // A left-top window origin moves every part by half the window.
    pane->SetOrigin(0x00);
    pane->UpdateMatrixTree(nullptr, false);
    EXPECT_EQ(148.0f, pane->GetPart(4)->matrix.r[3].x);  // 100 + 50 - 2
    EXPECT_EQ(-25.0f, pane->GetPart(4)->matrix.r[3].y);  // 5 - 30

    // The first refusal stops the parts.
    scltest::RecordingRenderer refusing;
    refusing.refuseAfter = 1;
    EXPECT_FALSE(pane->Draw(&refusing, false));
    EXPECT_EQ(1u, refusing.submissions.size());

    // Registered in the factory.
    CPaneFactory factory;
    factory.Init(nullptr, &window.rig.arena, nullptr, 0);
    CPane* made = CreatePaneByKind(&factory, CWindowPane::kKind, "w", nullptr, S_PANE_CREATE_PARAMS::FromSize(4, 4),
                                   true);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(CWindowPane::kKind, made->GetKindCode());
    made->ReleaseReference();
}

}  // namespace
