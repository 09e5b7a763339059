#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "../pane_test_kind.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_model_attachment.h"

namespace {

using qmgl::scl::CPane;
using scltest::PaneRig;
using scltest::TestPane;

constexpr float kDegrees = 0.017453292f;

// The world matrix recomputed from scratch: local x anchor x parent world.
Math::Matrix44 ReferenceWorld(const CPane* pane)
{
    Math::Matrix44 local;
    const Math::Vector4& r = pane->GetRotation();
    Math::MatrixFromEulerAngles(&local, Math::Vector4{r.x * kDegrees, r.y * kDegrees, r.z * kDegrees, 0.0f});
    local.r[0] = Math::Vector4{local.r[0].x * pane->GetScaleX(), local.r[0].y * pane->GetScaleX(),
                               local.r[0].z * pane->GetScaleX(), 0.0f};
    local.r[1] = Math::Vector4{local.r[1].x * pane->GetScaleY(), local.r[1].y * pane->GetScaleY(),
                               local.r[1].z * pane->GetScaleY(), 0.0f};
    const Math::Vector4 t = pane->GetTranslation();
    local.r[3] = Math::Vector4{t.x, t.y, t.z, 1.0f};
    if (pane->GetParent() == nullptr)
        return local;
    Math::Matrix44 anchor = Math::IdentityMatrix();
    const Math::Vector4 offset = qmgl::scl::GetParentAnchorOffset(*pane->GetParent(), *pane);
    anchor.r[3] = Math::Vector4{offset.x, offset.y, 0.0f, 1.0f};
    return Math::MatrixMultiply(Math::MatrixMultiply(local, anchor), ReferenceWorld(pane->GetParent()));
}

// Equal within 1e-4, relative to the magnitude of the reference's row (a
// translation of a few hundred units carries float rounding of that size).
::testing::AssertionResult MatchesReference(const CPane* pane)
{
    const Math::Matrix44 expected = ReferenceWorld(pane);
    const Math::Matrix44& actual = *pane->GetWorldMatrix();
    for (int row = 0; row < 4; ++row) {
        const float e[4] = {expected.r[row].x, expected.r[row].y, expected.r[row].z, expected.r[row].w};
        const float a[4] = {actual.r[row].x, actual.r[row].y, actual.r[row].z, actual.r[row].w};
        float magnitude = 1.0f;
        for (float value : e)
            magnitude = std::fmax(magnitude, std::fabs(value));
        for (int col = 0; col < 4; ++col) {
            if (!(std::fabs(e[col] - a[col]) <= 1e-4f * magnitude))
                return ::testing::AssertionFailure() << pane->GetName() << " [" << row << "][" << col << "] "
                                                     << a[col] << " vs " << e[col];
        }
    }
    return ::testing::AssertionSuccess();
}

Math::Vector4 WorldTranslation(const CPane* pane)
{
    return pane->GetWorldMatrix()->r[3];
}

TEST(PaneTransform, RandomTreesMatchTheFullRecompute)
{
    std::mt19937 rng(1234);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };
    for (int tree = 0; tree < 20; ++tree) {
        PaneRig rig;
        std::vector<TestPane*> panes;
        std::vector<int> depth;
        char names[64][16];
        const int count = 20 + tree * 2;
        for (int i = 0; i < count; ++i) {
            std::snprintf(names[i], sizeof(names[i]), "p%d", i);
            TestPane* pane = rig.Pane(names[i], static_cast<uint32_t>(count), 0);
            pane->SetSize(static_cast<int16_t>(uniform(0, 200)), static_cast<int16_t>(uniform(0, 200)));
            pane->SetParentAnchor(static_cast<uint8_t>((static_cast<int>(uniform(0, 3)) << 4) | static_cast<int>(uniform(0, 3))));
            pane->SetTranslation(uniform(-100, 100), uniform(-100, 100), uniform(-10, 10));
            if (chance(0.4f))
                pane->SetRotation(uniform(-180, 180), uniform(-180, 180), uniform(-180, 180));
            if (chance(0.4f))
                pane->SetScale(uniform(0.7f, 1.4f), uniform(0.7f, 1.4f));
            int d = 0;
            if (i > 0) {
                int parent = 0;
                do {
                    parent = static_cast<int>(uniform(0, static_cast<float>(i)));
                } while (depth[parent] >= 8);
                ASSERT_TRUE(panes[parent]->AddChild(pane, false));
                pane->ReleaseReference();
                d = depth[parent] + 1;
            }
            panes.push_back(pane);
            depth.push_back(d);
        }
        for (int step = 0; step < 30; ++step) {
            for (TestPane* pane : panes) {
                if (!chance(0.1f))
                    continue;
                const float kind = uniform(0, 3);
                if (kind < 1.5f)
                    pane->SetTranslation(uniform(-100, 100), uniform(-100, 100), uniform(-10, 10));
                else if (kind < 2.3f)
                    pane->SetRotation(chance(0.5f) ? 0.0f : uniform(-180, 180), 0.0f, uniform(-90, 90));
                else
                    pane->SetScale(uniform(0.7f, 1.4f), chance(0.5f) ? 1.0f : uniform(0.7f, 1.4f));
            }
            panes[0]->UpdateTree(nullptr, 0.0f);
            panes[0]->UpdateMatrixTree(nullptr, false);
            for (TestPane* pane : panes)
                ASSERT_TRUE(MatchesReference(pane)) << "tree " << tree << " step " << step;
        }
        panes[0]->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1);
    }
}

