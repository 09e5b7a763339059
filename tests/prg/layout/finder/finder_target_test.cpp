// The Finder's target and slow markers on cloned pane instances: which
// roots and children show for each lock level, when "target_in" and
// "chance_effect" play and in which direction, the slow steps, the kind-3
// marker without a lock root, and the release of the pane instances.
#include "layout/finder/finder_target.h"

#include <gtest/gtest.h>

#include <memory>

#include "layout/layout_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_bindings.h"
#include "support/layout/finder_marker_panes.h"
#include "support/game/start_point_scope.h"

namespace {

using Layout::FinderSlowTarget;
using Layout::FinderSlowTargetState;
using Layout::FinderTarget;
using Layout::FinderTargetState;
using qmgl::scl::CAnimation;

// The marker instance number the fixture clones.
constexpr int32_t kMarker = 3;

class FinderTargetTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
    }
    void TearDown() override
    {
        target.reset();
        slow.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    void Build(bool missionKind3 = false)
    {
        rig.Build(0,
                  testsupport::TargetParts({testsupport::TargetMarkerInstance(kMarker, missionKind3),
                                            testsupport::LockMarkerInstance(kMarker),
                                            testsupport::SlowMarkerInstance(kMarker)}),
                  testsupport::MarkerAnimations());
    }
    qmgl::scl::CPane* Pane(const char* name) const { return rig.Pane(testsupport::MarkerName(kMarker, name).c_str()); }
    bool Shown(const char* name) const
    {
        const qmgl::scl::CPane* pane = Pane(name);
        return pane != nullptr && pane->IsVisibleInTree();
    }
    void MakeTarget(bool lockRoot = true)
    {
        target = std::make_unique<FinderTarget>(rig.Instance(), Pane("target_all"),
                                                lockRoot ? Pane("main_lock_marker") : nullptr);
    }
    // The instance of `animation` bound to the named marker pane.
    CAnimation* Bound(const char* animation, const char* pane)
    {
        const qmgl::scl::CLayout* layout = rig.Instance()->GetLayout();
        const std::string paneName = testsupport::MarkerName(kMarker, pane);
        for (uint32_t i = 0; i < layout->GetAnimationCount(); ++i) {
            CAnimation* instance = layout->GetAnimation(i);
            const auto* binding = dynamic_cast<const qmgl::scl::CPaneAnimation*>(instance);
            if (binding != nullptr && binding->GetPane()->HasName(paneName.c_str()) &&
                instance->GetResource()->HasName(animation))
                return instance;
        }
        return nullptr;
    }
    static FinderTargetState Locked(int32_t lockLevel)
    {
        FinderTargetState state;
        state.visible = 1;
        state.main = 1;
        state.locked = lockLevel > 2 ? 1 : 0;
        state.lockedHigh = lockLevel > 4 ? 1 : 0;
        state.lockedMax = lockLevel > 5 ? 1 : 0;
        return state;
    }
    void Apply(const FinderTargetState& state)
    {
        target->SetState(state);
        target->Update();
    }

    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<FinderTarget> target;
    std::unique_ptr<FinderSlowTarget> slow;
};

TEST_F(FinderTargetTest, RootsAndLockChildrenFollowTheLockLevel)
{
    Build();
    MakeTarget();
    ASSERT_EQ(target->GetMainPart(), Pane("main_target"));
    ASSERT_EQ(target->GetSubPart(), Pane("sub_target"));
    ASSERT_EQ(target->GetLockChild(2), Pane("lock3"));

    struct Case {
        const char* name;
        FinderTargetState state;
        bool root, lockRoot, lock2, lock3;
    };
    FinderTargetState unlocked = Locked(6);
    unlocked.locked = 0;  // whatever the other flags say
    const Case cases[] = {
        {"visible, not locked", unlocked, false, true, false, true},
        {"level 2", Locked(2), false, false, false, false},
        {"level 4", Locked(4), true, false, false, false},
        {"level 5", Locked(5), true, true, true, false},
        {"level 6", Locked(6), true, true, false, true},
        {"level 9", Locked(9), true, true, false, true},
    };
    for (const Case& c : cases) {
        Apply(c.state);
        EXPECT_EQ(Shown("target_all"), c.root) << c.name;
        EXPECT_EQ(Shown("main_lock_marker"), c.lockRoot) << c.name;
        EXPECT_FALSE(Shown("lock1")) << c.name;
        EXPECT_EQ(Shown("lock2"), c.lock2) << c.name;
        EXPECT_EQ(Shown("lock3"), c.lock3) << c.name;
    }
    FinderTargetState noMain = Locked(3);
    noMain.main = 0;
    Apply(noMain);
    EXPECT_FALSE(Shown("main_target"));
    EXPECT_TRUE(Shown("sub_target"));
}

