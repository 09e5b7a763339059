// The touch-mode manager's frame: the running touch's tick, the search over
// the entries with its filters, the prompt, the starts and the results.
#include "game/touch/touchmode_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../character/recording_model.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_trace.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"
#include "game/stage/stage_factory_table.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "character/motion/animation/animation_object.h"
#include "character/motion/animation/animation_pack_data.h"
#include "support/log_capture.h"
#include "support/file/file_image.h"
#include "support/game/ghost_rig.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/item/search_target_rig.h"
#include "system/resource/file/file_data_resource.h"
#include "support/character/one_motion_pack.h"
#include "support/game/touch_rig.h"
#include "support/game/touch_object_motions_fixture.h"
#include "prg/rtm/object/rtm_object_rig.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "system/loadset/load_set_slots.h"

namespace {

using namespace Game::Touchmode;
using TableRow = testsupport::TouchTableFixture::Row;
using Game::Event2D::LayoutHandle;
using Game::Event2D::PanelCall;

constexpr float kTouchFrame = 1.0f / 60.0f;

Math::Matrix44 Facing(float x, float z)
{
    // Forward row (x, 0, z), up +y, side = up x forward.
    return Math::Matrix44{{{z, 0, -x, 0}, {0, 1, 0, 0}, {x, 0, z, 0}, {0, 0, 0, 1}}};
}

// Over the plain touch rig, or over the ghost rig for the starts that take
// the trace's ghost.
template <class Base>
class TouchmodeUpdateFixture : public testsupport::TouchEntriesRigOver<Base> {
protected:
    using Rig = testsupport::TouchEntriesRigOver<Base>;
    using Rig::HoldTouch;
    using Rig::LoadEntries;
    using Rig::manager;
    using Rig::player;
    using Rig::PressTouch;
    using Rig::tables;
    using Rig::view;

    void SetUp() override
    {
        Rig::SetUp();
        panel = LayoutHandle::GetInstance();
    }
    void TearDown() override
    {
        targets.Clear();
        Rig::TearDown();
    }
    // A far enemy in act mode 2 listed by the search object blocks the search.
    void SetSearchBlocked(bool blocked)
    {
        targets.Clear();
        if (blocked)
            targets.AddEnemy(Math::Vector4{0.0f, 0.0f, 90000.0f, 1.0f}, 2);
        targets.Update(nullptr);
        ASSERT_EQ(Game::SearchObject::HasBlockingTarget(), blocked);
    }
    testsupport::SearchTargetRig targets;
    // Rows of `rows` around the origin, each with its target on screen and
    // prompt text 100 + its index, loaded into a new runner and enabled.
    void Load(const std::vector<TableRow>& rows)
    {
        LoadEntries(rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            tables.defs[i].promptText = 100 + static_cast<int32_t>(i);
            tables.defs[i].promptMode = 6;
        }
    }
    void Frame() { manager->Update(kTouchFrame); }
    // Frames until the touch is over (at most 90).
    void FinishTouch()
    {
        for (int i = 0; i < 90 && manager->IsActive(); ++i)
            Frame();
        ASSERT_FALSE(manager->IsActive());
    }
    void Place(const Math::Vector4& at, float facingX = 0.0f, float facingZ = 1.0f)
    {
        Math::Matrix44 world = Facing(facingX, facingZ);
        world.r[3] = at;
        player->SetWorldMatrix(world);
    }
    const FlowControl* Control() const { return manager->GetRunner()->GetMachine()->GetControl(); }

