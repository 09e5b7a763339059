#include "character/character_update.h"

#include <gtest/gtest.h>

#include <cstring>

#include <optional>

#include <string>

#include "character/character_manager.h"
#include "system/singleton_ptr.h"
#include "game/story/story_manager.h"
#include "game/story/area/area_box.h"
#include "game/route_search/route_node.h"
#include "game/route_search/area_lookup.h"
#include "character/simple_character_work.h"
#include "game/buddy/buddy_character.h"
#include "game/touch/touchmode_manager.h"
#include "support/game/touch_rig.h"
#include "character/control/character_step_services.h"
#include "recording_model.h"
#include "character/camera/camera_request.h"
#include "support/postfx/post_effect_store.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/motion_objects.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"
#include "support/game/recording_camera.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class CharacterUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override
    {
        Game::Camera::CameraManager::Reset();
        CharacterManager::Shutdown();
    }

    testsupport::ArenaScope m_arenas;
};

TEST_F(CharacterUpdateTest, TheLightPresetFollowsTheFirstMatchingRule)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t sneakMode;
        int32_t lensStatus;
        const char* overrideName;
        float red;  // of the ambient colour; above its blue 1 gives "DEFAULT2"
        const char* expected;
    };
    const Case cases[] = {
        {"chance first", 0x80000 | 0x20000, 0, 2, "X", 2, "CHANCE"},
        {"yomi", 0x20000, 0, 2, "X", 2, "YOMI"},
        {"sneak 0", 0, 0, 2, "X", 2, "ZAVURO1"},
        {"sneak 4", 0, 4, 0, "", 0, "ZAVURO1"},
        {"sneak 1", 0, 1, 0, "", 0, "ZAVURO2"},
        {"sneak 3", 0, 3, 0, "", 0, "ZAVURO3"},
        {"lens 2", 0, 2, 2, "X", 2, "LENS2"},
        {"lens 1", 0, 2, 1, "", 0, "LENS1"},
        {"lens 4", 0, 2, 4, "", 0, "LENS4"},
        {"lens 3", 0, 2, 3, "", 0, "LENS3"},
        {"override", 0, 2, 0, "NIGHT", 2, "NIGHT"},
        {"warm area", 0, 2, 0, "", 2, "DEFAULT2"},
        {"default", 0, 2, 0, "", 1, "DEFAULT"},
    };
    for (const Case& k : cases) {
        c->flags = k.flags;
        c->sneakMode = k.sneakMode;
        c->lensStatus = k.lensStatus;
        c->overridePresetName = k.overrideName;
        c->lightAreaBlend.ambient = Math::Vector4{k.red, 0.0f, 1.0f, 1.0f};
        EXPECT_STREQ(CharacterObject::ChooseLightPreset(*c), k.expected) << k.name;
    }
}

// Records the steps it was handed.
struct RecordingWork final : Character::CharacterWork {
    void Update(const Character::CharacterUpdateContext& context, CharacterObject*) override
    {
        steps.push_back(context.dt);
    }
    std::vector<float> steps;
};

TEST_F(CharacterUpdateTest, StopAndSlowScaleTheStepAndANewPresetStartsABlend)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    RecordingWork work;
    c->work = &work;  // no arena: the test keeps it
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.5f;

    CharacterObject::Update(c, context);
    c->slowTimer = 1.0f;
    c->slowFactor = 0.25f;
    CharacterObject::Update(c, context);
    c->stopTimer = 1.0f;
    CharacterObject::Update(c, context);
    c->stopOverride = 0.1f;  // a delayed stop still runs (slowed)
    CharacterObject::Update(c, context);
    EXPECT_EQ(work.steps, (std::vector<float>{0.5f, 0.125f, 0.0f, 0.125f}));

    EXPECT_EQ(c->presetName, "DEFAULT");
    c->sneakMode = 1;
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->presetName, "ZAVURO2");
    EXPECT_EQ(c->wantedPresetName, "ZAVURO2");
    EXPECT_NE(c->localLight.GetFrom(), nullptr);
    EXPECT_EQ(c->localLight.GetWeight(), 0.0f);
    c->work = nullptr;

    // Figures take only the last three rules: the sneak mode is not read.
    c->figureFlag = 1;
    c->sneakMode = 3;
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->presetName, "DEFAULT");
    c->overridePresetName = "POSE";
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->presetName, "POSE");
}