TEST(PaneTransform, TranslationEditsOnUnrotatedChainsTakeTheShortPath)
{
    PaneRig rig;
    std::mt19937 rng(99);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    TestPane* chain[4] = {rig.Pane("c0"), rig.Pane("c1"), rig.Pane("c2"), rig.Pane("c3")};
    chain[0]->SetScale(2.0f, 0.5f);
    chain[2]->SetScale(1.5f, 1.5f);
    for (int i = 1; i < 4; ++i) {
        chain[i]->SetParentAnchor(0x02);
        ASSERT_TRUE(chain[i - 1]->AddChild(chain[i], false));
        chain[i]->ReleaseReference();
    }
    chain[0]->UpdateTree(nullptr, 0.0f);
    chain[0]->UpdateMatrixTree(nullptr, false);
    for (int step = 0; step < 50; ++step) {
        const int moved = static_cast<int>(uniform(0, 4));
        chain[moved]->SetTranslation(uniform(-50, 50), uniform(-50, 50), uniform(-5, 5));
        chain[0]->UpdateTree(nullptr, 0.0f);
        EXPECT_EQ(chain[moved]->UpdateMatrix(nullptr, false), 2) << step;
        for (int i = moved + 1; i < 4; ++i)
            EXPECT_EQ(chain[i]->UpdateMatrix(nullptr, true), 2) << step;
        for (TestPane* pane : chain)
            ASSERT_TRUE(MatchesReference(pane)) << step;
        EXPECT_EQ(chain[3]->UpdateMatrix(nullptr, false), 0);
    }
    chain[0]->ReleaseReference();
}

struct TransformCase {
    float parentScale;
    float childRotation;
    float move;
    int expectedResult;
    Math::Vector4 expectedDelta;
};

TEST(PaneTransform, MovesThroughScaledAndRotatedPanes)
{
    const struct {
        const char* name;
        TransformCase c;
    } cases[] = {
        // A parent of world scale 2: moving by (1, 1, 1) moves the world by (2, 2, 1).
        {"scaled parent", {2.0f, 0.0f, 1.0f, 2, {2.0f, 2.0f, 1.0f, 0.0f}}},
        {"unit parent", {1.0f, 0.0f, 3.0f, 2, {3.0f, 3.0f, 3.0f, 0.0f}}},
        // A rotated pane that moves takes the full path.
        {"rotated child", {1.0f, 30.0f, 1.0f, 1, {1.0f, 1.0f, 1.0f, 0.0f}}},
    };
    for (const auto& entry : cases) {
        PaneRig rig;
        TestPane* parent = rig.Pane("parent");
        TestPane* child = rig.Pane("child");
        parent->SetScale(entry.c.parentScale, entry.c.parentScale);
        child->SetRotation(0.0f, 0.0f, entry.c.childRotation);
        child->SetTranslation(5.0f, 6.0f, 7.0f);
        ASSERT_TRUE(parent->AddChild(child, false));
        parent->UpdateTree(nullptr, 0.0f);
        parent->UpdateMatrixTree(nullptr, false);
        const Math::Vector4 before = WorldTranslation(child);
        child->SetTranslation(5.0f + entry.c.move, 6.0f + entry.c.move, 7.0f + entry.c.move);
        EXPECT_EQ(child->UpdateMatrix(nullptr, false), entry.c.expectedResult) << entry.name;
        const Math::Vector4 after = WorldTranslation(child);
        EXPECT_NEAR(after.x - before.x, entry.c.expectedDelta.x, 1e-4f) << entry.name;
        EXPECT_NEAR(after.y - before.y, entry.c.expectedDelta.y, 1e-4f) << entry.name;
        EXPECT_NEAR(after.z - before.z, entry.c.expectedDelta.z, 1e-4f) << entry.name;
        EXPECT_TRUE(MatchesReference(child)) << entry.name;
        child->ReleaseReference();
        parent->ReleaseReference();
    }
}