    LayoutHandle* panel = nullptr;
};

using TouchmodeUpdateTest = TouchmodeUpdateFixture<::testing::Test>;

TEST_F(TouchmodeUpdateTest, AStoppedFrameChangesNothingAndATouchStepsBySixtieths)
{
    Load({TableRow{1, 0}});
    Frame();
    ASSERT_TRUE(manager->IsPromptShown());
    const int64_t calls = panel->GetCallCount();
    manager->Update(0.0f);
    EXPECT_TRUE(manager->IsPromptShown()) << "a paused frame keeps the prompt";
    EXPECT_EQ(panel->GetCallCount(), calls);

    TouchRequest request;
    ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
    manager->Update(0.0f);
    EXPECT_EQ(Control()->GetStateTime(), 0.0f) << "not ticked";
    EXPECT_FALSE(Control()->IsStarted());
    manager->Update(0.1f);
    EXPECT_TRUE(Control()->IsStarted());
    EXPECT_EQ(Control()->GetStateTime(), 0.016666668f) << "one sixtieth, whatever the frame's step";
    EXPECT_EQ(manager->GetTouchTime(), 0.1f) << "the frame's own step";
    EXPECT_FALSE(manager->IsPromptShown());
}

TEST_F(TouchmodeUpdateTest, TheSticksTurnIntoThePlayersFrame)
{
    testsupport::ScriptedControlScope control;
    Load({TableRow{1, 0}});
    // Camera looking along +z (yaw 0), player facing +x: a quarter turn.
    view.Set(Math::Vector4{0, 0, -100, 1}, Math::Vector4{0, 0, 0, 1});
    Place(Math::Vector4{0, 0, 0, 1}, 1.0f, 0.0f);
    host::pad::GamepadState stick;
    stick.thumbLeftX = 32767;
    env.backend.SetGamepadInput(0, stick);
    Rig::Frame();
    ASSERT_TRUE(manager->GetRunner()->StartTouch(TouchRequest{}));
    Frame();
    Frame();
    const System::Input::StickVector raw = System::Input::GetStickVector(Entry(), 0);
    ASSERT_GT(raw.x, 0.9f);
    const TickContext& seen = control.script.lastTick;
    EXPECT_NEAR(seen.stick[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(seen.stick[0][1], -raw.x, 1e-6f);
    EXPECT_EQ(seen.stick[1][0], 0.0f);
    EXPECT_EQ(seen.pad, Entry());
}

TEST_F(TouchmodeUpdateTest, ASearchTargetAndTheBlockFlagFilterKinds)
{
    struct Case {
        int32_t kind;
        bool blockFlag;
        bool blocked;
        bool offered;
    };
    const Case cases[] = {
        {1, false, false, true},  {4, false, false, true},  {25, false, false, true}, {1, false, true, false},
        {4, false, true, false},  {15, false, true, true},  {16, false, true, true},  {23, false, true, true},
        {24, false, true, true},  {25, false, true, false}, {26, false, true, false}, {27, false, true, true},
        {30, false, true, true},  {15, true, true, false},  {15, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flag " << c.blockFlag << " blocked " << c.blocked);
        Load({TableRow{c.kind, 0}});
        if (c.blockFlag)
            tables.defs[0].flags |= kTouchFlagBlockedBySearch;
        SetSearchBlocked(c.blocked);
        Frame();
        EXPECT_EQ(manager->IsPromptShown(), c.offered);
    }
}

using testsupport::OneMotionPack;

TEST_F(TouchmodeUpdateTest, ThePlayersMotionGatesTheSearchAndTheKinds)
{
    struct Case {
        uint16_t motionKind;
        bool blocked;
        int32_t entryKind;
        bool offered;
    };
    const Case cases[] = {
        {0, false, 1, true},    {2, false, 1, false},  {2, false, 15, true},  {2, false, 16, true},
        {2, false, 23, true},   {2, false, 26, true},  {2, false, 27, false}, {2, true, 24, true},
        {2, true, 25, false},   {2, true, 16, true},   {5, false, 1, false},  {7, false, 15, false},
        {10, false, 15, false}, {14, false, 15, false}, {13, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion kind " << c.motionKind << " blocked " << c.blocked << " entry kind "
                                        << c.entryKind);
        OneMotionPack pack(c.motionKind);
        ASSERT_TRUE(pack.Ready());
        player->animation.Bind(pack.Pack(), nullptr);
        ASSERT_EQ(player->animation.IsMotionKind2(), c.motionKind == 2);
        Load({TableRow{c.entryKind, 0}});
        SetSearchBlocked(c.blocked);
        Frame();
        EXPECT_EQ(manager->IsPromptShown(), c.offered);
        player->animation.Bind(nullptr, nullptr);
    }
}

TEST_F(TouchmodeUpdateTest, OnlyAnApproachingKindNeedsTheWideAreaWithItsTargetSeen)
{
    // The target lies off screen, straight ahead of the player.
    Load({TableRow{4, 0}, TableRow{1, 0}});
    tables.SetTarget(0, 5.0f, 0.0f, 0.0f);
    tables.SetTarget(1, 5.0f, 0.0f, 0.0f);
    Place(Math::Vector4{0, 0, 0, 1}, 1.0f, 0.0f);
    Frame();
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryEnabled) << "kind 4 never saw its target";
    EXPECT_EQ(manager->GetEntryState(1)->state, kEntryApproached) << "kind 1 is approached at once";
    EXPECT_EQ(manager->GetTouchId(), 1) << "and offered, the player facing it";

    // Far from the area, with the eye far too: the target seen is not enough.
    Load({TableRow{4, 0}});
    view.Set(Math::Vector4{0, 0, -5000, 1}, Math::Vector4{0, 0, 0, 1});
    Place(Math::Vector4{3000, 0, 0, 1});
    Frame();
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryEnabled);
    view.Set(Math::Vector4{0, 0, -100, 1}, Math::Vector4{0, 0, 0, 1});
    Frame();
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryApproached) << "the eye inside the wide area";
    EXPECT_FALSE(manager->IsPromptShown()) << "the player is still outside the area";
    Place(Math::Vector4{0, 0, 0, 1});
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
}

TEST_F(TouchmodeUpdateTest, OnScreenMeansStrictlyInsideTheClipSquareInFront)
{
    struct Case {
        Math::Vector4 target;
        float w;
        bool onScreen;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.0f, 0.0f}, 1.0f, true},
        {{1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, false},
        {{-0.99f, 0.99f, 0.0f, 0.0f}, 1.0f, true},
        {{0.0f, -1.0f, 0.0f, 0.0f}, 1.0f, false},
        {{0.5f, 0.5f, 0.0f, 0.0f}, -1.0f, false},  // behind the eye
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y << " w " << c.w);
        // Kind 5 is approached only with its target on screen.
        Load({TableRow{5, 0}});
        tables.SetTarget(0, c.target.x, c.target.y, c.target.z);
        Math::Matrix44 projection{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, c.w}}};
        view.Set(Math::Vector4{0, 0, -100, 1}, Math::Vector4{0, 0, 0, 1}, projection);
        Frame();
        EXPECT_EQ(manager->GetEntryState(0)->state == kEntryApproached, c.onScreen);
    }
}