// The default step's fades: fade1 on the step's time, fade0 on the
// animation's; the end of fade0's fall or of the vanish countdown vanishes
// a character marked for it.
TEST_F(CharacterUpdateTest, FadesAndTheVanishCountdownEndInTheVanishedFlag)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    int modelStandIn = 0;
    c->model = &modelStandIn;  // the step needs a model; it is not read here
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;

    // A 0.4 s fall: the opacity is exactly 0 once it has run.
    EXPECT_EQ(c->GetOpacity(), 1.0f);
    c->fade0.StartFadeOut(0.4f, 0.0f);
    int32_t steps = 0;
    while (c->GetOpacity() != 0.0f && steps < 100) {
        CharacterObject::DefaultUpdate(c, context);
        ++steps;
    }
    EXPECT_LE(steps, 25);
    EXPECT_EQ(c->flags & 0x200, 0u) << "not marked to vanish";

    // The same with 0x100: the end of the fall vanishes the character.
    c->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    c->flags |= 0x100;
    c->fade0.StartFadeOut(0.04f, 0.0f);  // ends within the third step
    CharacterObject::DefaultUpdate(c, context);
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_EQ(c->flags & 0x200, 0u);
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_NE(c->flags & 0x200, 0u);

    // A vanish countdown of 1.5 s at 0.25 s steps ends on the sixth.
    c->flags &= ~0x300u;
    c->vanishCountdown = 1.5f;
    context.dt = context.realDt = 0.25f;
    for (int step = 1; step <= 6; ++step) {
        CharacterObject::DefaultUpdate(c, context);
        EXPECT_EQ((c->flags & 0x200) != 0, step == 6) << step;
    }
    EXPECT_EQ(c->vanishCountdown, 0.0f);
    c->model = nullptr;
}

TEST_F(CharacterUpdateTest, TheStepRunsTheSneakUpdateOnlyWhileTheAnimationMoves)
{
    CharacterObject* c = CharacterManager::CreateCharacter(30, 1, 0);
    ASSERT_NE(c, nullptr);
    int modelStandIn = 0;
    c->model = &modelStandIn;
    c->flags |= 0x10;
    c->sneakMode = 2;
    c->combatTime = 0.0f;
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.5f;
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_FLOAT_EQ(c->combatTime, 0.5f);
    c->flags |= 0x4;  // still animation: dt 0 for the animation
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_FLOAT_EQ(c->combatTime, 0.5f);
    c->model = nullptr;
}

TEST_F(CharacterUpdateTest, EnemiesLookAtThePlayersHeadOrAtTheCameraWhileHolding)
{
    CharacterObject* enemy = CharacterManager::CreateCharacter(30, 1, 0);
    CharacterObject* player = CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(player, nullptr);
    enemy->flags |= 0x10;
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;

    enemy->lookAt.SetTargetPoint(Math::Vector4{1, 2, 3, 1}, 0);
    CharacterObject::Update(enemy, context);
    EXPECT_FALSE(enemy->lookAt.HasTarget()) << "no player: the target is cleared";

    Character::SetPlayerCharacter(player);
    player->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}});
    CharacterObject::Update(enemy, context);
    EXPECT_TRUE(enemy->lookAt.HasTarget());
    EXPECT_EQ(enemy->lookAt.GetTargetPoint().x, 10.0f);
    EXPECT_EQ(enemy->lookAt.GetTargetPoint().y, 120.0f);
    EXPECT_EQ(enemy->lookAt.GetTargetPoint().z, 30.0f);

    enemy->GetActLink().holding = 1;
    CharacterObject::Update(enemy, context);
    EXPECT_FALSE(enemy->lookAt.HasTarget()) << "holding without a camera view";
    Game::Camera::CameraRequest fixed;
    int32_t id = Game::Camera::kAutomaticRequestId;
    fixed.InitFixed(id);
    fixed.orbit.eye = Math::Vector4{-5, 6, 7, 1};
    fixed.orbit.target = Math::Vector4{-5, 6, 100, 1};
    testsupport::EnterCamera(fixed);
    ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);
    CharacterObject::Update(enemy, context);
    EXPECT_EQ(enemy->lookAt.GetTargetPoint().x, -5.0f);
    EXPECT_EQ(enemy->lookAt.GetTargetPoint().y, 6.0f);
    enemy->GetActLink().holding = 0;
    Character::SetPlayerCharacter(nullptr);
}

