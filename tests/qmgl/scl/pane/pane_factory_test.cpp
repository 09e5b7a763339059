#include "qmgl/scl/pane/pane_factory.h"

#include <gtest/gtest.h>

#include "../pane_test_kind.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/pane/pane.h"

namespace {

using qmgl::scl::CAnimationCurve;
using qmgl::scl::CPane;
using qmgl::scl::CPaneFactory;
using qmgl::scl::S_PANE_CREATE_PARAMS;
using scltest::PaneRig;
using scltest::TestPane;

// A factory over the rig's arena.
CPaneFactory MakeFactory(PaneRig& rig, int32_t mode)
{
    CPaneFactory factory;
    factory.Init(nullptr, &rig.arena, nullptr, mode);
    return factory;
}

// The test kind, but its creator marks the pane itself.
CPane* CreateMarked(CPaneFactory* factory, const char* name, const char* userString,
                    const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    CPane* pane = TestPane::Create(factory, name, userString, params, ownStorage);
    if (pane != nullptr)
        pane->SetFlags(qmgl::scl::kPaneFactoryMode, true);
    return pane;
}

TEST(PaneFactory, KindsOutsideTheTableOrWithoutACreatorGiveNull)
{
    scltest::TestKindScope kind;
    PaneRig rig;
    CPaneFactory factory = MakeFactory(rig, 0);
    const S_PANE_CREATE_PARAMS params = S_PANE_CREATE_PARAMS::FromSize(10, 10);
    EXPECT_EQ(qmgl::scl::CreatePaneByKind(&factory, 15, "p", nullptr, params, true), nullptr);
    EXPECT_EQ(qmgl::scl::CreatePaneByKind(&factory, -1, "p", nullptr, params, true), nullptr);
    EXPECT_EQ(factory.CreatePaneWithSize(15, "p", nullptr, 10, 10, true), nullptr);
    const qmgl::scl::S_PANE_KIND_ENTRY kept = qmgl::scl::SetPaneKindEntry(4, qmgl::scl::S_PANE_KIND_ENTRY{});
    EXPECT_EQ(factory.CreatePaneWithSize(4, "p", nullptr, 10, 10, true), nullptr);  // empty slot
    qmgl::scl::SetPaneKindEntry(4, kept);

    // Kind 8 needs its mesh parameters: never from a size alone.
    const qmgl::scl::S_PANE_KIND_ENTRY previous =
        qmgl::scl::SetPaneKindEntry(8, qmgl::scl::S_PANE_KIND_ENTRY{&TestPane::Create, nullptr, nullptr});
    EXPECT_EQ(factory.CreatePaneWithSize(8, "p", nullptr, 10, 10, true), nullptr);
    CPane* mesh = qmgl::scl::CreatePaneByKind(&factory, 8, "p", nullptr, params, true);
    EXPECT_NE(mesh, nullptr);
    mesh->ReleaseReference();
    qmgl::scl::SetPaneKindEntry(8, previous);

    CPane* pane = factory.CreatePaneWithSize(scltest::kTestKind, "sized", "user", 30, 40, true);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetWidth(), 30);
    EXPECT_EQ(pane->GetHeight(), 40);
    EXPECT_STREQ(pane->GetText(), "user");
    EXPECT_EQ(pane->GetReferenceCount(), 1);
    pane->ReleaseReference();

    factory.Reset();
    EXPECT_EQ(factory.GetMode(), -1);
    EXPECT_EQ(factory.GetArena(), nullptr);
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneFactory, TheModeMarksOrClearsEveryPane)
{
    const qmgl::scl::S_PANE_KIND_ENTRY previous = qmgl::scl::SetPaneKindEntry(
        scltest::kTestKind, qmgl::scl::S_PANE_KIND_ENTRY{&CreateMarked, nullptr, nullptr});
    for (int32_t mode : {-1, 0, 1, 2}) {
        PaneRig rig;
        CPaneFactory factory = MakeFactory(rig, mode);
        CPane* pane = factory.CreatePaneWithSize(scltest::kTestKind, "p", nullptr, 1, 1, false);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ((pane->GetFlags() & qmgl::scl::kPaneFactoryMode) != 0, mode == 1) << mode;
        EXPECT_FALSE(pane->GetFlags() & qmgl::scl::kPaneDynamicStorage);
        pane->ReleaseReference();
    }
    qmgl::scl::SetPaneKindEntry(scltest::kTestKind, previous);
}

// A source pane with a curve, colours, flags, a user property and children.
TestPane* MakeSource(PaneRig& rig)
{
    TestPane* source = rig.Pane("source", 3, 2);
    source->SetTranslation(5, 6, 7);
    source->SetRotation(10, 20, 30);
    source->SetScale(2, 3);
    source->SetSize(64, 32);
    source->SetPaneValue(0, 4);
    source->SetPaneValue(1, 9);
    source->SetVertexColor(3, 0x12345678u);
    source->SetFlags(qmgl::scl::kPaneInheritAlpha | qmgl::scl::kPaneHidden | qmgl::scl::kPaneLayoutOption |
                         qmgl::scl::kPaneKindUse,
                     true);
    source->SetMaskWord(0xF2);
    source->SetMaskId(6);
    source->m_state.alpha = 99;
    const char16_t property[] = u"prop";
    source->SetUserProperty(property, rig.holder);
    CAnimationCurve* curve = CAnimationCurve::Create(&rig.arena, true);
    curve->ReserveKeys(rig.holder, 2);
    qmgl::scl::S_ANIMATION_KEY key{};
    key.kind = qmgl::scl::kSegmentLinear;
    curve->Add(key);
    key.time = 10;
    key.inValue = 10;
    curve->Add(key);
    curve->SetEndTime(10);
    curve->SetLimits(-100, 100);
    source->BindCurve(1, curve, false, 0);
    curve->ReleaseReference();
    return source;
}