TEST_F(TouchmodeUpdateTest, ADoorWithoutItsObjectIsOfferedButNeverStarts)
{
    Load({TableRow{15, 0}});
    PressTouch();
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
    EXPECT_EQ(manager->GetTouchId(), 0);
    EXPECT_EQ(manager->GetTouchKind(), 4u);
    EXPECT_FALSE(manager->IsActive());
}

// A stage whose object table holds one object.
class OneObjectStage final : public Stage::StageBase {
public:
    OneObjectStage(Stage::StageID id, qmgl::IMemoryAllocator* allocator) : StageBase(id), table(allocator) {}
    void Activate() override {}
    void Deactivate() override {}
    const Stage::StageObjectTable* GetObjectTable() const override { return &table; }
    Stage::StageObjectTable table;
};

qmgl::IMemoryAllocator* g_stageObjectArena = nullptr;

Stage::StageBase* BuildOneObjectStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new OneObjectStage(id, g_stageObjectArena);
}

// A registered stage BOCHI_00 with one object at the origin, found through
// `handle` (what an entry's keyRef points at).
class StageObjectScope {
public:
    static constexpr Stage::StageID kBochi = 19210104;  // BOCHI_00

    StageObjectScope()
    {
        g_stageObjectArena = &m_arena;
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(&BuildOneObjectStage);
        Stage::StageCreateParams params;
        auto* stage = static_cast<OneObjectStage*>(Stage::CreateStage(kBochi, params));
        EXPECT_NE(stage, nullptr);
        if (stage == nullptr)
            return;
        EXPECT_TRUE(stage->table.SetRecords(1, &m_record, 1));
        object = stage->table.CreateStaticObject(&m_record, nullptr);
        EXPECT_NE(object, nullptr);
    }
    ~StageObjectScope()
    {
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        g_stageObjectArena = nullptr;
    }
    StageObjectScope(const StageObjectScope&) = delete;
    StageObjectScope& operator=(const StageObjectScope&) = delete;

    Stage::StageObject* object = nullptr;
    const Stage::StageObjectRecord* handle = &m_record;

private:
    testsupport::RecordingAllocator m_arena;
    const uint32_t m_key[3] = {3u << 27, 5u, kBochi};
    const Stage::StageObjectRecord m_record{0x80000000u, 0, m_key, "object"};
};