TEST_F(CharacterUpdateTest, ThePostEffectIdIsPostedOncePerChange)
{
    CharacterObject* c = CharacterManager::CreateCharacter(30, 1, 0);
    ASSERT_NE(c, nullptr);
    RecordingWork work;
    c->work = &work;  // keeps the default step out
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;
    testsupport::PostEffectScope postEffects;
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t sneakMode;
        int32_t moveParamMode;
        uint32_t expected;
    };
    const Case cases[] = {
        {"flag 0x1000", 0x1000 | 0x200, 0, 9, 1},
        // Neighbours differ: an unchanged id is not posted.
        {"fading", 0x100, 0, 9, 0x80000003u},
        {"wander", 0, 0, 9, 0x80000005u},
        {"vanished", 0x200, 2, 9, 0x80000003u},
        {"stand", 0, 4, 9, 0x80000005u},
        {"watch", 0, 1, 9, 0x80000004u},
        {"stunned", 0, 3, 9, 0x80000006u},
        {"move parameter mode", 0, 2, 9, 9u},
    };
    for (const Case& k : cases) {
        c->flags = k.flags;
        c->sneakMode = k.sneakMode;
        c->moveParamMode = k.moveParamMode;
        c->moveParamValue = 0.5f;
        CharacterObject::Update(c, context);
        CharacterObject::Update(c, context);  // unchanged: not posted again
        // Ghost requests wait in the manager's queue until its next update.
        ASSERT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 1u) << k.name;
        const Graphics::PostEffect::RequestRecord& posted = *Graphics::PostEffect::GetQueuedGhostRequest(0);
        EXPECT_EQ(static_cast<uint32_t>(posted.id), k.expected) << k.name;
        EXPECT_EQ(posted.category, 2) << k.name;
        EXPECT_EQ(posted.priority, 6) << k.name;
        EXPECT_EQ(posted.value, 0.5f) << k.name;
        EXPECT_EQ(std::memcmp(posted.position, &c->GetKey(), 8), 0) << k.name << ": the key names the ghost";
        postEffects.Clear();
        EXPECT_EQ(static_cast<uint32_t>(c->actStamp), k.expected) << k.name;
    }

    // Flag 0x400000 turns a plain id into 0x80000007, which the next step's
    // id differs from again: it is posted every step.
    c->flags = 0x400000;
    c->sneakMode = 2;
    c->moveParamMode = 3;
    for (int step = 0; step < 3; ++step)
        CharacterObject::Update(c, context);
    ASSERT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 3u);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(static_cast<uint32_t>(Graphics::PostEffect::GetQueuedGhostRequest(n)->id), 0x80000007u);
    postEffects.Clear();

    // Figures post nothing.
    c->figureFlag = 1;
    c->flags = 0x1000;
    CharacterObject::Update(c, context);
    EXPECT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 0u);
    c->work = nullptr;
}


// The combat clock of an enemy in combat counts the animation's time of
// each step, so it shows which steps ran and with what.
TEST_F(CharacterUpdateTest, AStopWithAnOverrideRunsUntilTheOverrideIsSpentThenStands)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    int modelStandIn = 0;
    c->model = &modelStandIn;
    c->flags |= 0x10;
    c->sneakMode = 2;
    c->ApplyStop(3.0f, 1.0f);
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.5f;
    for (int step = 1; step <= 9; ++step) {
        const float before = c->combatTime;
        CharacterObject::Update(c, context);
        const bool runs = step <= 2 || step == 9;
        EXPECT_EQ(c->combatTime - before, runs ? 0.5f : 0.0f) << "step " << step;
    }
    EXPECT_EQ(c->stopTimer, 0.0f);
    c->model = nullptr;
}

TEST_F(CharacterUpdateTest, StatusTimersShowTheStatusStillHeldAndSlowEndsWithoutLife)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    int modelStandIn = 0;
    c->model = &modelStandIn;
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f;

    c->ApplySlow(10.0f, 0.5f);
    c->ApplyStop(1.0f, 0.0f);
    EXPECT_EQ(c->lensStatus, 2);
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_EQ(c->stopTimer, 0.0f);
    EXPECT_EQ(c->lensStatus, 1) << "slow shows again when the stop ends";
    EXPECT_GT(c->slowTimer, 0.0f);

    c->hitPoints = 0;
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_EQ(c->slowTimer, 0.0f) << "slow ends at once below one hit point";
    EXPECT_EQ(c->slowFactor, 1.0f);
    EXPECT_EQ(c->lensStatus, 0);
    c->model = nullptr;
}