TEST(PaneTransform, AnchorsPlaceChildrenInTheParentRectangle)
{
    const struct {
        uint8_t anchor;
        float x, y;
    } cases[] = {{0x00, -50, 25}, {0x11, 0, 0}, {0x22, 50, -25}, {0x02, -50, -25}, {0x31, 0, 0}};
    for (const auto& c : cases) {
        PaneRig rig;
        TestPane* parent = rig.Pane("parent");  // 100 x 50
        TestPane* child = rig.Pane("child");
        child->SetParentAnchor(c.anchor);
        ASSERT_TRUE(parent->AddChild(child, false));
        parent->UpdateMatrixTree(nullptr, false);
        EXPECT_FLOAT_EQ(WorldTranslation(child).x, c.x) << int(c.anchor);
        EXPECT_FLOAT_EQ(WorldTranslation(child).y, c.y) << int(c.anchor);
        child->ReleaseReference();
        parent->ReleaseReference();
    }
}

TEST(PaneTransform, KeepWorldReparentingLeavesTheWorldMatrix)
{
    const struct {
        const char* name;
        Math::Vector4 parentRotation;
        float parentScale;
        Math::Vector4 childRotation;
        float childScaleX, childScaleY;
    } cases[] = {
        {"plain", {0, 0, 0, 0}, 1.0f, {0, 0, 0, 0}, 1.0f, 1.0f},
        {"turned and scaled parent", {0, 0, 40, 0}, 2.0f, {0, 0, -15, 0}, 1.5f, 0.5f},
        {"3D turns", {20, -35, 10, 0}, 1.0f, {-30, 45, 60, 0}, 1.25f, 0.75f},
    };
    for (const auto& c : cases) {
        PaneRig rig;
        TestPane* parent = rig.Pane("parent");
        TestPane* child = rig.Pane("child");
        parent->SetTranslation(30, -20, 4);
        parent->SetRotation(c.parentRotation.x, c.parentRotation.y, c.parentRotation.z);
        parent->SetScale(c.parentScale, c.parentScale);
        child->SetParentAnchor(0x20);
        child->SetTranslation(-12, 8, 3);
        child->SetRotation(c.childRotation.x, c.childRotation.y, c.childRotation.z);
        child->SetScale(c.childScaleX, c.childScaleY);
        child->UpdateMatrix(nullptr, false);
        const Math::Matrix44 before = *child->GetWorldMatrix();

        ASSERT_TRUE(parent->AddChild(child, true));
        parent->UpdateTree(nullptr, 0.0f);
        parent->UpdateMatrixTree(nullptr, false);
        const Math::Matrix44& after = *child->GetWorldMatrix();
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(after.r[row].x, before.r[row].x, 1e-3f) << c.name << " row " << row;
            EXPECT_NEAR(after.r[row].y, before.r[row].y, 1e-3f) << c.name << " row " << row;
            EXPECT_NEAR(after.r[row].z, before.r[row].z, 1e-3f) << c.name << " row " << row;
        }
        child->ReleaseReference();
        parent->ReleaseReference();
    }
}

TEST(PaneTransform, KeepWorldLeavesValuesWithinTheEpsilonAlone)
{
    PaneRig rig;
    TestPane* parent = rig.Pane("parent");
    TestPane* child = rig.Pane("child");
    child->SetTranslation(10, 20, 0);
    child->UpdateMatrix(nullptr, false);
    parent->UpdateMatrix(nullptr, false);
    const uint32_t flags = child->GetFlags();
    ASSERT_TRUE(parent->AddChild(child, true));  // the parent is the identity at (0, 0)
    EXPECT_EQ(child->GetFlags() & (qmgl::scl::kPaneTranslationDirty | qmgl::scl::kPaneRotScaleDirty), 0u);
    EXPECT_EQ(child->GetFlags(), flags);
    child->ReleaseReference();
    parent->ReleaseReference();
}