TEST_F(TouchmodeUpdateTest, ADoorFacedFromItsOwnSideIsTheTouchIdWithoutAPrompt)
{
    StageObjectScope stage;
    ASSERT_NE(stage.object, nullptr);
    Load({TableRow{15, 0}});
    tables.defs[0].keyRef = &stage.handle;
    tables.defs[0].doorMapId = 7;
    tables.defs[0].doorKind = 14;
    // The door faces -z (turned by half a turn): the player must look along +z.
    Place(Math::Vector4{0, 0, 0, 1}, 0.0f, -1.0f);
    Frame();
    EXPECT_EQ(manager->GetTouchId(), 0);
    EXPECT_EQ(manager->GetTargetStageObject(), stage.object);
    EXPECT_EQ(manager->GetTargetStageId(), StageObjectScope::kBochi);
    EXPECT_FALSE(manager->IsPromptShown()) << "seen from the wrong side";
    PressTouch();
    Frame();
    EXPECT_FALSE(manager->IsActive());

    Place(Math::Vector4{0, 0, 0, 1}, 0.0f, 1.0f);
    HoldTouch(false);
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
    PressTouch();
    Frame();
    ASSERT_TRUE(manager->IsActive());
    const auto* control = dynamic_cast<const OpenDoorControl*>(Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetExtension().targetObject, stage.object);
    EXPECT_EQ(control->GetExtension().targetStageId, StageObjectScope::kBochi);
    EXPECT_EQ(control->GetExtension().doorMapId, 7);
    EXPECT_EQ(control->GetExtension().doorKind, 14);
    EXPECT_EQ(control->GetExtension().soundIndex, kNoTouchSound);
    manager->DestroyRunner();
}

TEST_F(TouchmodeUpdateTest, APullStartsOnlyWithItsObjectFound)
{
    Load({TableRow{17, 0}});
    tables.defs[0].pullName = "drawer";
    tables.targets[0].soundIndex = 9;
    PressTouch();
    Frame();
    EXPECT_TRUE(manager->IsPromptShown()) << "offered without its object";
    EXPECT_FALSE(manager->IsActive());

    StageObjectScope stage;
    ASSERT_NE(stage.object, nullptr);
    tables.defs[0].keyRef = &stage.handle;
    HoldTouch(false);
    PressTouch();
    Frame();
    ASSERT_TRUE(manager->IsActive());
    const auto* control = dynamic_cast<const PullObjectControl*>(Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetExtension().pulledObject, stage.object);
    EXPECT_EQ(control->GetExtension().stageId, StageObjectScope::kBochi);
    EXPECT_STREQ(control->GetExtension().pullName, "drawer");
    EXPECT_EQ(control->GetExtension().soundIndex, 9);
    manager->DestroyRunner();
}

TEST_F(TouchmodeUpdateTest, AGenericStartCarriesTheKindsFlagsAndTheRequest)
{
    struct Case {
        int32_t kind;
        bool immediate, presentation;
    };
    const Case cases[] = {{1, true, true}, {2, true, false}, {4, false, true}, {24, true, false}, {25, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Load({TableRow{c.kind, 0}});
        tables.defs[0].time1 = 0.25f;
        testsupport::LogCapture log;
        PressTouch();
        Frame();
        ASSERT_TRUE(manager->IsActive());
        EXPECT_EQ(log.LinesStartingWith("touch: "),
                  std::vector<std::string>{"touch: entry 0 begins, kind " + std::to_string(c.kind)});
        const auto* control = dynamic_cast<const TouchControl*>(Control());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetExtension().immediate, c.immediate);
        EXPECT_EQ(control->GetExtension().presentation, c.presentation);
        EXPECT_EQ(control->GetParams()->kind, c.kind);
        EXPECT_EQ(control->GetParams()->entryIndex, 0);
        EXPECT_EQ(control->GetParams()->times[0], 0.25f);
        HoldTouch(false);
    }
}