TEST_F(FinderTargetTest, RootsFollowPositionAndRollBeyondTheTolerance)
{
    Build();
    MakeTarget();
    FinderTargetState state = Locked(6);
    state.position = Math::Vector4{120.0f, -40.0f, 0.0f, 1.0f};
    state.angle = 30.0f;
    Apply(state);
    for (const char* root : {"target_all", "main_lock_marker"}) {
        EXPECT_EQ(Pane(root)->GetTranslation().x, 120.0f) << root;
        EXPECT_EQ(Pane(root)->GetTranslation().y, -40.0f) << root;
        EXPECT_EQ(Pane(root)->GetRotation().z, 30.0f) << root;
    }
    state.position.x = 120.001f;
    state.angle = 30.001f;
    Apply(state);
    EXPECT_EQ(Pane("target_all")->GetTranslation().x, 120.0f) << "within the tolerance";
    EXPECT_EQ(Pane("target_all")->GetRotation().z, 30.0f);
}

TEST_F(FinderTargetTest, TargetInRestartsOnlyWhenIdle)
{
    Build();
    MakeTarget();
    CAnimation* main = Bound("target_in", "main_target");
    CAnimation* sub = Bound("target_in", "sub_target");
    ASSERT_TRUE(main != nullptr && sub != nullptr);
    Apply(Locked(3));
    ASSERT_TRUE(main->IsPlaying());
    EXPECT_EQ(main->GetStep(), 0.5f);
    EXPECT_TRUE(sub->IsPlaying());
    main->Advance(0.0f);
    main->Advance(0.0f);
    Apply(Locked(2));  // losing the lock while it runs
    EXPECT_EQ(main->GetFrame(), 1.0f) << "a running instance is not restarted";
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(2 * testsupport::kTargetInFrames) && main->IsPlaying(); ++i)
        main->Advance(0.0f);
    ASSERT_FALSE(main->IsPlaying());
    Apply(Locked(3));
    EXPECT_TRUE(main->IsPlaying()) << "idle again: the lock plays it";
    EXPECT_EQ(main->GetFrame(), 0.0f);
}

TEST_F(FinderTargetTest, ChanceClearingPlaysBackwardsFromTheLastFrame)
{
    Build();
    MakeTarget();
    CAnimation* chance = Bound("chance_effect", "main_target_mask");
    ASSERT_NE(chance, nullptr);
    EXPECT_EQ(chance->GetFrame(), 0.0f) << "bound at its first frame";
    FinderTargetState state = Locked(3);
    state.chance = 1;
    Apply(state);
    ASSERT_TRUE(chance->IsPlaying());
    EXPECT_EQ(chance->GetStep(), 0.5f);
    chance->Advance(0.0f);
    state.chance = 0;
    Apply(state);
    ASSERT_TRUE(chance->IsPlaying()) << "stopped, then played backwards";
    EXPECT_EQ(chance->GetStep(), -0.5f);
    EXPECT_EQ(chance->GetFrame(), static_cast<float>(testsupport::kChanceFrames));
    EXPECT_NE(Bound("chance_effect", "sub_target_mask"), nullptr);
}

TEST_F(FinderTargetTest, LockOnZoomsHoldTheZoomFrame)
{
    Build();
    MakeTarget();
    FinderTargetState state = Locked(6);
    state.zoom = 37.5f;
    Apply(state);
    for (const char* pane : {"main_target_mask", "main_target_mark", "sub_target_mask", "sub_target_mark", "lock2_0",
                             "lock2_3", "lock3_0", "lock3_3"}) {
        const CAnimation* zoom = Bound("lockon_zoom", pane);
        ASSERT_NE(zoom, nullptr) << pane;
        EXPECT_EQ(zoom->GetFrame(), 37.5f) << pane;
    }
}