TEST(PaneTransform, HiddenParentsStillUpdateInvalidChildren)
{
    PaneRig rig;
    TestPane* parent = rig.Pane("parent");
    TestPane* valid = rig.Pane("valid");
    TestPane* fresh = rig.Pane("fresh");
    ASSERT_TRUE(parent->AddChild(valid, false));
    parent->UpdateMatrixTree(nullptr, false);
    parent->SetVisible(false);
    ASSERT_TRUE(parent->AddChild(fresh, false));
    fresh->SetTranslation(5, 5, 0);
    parent->SetTranslation(100, 0, 0);
    parent->UpdateMatrixTree(nullptr, false);
    // The new child had no valid world matrix and was updated.
    EXPECT_TRUE(fresh->GetFlags() & qmgl::scl::kPaneWorldValid);
    EXPECT_TRUE(MatchesReference(fresh));
    // The full update of the parent invalidated the old child too, so it ran.
    EXPECT_TRUE(MatchesReference(valid));

    // A hidden parent that only moves leaves valid children for later ...
    parent->SetTranslation(200, 0, 0);
    parent->UpdateMatrixTree(nullptr, false);
    EXPECT_FLOAT_EQ(WorldTranslation(valid).x, 100.0f);
    // ... and they catch up once shown.
    parent->SetVisible(true);
    parent->UpdateMatrixTree(nullptr, false);
    EXPECT_TRUE(MatchesReference(valid));
    valid->ReleaseReference();
    fresh->ReleaseReference();
    parent->ReleaseReference();
}

TEST(PaneTransform, SettersIgnoreValuesWithinTheEpsilon)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    pane->UpdateMatrix(nullptr, false);
    pane->SetTranslation(0.001f, -0.001f, 0.0f);
    pane->SetRotation(0.001f, 0.0f, 0.0f);
    pane->SetScale(1.001f, 0.999f);
    EXPECT_EQ(pane->GetFlags() & (qmgl::scl::kPaneTranslationDirty | qmgl::scl::kPaneRotScaleDirty), 0u);
    EXPECT_TRUE(pane->GetFlags() & qmgl::scl::kPaneLocalComposed);
    EXPECT_EQ(pane->UpdateMatrix(nullptr, false), 0);
    pane->SetScale(1.01f, 1.0f);
    EXPECT_FALSE(pane->GetFlags() & qmgl::scl::kPaneLocalComposed);
    EXPECT_EQ(pane->UpdateMatrix(nullptr, false), 1);
    pane->ReleaseReference();
}

TEST(PaneTransform, ExtraMatrixIsAppliedLastOnTheRoot)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    pane->SetTranslation(1, 2, 3);
    Math::Matrix44 extra = Math::IdentityMatrix();
    extra.r[3] = Math::Vector4{10, 20, 30, 1};
    EXPECT_EQ(pane->UpdateMatrix(&extra, false), 1);
    EXPECT_FLOAT_EQ(WorldTranslation(pane).x, 11.0f);
    EXPECT_EQ(pane->UpdateMatrix(&extra, false), 1);  // an extra matrix always takes the full path
    pane->ReleaseReference();
}

TEST(PaneTransform, UpdateComputesAlphaDepthAndMarkers)
{
    PaneRig rig;
    TestPane* parent = rig.Pane("parent");
    TestPane* child = rig.Pane("child");
    ASSERT_TRUE(parent->AddChild(child, false));
    parent->m_state.alpha = 128;
    child->m_state.alpha = 128;
    parent->SetRotation(0, 0, 10);
    child->SetScale(2, 1);
    child->SetTranslation(3, 4, -12);
    parent->UpdateMatrixTree(nullptr, false);

    parent->UpdateTree(nullptr, 0.0f);
    EXPECT_EQ(child->GetEffectiveAlpha(), 128);  // the parent does not pass its alpha on
    EXPECT_TRUE(child->GetFlags() & qmgl::scl::kPaneRotated);
    EXPECT_TRUE(child->GetFlags() & qmgl::scl::kPaneScaled);
    EXPECT_FALSE(parent->GetFlags() & qmgl::scl::kPaneScaled);
    EXPECT_FLOAT_EQ(child->GetDepthKey(), 12.0f);

    parent->SetFlags(qmgl::scl::kPaneInheritAlpha, true);
    const Math::Vector4 view{0, 0, 0, 1};
    parent->UpdateTree(&view, 0.0f);
    EXPECT_EQ(child->GetEffectiveAlpha(), 64);  // trunc(128/255 * 128/255 * 255)
    EXPECT_FLOAT_EQ(child->GetDepthKey(), 13.0f);
    EXPECT_EQ(CPane::CompareDepth(child, parent), 1);
    EXPECT_EQ(CPane::CompareDepth(parent, child), 2);
    EXPECT_EQ(CPane::CompareDepth(child, child), 0);

    qmgl::scl::SetPaneAlpha(child, 7);
    EXPECT_EQ(child->m_state.alpha, 7);
    child->ReleaseReference();
    parent->ReleaseReference();
}