TEST_F(TouchmodeUpdateTest, EachKindStartsItsControl)
{
    enum Started { kGeneric, kPassUnder, kNone };
    struct Case {
        int32_t kind;
        Started control;
    };
    const Case cases[] = {{1, kGeneric},  {14, kGeneric},   {16, kPassUnder}, {23, kGeneric},
                          {26, kGeneric}, {15, kNone},      {22, kNone},      {31, kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Load({TableRow{c.kind, 0}});
        PressTouch();
        Frame();
        ASSERT_EQ(manager->IsActive(), c.control != kNone);
        if (c.control == kGeneric) {
            EXPECT_NE(dynamic_cast<const TouchControl*>(Control()), nullptr);
        } else if (c.control == kPassUnder) {
            EXPECT_NE(dynamic_cast<const PassUnderControl*>(Control()), nullptr);
            EXPECT_EQ(Control()->GetParams()->kind, 16);
        }
        HoldTouch(false);
    }
}

TEST_F(TouchmodeUpdateTest, ResultsMarkTheEntry)
{
    struct Case {
        const char* name;
        bool ghostEntry;
        bool succeeds;
        bool helperAppears;
        int32_t state;
        int32_t cancels;
        bool helperAllowed;
    };
    const Case cases[] = {
        {"success", false, true, false, kEntryDone, 0, true},
        {"success of a ghost entry", true, true, false, kEntryEnabled, 0, true},
        {"success with the helper", false, true, true, kEntryDone, 0, false},
        {"cancel", false, false, false, kEntryEnabled, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedControlScope control;
        control.script.immediateSuccess = c.succeeds;
        control.script.helperAppeared = c.helperAppears;
        Load({TableRow{1, 0}});
        if (c.ghostEntry)
            tables.defs[0].flags |= kTouchFlagGhost;
        // Started as the manager's start leaves it; released, the generic
        // flow cancels.
        TouchRequest request;
        request.times[0] = 0.0f;
        ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
        manager->GetRunner()->SetEntry(0);
        testsupport::LogCapture log;
        FinishTouch();
        const std::vector<std::string> ended = log.LinesStartingWith("touch: ");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].rfind(c.succeeds ? "touch: entry 0 ends, succeeded after "
                                            : "touch: entry 0 ends, cancelled after ", 0),
                  0u)
            << ended[0];
        const TouchEntryState* entry = manager->GetEntryState(0);
        EXPECT_EQ(entry->state, c.state);
        EXPECT_EQ(entry->cancelCount, c.cancels);
        EXPECT_EQ(entry->helperAllowed, c.helperAllowed);
        EXPECT_EQ(manager->GetTouchTime(), 0.0f);
        EXPECT_FALSE(System::Input::IsTouchModeInputLocked());
    }
}

TEST_F(TouchmodeUpdateTest, ADoneEntryIsOfferedAgainOnceEnabledAnewWithItsCancelsKept)
{
    testsupport::ScriptedControlScope control;
    Load({TableRow{1, 0}});
    PressTouch();
    Frame();
    HoldTouch(false);
    FinishTouch();
    ASSERT_EQ(manager->GetEntryState(0)->cancelCount, 1);
    control.script.immediateSuccess = true;
    PressTouch();
    Frame();
    FinishTouch();
    ASSERT_EQ(manager->GetEntryState(0)->state, kEntryDone);
    HoldTouch(false);
    Frame();
    EXPECT_FALSE(manager->IsPromptShown()) << "a done entry is not offered";

    ASSERT_TRUE(manager->SetEntryEnabled(0, false));
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryDisabled);
    ASSERT_TRUE(manager->SetEntryEnabled(0, true));
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryEnabled);
    EXPECT_EQ(manager->GetEntryState(0)->cancelCount, 1);
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
}

TEST_F(TouchmodeUpdateTest, TheRunningEntrysPhaseAnswersThePlayersChecks)
{
    Load({TableRow{1, 0}, TableRow{1, 0}});
    EXPECT_FALSE(manager->IsRunningEntryInPhase(0, 0)) << "no touch";
    EXPECT_FALSE(manager->IsActiveEntry(0));
    TouchRequest request;
    request.times[0] = 0.0f;
    ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
    manager->GetRunner()->SetEntry(0);
    EXPECT_TRUE(manager->IsActiveEntry(0));
    EXPECT_FALSE(manager->IsActiveEntry(1));
    EXPECT_TRUE(manager->IsRunningEntryInPhase(0, 0)) << "PREACT";
    EXPECT_FALSE(manager->IsRunningEntryInPhase(1, 0)) << "another entry";
    EXPECT_FALSE(manager->PassesTouchCheckB(0));
    // Released: IN, WAIT, then OUT (phase 6).
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_EQ(Control()->GetCurrentState(), kFlowOut);
    EXPECT_TRUE(manager->PassesTouchCheckB(0));
    EXPECT_FALSE(manager->PassesTouchCheckA(0));
    EXPECT_FALSE(manager->PassesTouchCheckB(1));
}