TEST_F(CharacterUpdateTest, ASkippedStepOrOneWithoutAModelChangesNothing)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    int modelStandIn = 0;
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f;
    c->slowTimer = 5.0f;
    c->vanishCountdown = 0.5f;
    c->fade0.StartFadeOut(2.0f, 0.0f);
    c->flags |= 0x4000;
    for (const bool withModel : {false, true}) {
        c->model = withModel ? &modelStandIn : nullptr;
        c->flags = withModel ? c->flags | 0x2 : c->flags & ~0x2u;
        CharacterObject::DefaultUpdate(c, context);
        EXPECT_EQ(c->slowTimer, 5.0f) << withModel;
        EXPECT_EQ(c->vanishCountdown, 0.5f) << withModel;
        EXPECT_EQ(c->fade0.fadeOutRemaining, 2.0f) << withModel;
        EXPECT_NE(c->flags & 0x4000, 0u) << withModel;
    }
    c->model = nullptr;
}

// The camera-near fade of fade1: a character whose box the view ray enters
// less than 40 units past its start (20 behind the eye) fades away.
TEST_F(CharacterUpdateTest, TheCameraInsideACharacterFadesItAwayAndBack)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({0, 1});
    c->model = skeleton.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    Game::Buddy::SetBuddyCharacter(c);  // the companion during touch mode
    std::optional<testsupport::RunningTouchScope> touch;
    touch.emplace();
    Game::Camera::CameraRequest fixed;
    int32_t id = Game::Camera::kAutomaticRequestId;
    fixed.InitFixed(id);
    fixed.orbit.eye = Math::Vector4{0, 0, 0, 1};
    fixed.orbit.target = Math::Vector4{0, 0, 100, 1};
    testsupport::EnterCamera(fixed);
    ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f / 60.0f;

    struct Case {
        float boxNear;
        bool falls;
    };
    const Case cases[] = {{15.0f, true}, {25.0f, false}};  // 35 and 45 from the ray's start
    for (const Case& k : cases) {
        c->fade1 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        skeleton.joints[0].r[3] = Math::Vector4{-5, -5, k.boxNear, 1};
        skeleton.joints[1].r[3] = Math::Vector4{5, 5, k.boxNear + 10.0f, 1};
        CharacterObject::Update(c, context);
        EXPECT_EQ(c->fade1.fadeOutRemaining > 0.0f, k.falls) << k.boxNear;
    }

    // Out of the close-up: the weight rises again from where it is.
    skeleton.joints[0].r[3].z = 15.0f;
    skeleton.joints[1].r[3].z = 25.0f;
    CharacterObject::Update(c, context);
    for (int i = 0; i < 10; ++i)
        CharacterObject::Update(c, context);
    const float low = c->fade1.GetWeight();
    EXPECT_LT(low, 1.0f);
    touch.reset();
    CharacterObject::Update(c, context);
    EXPECT_GT(c->fade1.fadeInRemaining, 0.0f);
    for (int i = 0; i < 40; ++i)
        CharacterObject::Update(c, context);
    EXPECT_EQ(c->fade1.GetWeight(), 1.0f);

    // Figures never fade for the camera.
    c->fade1 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    touch.emplace();
    c->figureFlag = 1;
    CharacterObject::Update(c, context);
    EXPECT_EQ(c->fade1.fadeOutRemaining, System::FadeTimer::kNoFadeOut);
    touch.reset();
    Game::Buddy::SetBuddyCharacter(nullptr);
    c->model = nullptr;
}