TEST(PaneTransform, ScreenRectangles)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 4096, false);
    ASSERT_NE(layout, nullptr);
    layout->SetScreenSize(1280, 720);
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        uint8_t origin;
        float x, y, scale;
        qmgl::scl::S_SCREEN_RECT expected;
    } cases[] = {
        {"centred", 0x11, 0, 0, 1, {590, 335, 100, 50}},
        {"top left", 0x00, 0, 0, 1, {640, 360, 100, 50}},
        {"bottom right, moved", 0x22, 10, 20, 1, {550, 290, 100, 50}},
        {"scaled", 0x11, 0, 0, 2, {540, 310, 200, 100}},
        // A NaN or huge scale gives a defined size instead of an undefined conversion.
        {"nan scale", 0x00, 0, 0, nan, {640, 360, 0, 0}},
        {"huge scale", 0x00, 0, 0, 1e30f, {640, 360, 32767, 32767}},
    };
    for (const auto& c : cases) {
        TestPane* pane = TestPane::MakeReady(layout->GetObjectAllocator(), holder, c.name);
        ASSERT_NE(pane, nullptr);
        pane->SetLayout(layout);
        pane->SetOrigin(c.origin);
        pane->SetTranslation(c.x, c.y, 0);
        pane->SetScale(c.scale, c.scale);
        const qmgl::scl::S_SCREEN_RECT rect = pane->GetScreenRect();
        EXPECT_EQ(rect.x, c.expected.x) << c.name;
        EXPECT_EQ(rect.y, c.expected.y) << c.name;
        EXPECT_EQ(rect.width, c.expected.width) << c.name;
        EXPECT_EQ(rect.height, c.expected.height) << c.name;
        pane->ReleaseReference();
    }

    // With a parent the world position and scale count.
    TestPane* parent = TestPane::MakeReady(layout->GetObjectAllocator(), holder, "parent");
    TestPane* child = TestPane::MakeReady(layout->GetObjectAllocator(), holder, "child");
    parent->SetLayout(layout);
    child->SetLayout(layout);
    parent->SetScale(2, 2);
    parent->SetTranslation(100, 0, 0);
    child->SetTranslation(10, 10, 0);
    ASSERT_TRUE(parent->AddChild(child, false));
    const qmgl::scl::S_SCREEN_RECT rect = child->GetScreenRect();
    EXPECT_EQ(rect.x, 640 + 120 - 100);
    EXPECT_EQ(rect.y, 360 - 20 - 50);
    EXPECT_EQ(rect.width, 200);
    child->ReleaseReference();
    parent->ReleaseReference();

    layout->ReleaseReference();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(PaneTransform, ModelAttachmentAnswersWithTheWorldMatrix)
{
    PaneRig rig;
    TestPane* pane = rig.Pane("pane");
    pane->SetTranslation(4, 5, 6);
    pane->SetRotation(0, 0, 90);
    pane->UpdateMatrix(nullptr, false);
    const qmgl::scl::CPaneModelAttachment attachment(pane);
    const qmgl::IModelAttachment& view = attachment;
    Math::Matrix44 world;
    view.GetMatrix(7, &world);
    EXPECT_EQ(view.GetMatrixPointer(0), pane->GetWorldMatrix());
    Math::Matrix44 inverse;
    view.GetInverseMatrix(0, &inverse);
    const Math::Matrix44 product = Math::MatrixMultiply(world, inverse);
    EXPECT_NEAR(product.r[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(product.r[3].x, 0.0f, 1e-5f);
    Math::Matrix44 extra = Math::IdentityMatrix();
    extra.r[3] = Math::Vector4{1, 0, 0, 1};
    Math::Matrix44 moved;
    view.MultiplyMatrix(0, &moved, extra);
    EXPECT_NEAR(moved.r[3].x, 4.0f, 1e-5f);  // (1, 0, 0) turned 90 degrees is (0, 1, 0)
    EXPECT_NEAR(moved.r[3].y, 6.0f, 1e-5f);
    pane->ReleaseReference();
}

}  // namespace