TEST_F(TouchmodeUpdateTest, AGhostEntryFollowsItsGhost)
{
    struct Case {
        float handHeight;
        int32_t kind;
        const char* cameraA;
        const char* cameraB;
    };
    const Case cases[] = {
        {40.0f, 27, "H_VOZ_A.PICKUP_GROUND_cam", "H_VUD_A_00400_cam_01"},
        {80.0f, 28, "H_VOZ_A_00440_cam_01", "H_VUD_A_00440_cam_01"},
        {120.0f, 29, "H_VOZ_A_00430_cam_01", "H_VUD_A_00430_cam_01"},
        {160.0f, 30, "H_VOZ_A_00420_cam_01", "H_VUD_A_00420_cam_01"},
    };
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, 5, 0);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= 0x80000;  // touchable
    Math::Matrix44 world = Facing(0.0f, 1.0f);
    world.r[3] = Math::Vector4{50.0f, 10.0f, 20.0f, 1.0f};
    ghost->SetWorldMatrix(world);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({13});
    ghost->model = skeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handHeight);
        Load({TableRow{28, 0}});
        tables.defs[0].flags = kTouchFlagGhost | 30u << kTouchFlagGhostTypeShift;
        tables.SetArea(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);  // contains nothing: the entry is never approached
        ASSERT_TRUE(manager->SetEntryEnabled(0, false));
        skeleton.joints[13].r[3] = Math::Vector4{55.0f, 10.0f + c.handHeight, 25.0f, 1.0f};
        Frame();
        EXPECT_EQ(manager->GetTouchableCharacter(), ghost);
        EXPECT_EQ(tables.defs[0].kind, c.kind);
        EXPECT_STREQ(tables.cameras[0].motionA, c.cameraA);
        EXPECT_STREQ(tables.cameras[0].motionB, c.cameraB);
        EXPECT_EQ(tables.areas[0].x, 50.0f);
        EXPECT_EQ(tables.areas[0].y, -20.0f) << "the ghost's feet less 30";
        EXPECT_EQ(tables.targets[0].target[1], 10.0f + c.handHeight) << "the hand";
        EXPECT_EQ(manager->GetEntryState(0)->state, kEntryEnabled) << "bound once: enabled";
    }
    // A ghost of another type binds nothing.
    Load({TableRow{28, 0}});
    tables.defs[0].flags = kTouchFlagGhost | 31u << kTouchFlagGhostTypeShift;
    ASSERT_TRUE(manager->SetEntryEnabled(0, false));
    Frame();
    EXPECT_EQ(tables.defs[0].kind, 28);
    EXPECT_EQ(manager->GetEntryState(0)->state, kEntryDisabled);
    ghost->model = nullptr;
    ghost->modelOps = nullptr;
}

TEST_F(TouchmodeUpdateTest, AMortalStartHandsTheGhostToItsControl)
{
    // A type-30 ghost whose hand (joint 13, 40 above its feet) is on screen.
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, 5, 0);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= 0x80000;
    Math::Matrix44 world = Facing(0.0f, 1.0f);
    world.r[3] = Math::Vector4{0.0f, -39.5f, 0.0f, 1.0f};
    ghost->SetWorldMatrix(world);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({13});
    skeleton.joints[13].r[3] = Math::Vector4{0.5f, 0.5f, 0.0f, 1.0f};
    ghost->model = skeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    Load({TableRow{28, 0}});
    tables.defs[0].flags = kTouchFlagGhost | 30u << kTouchFlagGhostTypeShift;
    tables.targets[0].ghostListGroup = 12;
    PressTouch();
    Frame();
    ASSERT_TRUE(manager->IsActive());
    EXPECT_EQ(manager->GetTouchKind(), 10u);
    const auto* control = dynamic_cast<const MortalTouchControl*>(Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetParams()->kind, 27);
    EXPECT_EQ(control->GetExtension().ghostListGroup, 12);
    EXPECT_EQ(control->GetExtension().touchable.character, ghost);
    // The control's handle is its own link: releasing the ghost empties it.
    ghost->model = nullptr;
    ghost->modelOps = nullptr;
    Character::CharacterManager::ReleaseCharacter(ghost);
    EXPECT_EQ(control->GetExtension().touchable.character, nullptr);
    EXPECT_EQ(manager->GetTouchableCharacter(), nullptr);
}

TEST_F(TouchmodeUpdateTest, TheTouchButtonCountsOnlyWhileATouchRuns)
{
    Load({TableRow{1, 0}, TableRow{4, 0}});
    tables.SetArea(1, 5000.0f, 0.0f, 0.0f);  // never offered
    HoldTouch(true);
    EXPECT_FALSE(manager->IsTouchButtonHeld()) << "no touch";
    PressTouch();
    Frame();
    ASSERT_TRUE(manager->IsActive());
    Math::Vector4 target;
    manager->GetTargetPoint(&target);
    EXPECT_EQ(target.y, 0.5f);
    EXPECT_EQ(target.w, 0.0f);
    EXPECT_TRUE(manager->IsTouchButtonHeld());
    // Kind 1 also takes the second touch action.
    HoldAction(kSecondTouchAction, true);
    EXPECT_TRUE(manager->IsTouchButtonHeld());
    HoldAction(kSecondTouchAction, false);
    EXPECT_FALSE(manager->IsTouchButtonHeld());
}