TEST_F(FinderTargetTest, SlowLevelsShowTheirStepsAndPlayTheirAnimations)
{
    Build();
    slow = std::make_unique<FinderSlowTarget>(rig.Instance(), Pane("slow_marker"));
    CAnimation* zoom = Bound("lock_slow_zoom", "slow_marker");
    CAnimation* steps[3] = {Bound("lock_slow1_in", "slow1"), Bound("lock_slow2_in", "slow2"),
                            Bound("lock_slow3_in", "slow3")};
    ASSERT_TRUE(zoom != nullptr && steps[0] != nullptr && steps[1] != nullptr && steps[2] != nullptr);
    FinderSlowTargetState state;
    state.visible = 1;
    state.locked = 1;

    struct Step {
        uint32_t level;
        bool slow1, slow2, slow3;
        const CAnimation* plays;
    };
    const Step trace[] = {
        {0, false, false, false, nullptr},
        {1, true, false, false, steps[0]},
        {2, true, true, false, steps[1]},
        {0, false, false, false, zoom},
    };
    for (const Step& s : trace) {
        for (CAnimation* animation : {zoom, steps[0], steps[1], steps[2]})
            animation->Stop();
        state.slowLevel = s.level;
        slow->SetState(state);
        slow->Update();
        EXPECT_EQ(Shown("slow1"), s.slow1) << s.level;
        EXPECT_EQ(Shown("slow2"), s.slow2) << s.level;
        EXPECT_EQ(Shown("slow3"), s.slow3) << s.level;
        for (const CAnimation* animation : {zoom, steps[0], steps[1], steps[2]})
            EXPECT_EQ(animation->IsPlaying(), animation == s.plays) << s.level;
    }
    EXPECT_EQ(slow->GetShownSlowLevel(), 0u);
}

// The level is a 32-bit word but there are four slow instances.
TEST_F(FinderTargetTest, SlowLevelPastTheLastStepPlaysNothing)
{
    Build();
    slow = std::make_unique<FinderSlowTarget>(rig.Instance(), Pane("slow_marker"));
    FinderSlowTargetState state;
    state.visible = 1;
    state.locked = 1;
    state.slowLevel = 7;
    slow->SetState(state);
    slow->Update();
    EXPECT_EQ(slow->GetShownSlowLevel(), 7u);
    EXPECT_TRUE(Shown("slow3")) << "the visibility rule stays";
    for (const char* name : {"lock_slow1_in", "lock_slow2_in", "lock_slow3_in"})
        EXPECT_FALSE(rig.Playing(name)) << name;
}

TEST_F(FinderTargetTest, MissionKindThreeHasOnlyTheSubPartAtUnitScale)
{
    const testsupport::ScopedStartPoint point(100, testsupport::MissionStartPoint(3, 890, 0));
    manager->SetMission(100);
    ASSERT_EQ(manager->GetMissionKind(), 3);
    Build(true);
    for (const char* name : {"target_cir_main_00_msk", "target_cir_main_00", "sub_target_mark"})
        Pane(name)->SetScale(2.0f, 3.0f);
    MakeTarget(false);
    EXPECT_EQ(target->GetMainPart(), nullptr);
    EXPECT_EQ(target->GetLockRoot(), nullptr);
    EXPECT_EQ(target->GetSubPart(), Pane("sub_target"));
    for (const char* name : {"target_cir_main_00_msk", "target_cir_main_00", "sub_target_mark"}) {
        EXPECT_EQ(Pane(name)->GetScaleX(), 1.0f) << name;
        EXPECT_EQ(Pane(name)->GetScaleY(), 1.0f) << name;
    }
    EXPECT_NE(Bound("chance_effect", "target_cir_main_00"), nullptr);
    EXPECT_NE(Bound("lockon_zoom", "target_cir_main_00_msk"), nullptr);
    Apply(Locked(6));
    EXPECT_TRUE(Shown("target_all"));
}

TEST_F(FinderTargetTest, DestroyingAMarkerFreesItsPaneInstances)
{
    Build();
    MakeTarget();
    slow = std::make_unique<FinderSlowTarget>(rig.Instance(), Pane("slow_marker"));
    FinderTargetState state = Locked(6);
    state.chance = 1;
    Apply(state);
    CAnimation* chance = Bound("chance_effect", "main_target_mask");
    ASSERT_TRUE(chance->IsPlaying());
    target.reset();
    slow.reset();
    for (const char* root : {"target_all", "main_lock_marker", "slow_marker"}) {
        EXPECT_EQ(Pane((std::string(root) + "_RootNull").c_str())->GetParent(), nullptr) << root;
        EXPECT_FALSE(Pane(root)->IsVisibleInTree()) << root;
    }
    EXPECT_FALSE(chance->IsPlaying()) << "released: rewound";
    EXPECT_EQ(chance->GetFrame(), 0.0f);
}

TEST_F(FinderTargetTest, ResetStatePutsTheInitialRecordBack)
{
    Build();
    MakeTarget();
    EXPECT_EQ(target->GetState().visible, 1);
    EXPECT_EQ(target->GetState().lockedHigh, 1);
    EXPECT_EQ(target->GetState().lockedMax, 0);
    Apply(Locked(0));
    target->ResetState();
    EXPECT_EQ(target->GetState().locked, 1);
    EXPECT_EQ(target->GetState().position.w, 1.0f);
}

}  // namespace