// One step without motion changes is one sub-step: the face and move-blend
// steps, the pose reset and hand-over, then the model matrix and the
// finish on the main model and on each attached model in turn.
TEST_F(CharacterUpdateTest, TheDefaultStepPosesAndPlacesEveryModelInOrder)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton main;
    testsupport::RecordingSkeleton attached;
    main.SetJoints({0});
    attached.SetJoints({0});
    c->model = main.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    c->attachedModels.push_back({nullptr, attached.Model(), &testsupport::RecordingSkeletonOperations()});
    c->partVisible.assign(1, 1);
    c->modelMatrix.r[3] = Math::Vector4{4, 5, 6, 1};
    Character::SetStepServiceLogging(true);
    testsupport::ModelCallLog::Get().Take();
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.25f;
    CharacterObject::DefaultUpdate(c, context);

    std::vector<Character::StepService> services;
    for (const Character::StepServiceCall& call : Character::TakeStepServiceLog())
        services.push_back(call.service);
    EXPECT_EQ(services, (std::vector<Character::StepService>{Character::StepService::kFaceStateStep,
                                                             Character::StepService::kMoveBlendStep,
                                                             Character::StepService::kFaceStateApply}));
    std::string order;
    for (const testsupport::ModelCall& call : testsupport::ModelCallLog::Get().Take()) {
        const char owner = call.model == main.Model() ? 'M' : 'A';
        switch (call.kind) {
        case testsupport::ModelCall::kResetPose: order += owner, order += "0 "; break;
        case testsupport::ModelCall::kApplyPose: order += owner, order += "14 "; break;
        case testsupport::ModelCall::kSetModelMatrix:
            order += owner, order += "4 ";
            EXPECT_EQ(call.matrix.r[3].x, 4.0f) << "root x second matrix x model matrix";
            break;
        case testsupport::ModelCall::kFinish: order += owner, order += "15 "; break;
        default: break;
        }
    }
    EXPECT_EQ(order, "M0 M14 M4 M15 A0 A4 A15 ");
    Character::SetStepServiceLogging(false);
    c->model = nullptr;
    c->attachedModels.clear();
}

TEST_F(CharacterUpdateTest, ABaseWorkRunsTheDefaultStepAndAGlideMovesTheCharacterInIt)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton main;
    main.SetJoints({0});
    c->model = main.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    Character::CharacterWork work;
    c->work = &work;  // no arena: the test keeps it
    c->positionGlide.Start(Math::Vector4{10.0f, 0.0f, 0.0f, 0.0f}, 1.0f);
    Character::SetStepServiceLogging(true);
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.25f;
    CharacterObject::Update(c, context);
    CharacterObject::Update(c, context);
    EXPECT_EQ(Character::TakeStepServiceLog().size(), 6u) << "two passes of the default step";
    EXPECT_FLOAT_EQ(c->GetWorldMatrix().r[3].x, 10.0f) << "armed, then the whole offset";
    EXPECT_FLOAT_EQ(c->faceState.faceClock, 0.5f);
    Character::SetStepServiceLogging(false);
    c->work = nullptr;
    c->model = nullptr;
}

TEST_F(CharacterUpdateTest, TheTwoUndrivenBlendLayersTakeTheirRequestsAndPlayOnBySubStep)
{
    CharacterObject* c = CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton main;
    main.SetJoints({0});
    c->model = main.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    testsupport::TestMotion motion(10.0f, 0);
    ASSERT_TRUE(c->blend3.SetMotion(&motion.animation, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(c->blend4.SetMotion(&motion.animation, 0.0f, 2.0f, 0.5f));
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.25f;
    CharacterObject::DefaultUpdate(c, context);
    EXPECT_EQ(c->blend3.GetMotion(), &motion.animation);
    EXPECT_FLOAT_EQ(c->blend3.GetTime(), 1.25f);
    EXPECT_EQ(c->blend4.GetMotion(), &motion.animation);
    EXPECT_FLOAT_EQ(c->blend4.GetTime(), 2.125f) << "at its own speed";
    c->model = nullptr;
}

// A ghost of a spectral type fades away while the player plays a motion of
// kind 15 and comes back once she plays another.
TEST_F(CharacterUpdateTest, AGhostFadesDuringThePlayersKindFifteenMotionThenReturns)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    System::FileDataResource<Animation::AnimationPackData> pack{"RES:/character/G_T/G_T.anmpk", &allocator};
    testsupport::AnimationPackSpec spec;
    spec.packName = "G_T";
    spec.motionNames = {"G_T_ActHide"};
    std::vector<uint8_t> row(36, 0);
    row[4] = 15;  // the motion's kind
    spec.rows = {row};
    spec.motionBlocks = {testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("HIDE", 0, 60, 0), nullptr,
                                                       nullptr)};
    testsupport::GiveImage(&pack, &images, testsupport::BuildAnimationPack(spec).bytes);
    for (int pass = 0; pass < 4 && !pack.TrySetup(); ++pass) {
    }
    ASSERT_NE(pack.GetProduct(), nullptr);

    CharacterObject* ghost = CharacterManager::CreateCharacter(30, 1, 0);
    CharacterObject* player = CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(player, nullptr);
    ghost->flags |= 0x10;
    Character::SetPlayerCharacter(player);
    player->animation.Bind(&pack, nullptr);
    Animation::MotionObject clipless;
    Animation::MotionStep taken;
    player->animation.Advance(0.0f, nullptr, &clipless, &taken);  // takes motion 0
    ASSERT_TRUE(player->animation.IsMotionKind15());
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.1f;
    int modelStandIn = 0;
    ghost->model = &modelStandIn;

    CharacterObject::Update(ghost, context);
    EXPECT_GT(ghost->fade1.fadeOutRemaining, 0.0f) << "the fall starts";
    for (int i = 0; i < 6; ++i)
        CharacterObject::Update(ghost, context);
    EXPECT_EQ(ghost->fade1.GetWeight(), 0.0f);

    player->animation.Bind(nullptr, nullptr);
    ASSERT_FALSE(player->animation.IsMotionKind15());
    CharacterObject::Update(ghost, context);
    EXPECT_GT(ghost->fade1.fadeInRemaining, 0.0f) << "the rise starts";
    for (int i = 0; i < 6; ++i)
        CharacterObject::Update(ghost, context);
    EXPECT_EQ(ghost->fade1.GetWeight(), 1.0f);
    ghost->model = nullptr;
    Character::SetPlayerCharacter(nullptr);
}