TEST_F(TouchmodeUpdateTest, TheRequestRollsTheEntrysHelper)
{
    // Group 1 always spawns while the entry allows a helper.
    Load({TableRow{1, 0}});
    tables.defs[0].helperGroup = 1;
    TouchRequest request;
    manager->BuildTouchRequest(request, 0);
    EXPECT_EQ(request.helperId, 1);
    EXPECT_EQ(request.entryIndex, 0);
    TouchRequest outside;
    manager->BuildTouchRequest(outside, 1);
    EXPECT_EQ(outside.entryIndex, -1) << "out of range: left alone";
}

TEST_F(TouchmodeUpdateTest, NoSearchWhileTheFinderIsUpOrAnInputLockHolds)
{
    Load({TableRow{1, 0}});
    Frame();
    ASSERT_TRUE(manager->IsPromptShown());
    System::Input::SetLayoutInputLock(true);
    Frame();
    EXPECT_FALSE(manager->IsPromptShown());
    EXPECT_EQ(panel->GetLastCall().kind, PanelCall::kHide);
    System::Input::SetLayoutInputLock(false);
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
    Game::Player::GetPlayerObject()->RaiseFinder();
    ASSERT_TRUE(Game::Player::GetPlayerObject()->IsFinderRaised());
    Frame();
    EXPECT_FALSE(manager->IsPromptShown()) << "the Finder is up";
    Game::Player::GetPlayerObject()->LowerFinder();
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
    // A busy panel is left alone, the prompt counts as shown all the same.
    panel->SetUnderWordPanelState(3);
    const int64_t calls = panel->GetCallCount();
    Frame();
    EXPECT_TRUE(manager->IsPromptShown());
    EXPECT_EQ(panel->GetCallCount(), calls);
}

// Over the ghost rig: a touch start releases the trace's held ghost (and a
// start that cannot be made keeps it).
class TouchmodeStartTraceGhostTest : public TouchmodeUpdateFixture<testsupport::GhostRig> {
protected:
    // The trace holding its ghost, put ahead of the player at the origin.
    Character::CharacterKey HoldTraceGhost()
    {
        Character::CharacterObject* ghost = PutTraceGhost();
        EXPECT_NE(ghost, nullptr);
        return ghost != nullptr ? ghost->GetKey() : Character::CharacterKey{};
    }
};

TEST_F(TouchmodeStartTraceGhostTest, TheLaterOfTwoPassingEntriesIsPromptedAndStarted)
{
    testsupport::ScriptedControlScope control;
    Load({TableRow{1, 0}, TableRow{3, 0}});
    Frame();
    EXPECT_EQ(manager->GetTouchId(), 1);
    EXPECT_TRUE(manager->IsPromptShownFor(1));
    const PanelCall shown = panel->GetLastCall();
    EXPECT_EQ(shown.kind, PanelCall::kShow);
    EXPECT_EQ(shown.caption, 101);
    EXPECT_EQ(shown.text, 6);
    EXPECT_EQ(manager->GetTouchKind(), 2u) << "kind 3's class";

    const Character::CharacterKey ghost = HoldTraceGhost();
    PressTouch();
    Frame();
    ASSERT_TRUE(manager->IsActive());
    EXPECT_EQ(manager->GetRunner()->GetEntry(), 1);
    EXPECT_EQ(control.script.made, 2) << "the first start was replaced in the same frame";
    EXPECT_FALSE(manager->IsPromptShown());
    EXPECT_EQ(panel->GetLastCall().kind, PanelCall::kHide) << "the starting frame hides the prompt";
    EXPECT_EQ(Character::CharacterManager::FindByKey(ghost), nullptr) << "the trace's ghost is released";
    EXPECT_FALSE(Ghosts().GetTrace()->IsHoldingGhost());
    const auto* touch = dynamic_cast<const TouchControl*>(Control());
    ASSERT_NE(touch, nullptr);
}