TEST(PaneFactory, DuplicatesCopyTheCommonPartAndOwnTheirCurves)
{
    scltest::TestKindScope kind;
    PaneRig rig;
    CPaneFactory factory = MakeFactory(rig, 0);
    TestPane* source = MakeSource(rig);

    auto* copy = static_cast<TestPane*>(factory.DuplicatePane(rig.holder, source, nullptr, "copy", true));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "copy");
    EXPECT_EQ(copy->GetTranslation().y, 6.0f);
    EXPECT_TRUE(copy->GetFlags() & qmgl::scl::kPaneTranslationDirty);
    EXPECT_TRUE(copy->GetFlags() & qmgl::scl::kPaneRotScaleDirty);
    EXPECT_EQ(copy->GetRotation().z, 30.0f);
    EXPECT_EQ(copy->GetScaleY(), 3.0f);
    EXPECT_EQ(copy->GetWidth(), 64);
    EXPECT_EQ(copy->GetPaneValue(1), 9);
    EXPECT_EQ(copy->GetVertexColor(3), 0x12345678u);
    EXPECT_EQ(copy->m_state.alpha, 99);  // through the kind's own copy
    EXPECT_EQ(copy->GetFlags() & 0x2FFu,
              (qmgl::scl::kPaneInheritAlpha | qmgl::scl::kPaneHidden | qmgl::scl::kPaneLayoutOption |
               qmgl::scl::kPaneTranslationDirty));
    EXPECT_FALSE(copy->GetFlags() & qmgl::scl::kPaneKindUse);
    EXPECT_TRUE(copy->GetFlags() & qmgl::scl::kPaneParameterNotify);
    EXPECT_TRUE(copy->GetFlags() & qmgl::scl::kPaneStoragePrepared);
    EXPECT_EQ(copy->GetMaskWord(), 0x2u);
    EXPECT_EQ(copy->GetMaskId(), 6);
    ASSERT_NE(copy->GetUserProperty(), nullptr);
    EXPECT_EQ(std::u16string(copy->GetUserProperty()), u"prop");

    ASSERT_EQ(copy->GetTrackCount(), 1u);
    CAnimationCurve* copied = copy->GetTrack(0)->curve;
    CAnimationCurve* original = source->GetTrack(0)->curve;
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->GetReferenceCount(), 1);
    EXPECT_EQ(copy->GetTrack(0)->property, 1);
    copied->GetMutableKey(1)->inValue = 50;
    EXPECT_DOUBLE_EQ(copied->Sample(5), 25.0);
    EXPECT_DOUBLE_EQ(original->Sample(5), 5.0);

    // Without copy curves the copy has none.
    CPane* bare = factory.DuplicatePane(rig.holder, source, nullptr, "bare", false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTrackCount(), 0u);

    bare->ReleaseReference();
    copy->ReleaseReference();
    source->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(PaneFactory, AnEqualTranslationLeavesTheDirtyFlagClear)
{
    scltest::TestKindScope kind;
    const struct {
        float x;
        bool dirty;
    } cases[] = {{0.0f, false}, {0.001f, false}, {0.0012f, true}, {-5.0f, true}};
    for (const auto& c : cases) {
        PaneRig rig;
        CPaneFactory factory = MakeFactory(rig, 0);
        TestPane* source = rig.Pane("source");
        source->SetTranslation(c.x, 0, 0);
        CPane* copy = factory.DuplicatePane(rig.holder, source, nullptr, "copy", true);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ((copy->GetFlags() & qmgl::scl::kPaneTranslationDirty) != 0, c.dirty) << c.x;
        EXPECT_FALSE(copy->GetFlags() & qmgl::scl::kPaneRotScaleDirty) << c.x;
        copy->ReleaseReference();
        source->ReleaseReference();
    }
}

TEST(PaneFactory, AFailedDuplicateLeavesNothingBehind)
{
    scltest::TestKindScope kind;
    PaneRig rig;
    CPaneFactory factory = MakeFactory(rig, 0);
    TestPane* source = MakeSource(rig);
    const int32_t live = rig.heap.LiveCount();
    // Fail each allocation of the duplicate in turn: the pane block, its
    // child and track arrays, the curve clone and its keys, the property.
    for (int32_t passes = 0; passes < 6; ++passes) {
        rig.heap.FailAfter(passes, 1);
        CPane* copy = factory.DuplicatePane(rig.holder, source, nullptr, "copy", true);
        rig.heap.FailNext(0);
        if (copy != nullptr) {
            // A copy that came back carries every key of the source's curve.
            ASSERT_EQ(copy->GetTrackCount(), 1u) << passes;
            EXPECT_EQ(copy->GetTrack(0)->curve->GetKeyCount(), 2u) << passes;
            copy->ReleaseReference();
        }
        EXPECT_EQ(rig.heap.LiveCount(), live) << passes;
        EXPECT_EQ(source->GetTrack(0)->curve->GetReferenceCount(), 1) << passes;
    }
    EXPECT_EQ(factory.DuplicatePane(rig.holder, nullptr, nullptr, "copy", true), nullptr);
    source->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