// The room a character stands in, kept by both updates from the story's
// route graph. Area A (listed first) and area B overlap between them; she
// walks B, the overlap, A and then out of every area. The lookup starts
// from the room she was in: she used to lose it outside every area, and to
// flip to A in the overlap.
class CharacterRoomTest : public CharacterUpdateTest {
protected:
    void SetUp() override
    {
        CharacterUpdateTest::SetUp();
        Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
        m_a = AddRoom(graph, 0.0f, 1001);
        m_b = AddRoom(graph, 600.0f, 1002);
    }
    void TearDown() override
    {
        Game::Story::ReleaseStory();
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        CharacterUpdateTest::TearDown();
    }
    // A room whose one box of 1000 runs from x along +x, centred on the x axis.
    static Game::RouteSearch::RouteNode* AddRoom(Game::RouteSearch::AreaLookup* graph, float x, int32_t room)
    {
        Game::RouteSearch::RouteNode* node = graph->AddNode(Math::Vector4{x, 0, 0, 1}, 0, room, -1, 0, room);
        Game::Story::AreaBox box;
        box.InitBoxValues(x, -500, -500, 1000, 1000, 1000, 0, 0, 0, false);
        if (node != nullptr)
            node->AddArea(box);
        return node;
    }

    Game::RouteSearch::RouteNode* m_a = nullptr;
    Game::RouteSearch::RouteNode* m_b = nullptr;
};

TEST_F(CharacterRoomTest, SheKeepsTheRoomSheCameFromOutsideEveryAreaAndWhereAreasOverlap)
{
    ASSERT_NE(m_a, nullptr);
    ASSERT_NE(m_b, nullptr);
    ASSERT_TRUE(m_a->Contains(Math::Vector4{800, 0, 0, 1}) && m_b->Contains(Math::Vector4{800, 0, 0, 1}));
    ASSERT_FALSE(m_a->Contains(Math::Vector4{1300, 0, 0, 1}));
    ASSERT_FALSE(m_b->Contains(Math::Vector4{300, 0, 0, 1}));
    Character::SimpleCharacterWork simple;
    struct Kind {
        const char* name;
        Character::CharacterWork* work;  // null: the default update
    } kinds[] = {{"default update", nullptr}, {"simple update", &simple}};
    const struct Step {
        float x;
        const Game::RouteSearch::RouteNode* room;
        const char* where;
    } walk[] = {
        {1300, m_b, "in B alone"},
        {800, m_b, "in the overlap, from B"},
        {300, m_a, "in A alone"},
        {800, m_a, "in the overlap, from A"},
        {5000, m_a, "outside every area"},
    };
    uint16_t id = 0;
    for (const Kind& k : kinds) {
        CharacterObject* c = CharacterManager::CreateCharacter(12, ++id, 0);
        ASSERT_NE(c, nullptr) << k.name;
        int modelStandIn = 0;
        c->model = &modelStandIn;  // the step needs a model; it is not read here
        c->work = k.work;          // no arena: the test keeps it
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 1.0f / 60.0f;
        for (const Step& step : walk) {
            CharacterObject::SetPosition(c, Math::Vector4{step.x, 0, 0, 1});
            CharacterObject::Update(c, context);
            EXPECT_EQ(c->currentRoom, step.room) << k.name << ": " << step.where;
        }
        c->work = nullptr;
        c->model = nullptr;
    }
}

}  // namespace