TEST_F(TouchmodeStartTraceGhostTest, AStartThatCannotBeMadeLeavesThePromptAndTheTraceGhost)
{
    // A failed start used to count as one: the prompt went and the trace's
    // ghost was released for a touch that never ran.
    Load({TableRow{1, 0}});
    Frame();
    ASSERT_TRUE(manager->IsPromptShown());
    const Character::CharacterKey ghost = HoldTraceGhost();
    testsupport::RecordingAllocator arena;
    GameArenaBytes::SetArena(&arena);
    arena.FailNext(1);  // the touch machine
    PressTouch();
    Frame();
    GameArenaBytes::SetArena(nullptr);
    EXPECT_FALSE(manager->IsActive());
    EXPECT_TRUE(manager->IsPromptShown());
    EXPECT_TRUE(Ghosts().GetTrace()->IsHoldingGhost());
    EXPECT_NE(Character::CharacterManager::FindByKey(ghost), nullptr) << "the trace keeps its ghost";
    EXPECT_EQ(arena.LiveCount(), 0);
}

// The ghost hand as the game makes it: an entry of helper group 1 spawns it
// while the flow is in MOVE, through the set-up the manager installed, from
// the load set of character type 72.
class TouchHelperSpawnTest : public TouchmodeUpdateFixture<testsupport::GhostRig> {
protected:
    static constexpr int32_t kHandType = 72;
    static constexpr uint16_t kHandId = 100;
    static constexpr int32_t kHandSet = 51;

    void TearDown() override
    {
        testsupport::g_publishedResources.clear();
        TouchmodeUpdateFixture::TearDown();
    }
};

TEST_F(TouchHelperSpawnTest, TheHandTakesItsModelMotionsAndAnimationsFromItsSet)
{
    rtmtest::RtmModelPackage model({"HAND"});
    testsupport::TouchObjectMotions motions({{"reach", 4.0f}});
    auto* package = const_cast<System::MotionPackageResource*>(&motions.Package());
    OneMotionPack animationPack(0);
    ASSERT_TRUE(animationPack.Ready());
    auto* pack = const_cast<Animation::AnimationPackResource*>(animationPack.Pack());
    testsupport::g_publishedResources[kHandSet] = {{System::kSlotModelPackage, &model.resource},
                                                    {System::kSlotMotionPackage, package},
                                                    {System::kSlotAnimationPackData, pack}};
    // Loading, not ready: the set has nothing to give, so no hand is made.
    m_tables.character[kHandSet].characterId = kHandType;
    System::LoadSetIdHelper::GetInstance()->BuildMaps();
    ASSERT_NE(m_manager->Load(kHandSet, System::get_game_allocator(), 0), nullptr);
    int scene = 0;
    HelperHandle early;
    EXPECT_FALSE(early.Spawn(&scene, kHandType, kHandId));
    EXPECT_EQ(Character::CharacterManager::Find(kHandType, kHandId), nullptr) << "released again";
    early.Release();
    testsupport::g_readyIndices.insert(kHandSet);
    m_manager->Update();

    Load({TableRow{5, 0}});  // a reach that lasts while the touch is held
    tables.defs[0].helperGroup = 1;  // a helper on every roll
    tables.defs[0].time2 = 10.0f;    // MOVE outlasts the helper's delay
    Frame();
    ASSERT_TRUE(manager->IsPromptShown());
    PressTouch();
    Character::CharacterObject* hand = nullptr;
    for (int i = 0; i < 300 && hand == nullptr && (i == 0 || manager->IsActive()); ++i) {
        Frame();
        if (manager->GetRunner() != nullptr)
            hand = manager->GetRunner()->Helper().Get();
    }
    ASSERT_NE(hand, nullptr) << "the flow spawned no hand";
    EXPECT_EQ(hand->GetType(), kHandType);
    EXPECT_EQ(Character::CharacterManager::Find(kHandType, kHandId), hand);

    EXPECT_NE(hand->model, nullptr) << "the set's model";
    const Animation::MotionObject* objects[] = {&hand->motion, &hand->blend0, &hand->blend1, &hand->blend2,
                                                &hand->blend3, &hand->blend4, &hand->shapeMotion};
    for (const Animation::MotionObject* object : objects)
        EXPECT_EQ(object->GetPackage(), package);
    const Animation::AnimationObject* animations[] = {&hand->animation, &hand->animation1, &hand->animation2,
                                                      &hand->animation3};
    for (const Animation::AnimationObject* animation : animations)
        EXPECT_EQ(animation->GetPack(), pack);
    // The flow places it and starts its reach on the bound pack.
    EXPECT_EQ(hand->animation.GetPendingMotionId(), 16);
    EXPECT_EQ(hand->GetOpacity(), 0.0f);
    manager->GetRunner()->Helper().Release();
}

}  // namespace
