#include "character/motion/animation/character_animation_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/motion/animation/animation_pack_data.h"
#include "character/character_manager.h"
#include "character/motion/character_motion_object.h"
#include "character/motion/animation/motion_keys.h"
#include "character/motion/animation/motion_start_tally.h"
#include "character/character_update.h"
#include "character/script/script_services.h"
#include "effect/effect_manager.h"
#include "support/effect/effect_manager_rig.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1m_model_fixture.h"
#include "support/model/g1a_writer.h"
#include "character/act/act_command_queue.h"
#include "character/control/character_step_services.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/model_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/pose/matrix_compose.h"

namespace {

using Character::CharacterAnimationObject;
using Character::CharacterManager;
using Character::CharacterObject;

struct PackMotion {
    const char* clip;
    int16_t lengthFrames;
    uint16_t id;
    int16_t next;
    uint32_t flags;
    uint8_t startFlags;
    uint16_t rootKind;
};
// 0 idle loop; 1 and 2 the key's two variants (2 with the joint-2 flag);
// 3 chains to 4, whose row starts it one script frame late.
const PackMotion kPack[] = {{"IDLE", 60, 0, 0, 0, 0, 0},       {"WALKA", 30, 1, 1, 0, 0, 0},
                            {"WALKB", 30, 2, 2, 0x80000, 0, 2}, {"CHAIN", 30, 3, 4, 0, 0, 0},
                            {"EARLY", 60, 4, -1, 0, 0x2, 0}};
constexpr int32_t kWalkKey = 100;
const int32_t kWalkRow[6] = {1, 2, -1, -1, -1, -1};
const Character::MotionKeyRecord kWalkRecords[] = {{kWalkKey, {kWalkRow, nullptr, nullptr}}};
const int kPlayerTag = 0;

std::vector<uint8_t> CharacterAnimationObjectRow(const PackMotion& m)
{
    std::vector<uint8_t> row(36, 0);
    row[0] = static_cast<uint8_t>(m.id);
    row[2] = static_cast<uint8_t>(m.next);
    row[3] = static_cast<uint8_t>(static_cast<uint16_t>(m.next) >> 8);
    for (int i = 0; i < 4; ++i)
        row[8 + i] = static_cast<uint8_t>(m.flags >> (8 * i));
    row[12] = m.startFlags;
    row[18] = static_cast<uint8_t>(m.rootKind);
    return row;
}

class CharacterAnimationObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        testsupport::AnimationPackSpec pack;
        pack.packName = "G_C";
        std::vector<std::vector<uint8_t>> clips;
        std::vector<std::string> names;
        for (const PackMotion& m : kPack) {
            pack.motionNames.push_back(std::string("G_C_Act") + m.clip);
            pack.rows.push_back(CharacterAnimationObjectRow(m));
            pack.motionBlocks.push_back(testsupport::BuildMotionBlock(
                testsupport::BuildClipDescriptor(m.clip, 0, m.lengthFrames, 0), nullptr, nullptr));
            testsupport::G1ASpec g1a;
            g1a.duration = 2.0f;
            g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
            clips.push_back(testsupport::BuildG1A(g1a).bytes);
            names.push_back(m.clip);
        }
        testsupport::GiveImage(&m_pack, &m_images, testsupport::BuildAnimationPack(pack).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
        ASSERT_NE(m_pack.GetProduct(), nullptr);
        testsupport::ItemPackageSpec items;
        items.items = clips;
        items.nameIndex = testsupport::BuildNameIndexBlock(names);
        testsupport::GiveImage(&m_clips, &m_images, testsupport::BuildItemPackage(items).bytes);
        m_clips.Parse();
        Character::InstallMotionKeyTable(1, std::begin(kWalkRecords), std::end(kWalkRecords));
        m_character = Make(1);
    }
    void TearDown() override
    {
        Animation::SetScriptServices(Animation::ScriptServices{});
        Character::InstallMotionKeyTable(1, nullptr, nullptr);
        CharacterManager::Shutdown();
    }

    CharacterObject* Make(uint16_t id)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(1, id, 0);
        c->motion.SetPackage(&m_clips);
        c->animation.Bind(&m_pack, nullptr);
        return c;
    }
    // One frame as the default update step runs it: sub-steps until the
    // frame's time is used.
    Animation::MotionStep Frame(float dt, CharacterObject* c = nullptr)
    {
        c = c != nullptr ? c : m_character;
        c->animation.BeginFrame(dt);
        Animation::MotionStep out;
        float rest = dt;
        for (int i = 0; i < 4; ++i) {
            c->animation.UpdateForCharacter(rest, c, &c->motion, &out);
            rest -= out.stepTime;
            if (!(rest > 1e-6f))
                break;
        }
        return out;
    }
    CharacterAnimationObject& Anim() { return m_character->animation; }

    testsupport::EngineContextScope m_engine;
    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_images;
    System::FileDataResource<Animation::AnimationPackData> m_pack{"RES:/character/G_C/G_C.anmpk", &m_allocator};
    System::MotionPackageResource m_clips{"RES:/motion/G_C.gapk", &m_allocator};
    CharacterObject* m_character = nullptr;
};

TEST_F(CharacterAnimationObjectTest, KeyedLoopsReResolveAtTheLoopPoint)
{
    Anim().PlayNamedMotion(m_character, kWalkKey, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(Anim().GetMotionId(), 1);
    EXPECT_EQ(Anim().GetMotionKey(), kWalkKey);
    Frame(0.3f);
    Frame(0.3f);  // wraps at 0.5 s: the key still gives motion 1
    EXPECT_TRUE(Anim().HasLooped());
    EXPECT_EQ(Anim().GetMotionId(), 1);
    EXPECT_EQ(m_character->motion.GetBlendDuration(), 0.0f) << "an unchanged loop has no blend";
    EXPECT_NEAR(Anim().GetPosition(), 0.2f, 1e-5f) << "the rest of the frame runs on";

    // The character becomes the player holding: column 1 now.
    Animation::PlayerScriptState player;
    player.motionStyle = 1;
    Animation::ScriptServices services;
    services.player = &player;
    services.playerWorkTag = &kPlayerTag;
    Animation::SetScriptServices(services);
    m_character->workRef.tag = &kPlayerTag;
    Frame(0.2f);
    EXPECT_EQ(Anim().GetMotionId(), 1) << "switches only at the loop point";
    Frame(0.3f);
    EXPECT_EQ(Anim().GetMotionId(), 2);
    EXPECT_FLOAT_EQ(m_character->motion.GetBlendDuration(), 0.4f);
}

// The frame step tallies each motion it starts with the character's type
// (what --stats counts by type): a request and a chain's follow-up, and
// nothing while a motion runs on.
TEST_F(CharacterAnimationObjectTest, EachStartedMotionIsTalliedWithItsCharactersType)
{
    Character::TakeMotionStartTally();
    Anim().PlayMotion(3, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    Character::MotionStartTally taken = Character::TakeMotionStartTally();
    ASSERT_EQ(taken.count, 1u);
    EXPECT_EQ(taken.starts[0].characterType, 1);
    EXPECT_EQ(taken.starts[0].motionId, 3);
    Frame(0.1f);
    EXPECT_EQ(Character::TakeMotionStartTally().count, 0u) << "a running motion starts nothing";
    Frame(0.35f);  // CHAIN's 0.5 s end: its follow-up 4 starts
    taken = Character::TakeMotionStartTally();
    ASSERT_EQ(taken.count, 1u);
    EXPECT_EQ(taken.starts[0].motionId, 4);
    for (uint32_t n = 0; n < Character::kMotionStartsPerTake + 2; ++n)
        Character::TallyMotionStart(1, 0);
    taken = Character::TakeMotionStartTally();
    EXPECT_EQ(taken.count, Character::kMotionStartsPerTake);
    EXPECT_EQ(taken.dropped, 2u) << "starts past the room are counted, not written past it";
}

TEST_F(CharacterAnimationObjectTest, RootKindThreeBecomesFourOnlyOnAJointTwoChange)
{
    Frame(0.1f);
    struct Case {
        int32_t motion;
        int32_t kind;
    } cases[] = {{2, 4}, {2, 3}, {1, 4}, {1, 3}};
    for (const Case& c : cases) {
        Anim().PlayMotion(c.motion, 3, 0.0f, 1.0f, 0.0f);
        Animation::MotionStep out;
        Anim().BeginFrame(0.1f);
        Anim().UpdateForCharacter(0.1f, m_character, &m_character->motion, &out);
        EXPECT_EQ(out.rootMotionKind, c.kind) << c.motion;
    }
}

TEST_F(CharacterAnimationObjectTest, RequestsResetRootSettingsAndHandThemOver)
{
    Anim().PlayNamedMotion(m_character, kWalkKey, 0, 0.0f, 1.0f, 0.0f);
    Anim().SetUniformRootAxisScale(2.0f, true);
    Anim().SetTurnTarget(1.5f, true);
    Frame(0.1f);
    EXPECT_EQ(m_character->motion.GetRootAxisScale().x, 2.0f);
    EXPECT_TRUE(m_character->motion.IsTurnScaling());
    Frame(0.1f);
    EXPECT_EQ(m_character->motion.GetRootAxisScale().x, 2.0f) << "kept settings go over every update";

    Anim().PlayMotion(0, 0, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(Anim().GetRootAxisScale().x, 1.0f);
    EXPECT_EQ(Anim().GetRootAxisScale().w, 0.0f);
    EXPECT_EQ(Anim().GetMotionKey(), -1);
    EXPECT_FALSE(Anim().IsTurnTargetSet());
    Frame(0.1f);
    EXPECT_EQ(m_character->motion.GetRootAxisScale().x, 1.0f);
    EXPECT_FALSE(m_character->motion.IsTurnScaling());

    // A start fraction places the motion in its length.
    Anim().PlayNamedMotionAt(m_character, kWalkKey, 0.5f, 0, 1.0f, 0.0f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(Anim().GetPosition(), 0.25f);
}

TEST_F(CharacterAnimationObjectTest, EndEarlyFollowUpsStartLateAndSpeedZeroUsesTheStep)
{
    Anim().PlayMotion(3, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.0f);
    Animation::MotionStep out;
    Anim().BeginFrame(0.6f);
    Anim().UpdateForCharacter(0.6f, m_character, &m_character->motion, &out);
    EXPECT_FLOAT_EQ(out.stepTime, 0.5f);
    EXPECT_TRUE(Anim().HasChainedMotion());
    EXPECT_EQ(Anim().GetPendingMotionId(), 4);
    EXPECT_FLOAT_EQ(Anim().GetPendingStartPosition(), 1.0f / 30.0f);
    Anim().UpdateForCharacter(0.1f, m_character, &m_character->motion, &out);
    EXPECT_EQ(Anim().GetMotionId(), 4);
    EXPECT_NEAR(Anim().GetPosition(), 1.0f / 30.0f + 0.1f, 1e-5f);

    Anim().SetSpeed(0.0f);
    out = Frame(0.2f);
    EXPECT_FLOAT_EQ(out.stepTime, 0.2f);
}

TEST_F(CharacterAnimationObjectTest, AReleasedSourceFallsBackToOwnMotionZero)
{
    CharacterObject* partner = Make(2);
    Frame(0.1f, partner);
    Anim().PlayMotionOf(partner, 3, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(Anim().GetSourceCharacter(), partner);
    EXPECT_EQ(Anim().GetMotionId(), 3);
    CharacterManager::ReleaseCharacter(partner);
    Frame(0.1f);
    EXPECT_EQ(Anim().GetSourceCharacter(), nullptr);
    EXPECT_EQ(Anim().GetMotionId(), 0);
    EXPECT_TRUE(Anim().HasMotionTable());
}

// Only a record of the character's own list counts as a list motion: not
// the empty record of an id the pack lacks, not a partner's record (even
// of the same pack), not a motion without a pack.
TEST_F(CharacterAnimationObjectTest, AListMotionIsARecordOfTheOwnPack)
{
    Frame(0.1f);
    EXPECT_TRUE(Anim().IsListMotion()) << "motion 0 after the bind";
    Anim().PlayMotion(3, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    EXPECT_TRUE(Anim().IsListMotion());
    CharacterObject* partner = Make(2);
    Frame(0.1f, partner);
    Anim().PlayMotionOf(partner, 1, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    ASSERT_EQ(Anim().GetSourceCharacter(), partner);
    EXPECT_FALSE(Anim().IsListMotion()) << "the partner's motion";
    Anim().PlayMotion(40, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    ASSERT_EQ(Anim().GetMotionId(), 40);
    EXPECT_FALSE(Anim().IsListMotion()) << "an id outside the table";
    Anim().PlayMotion(1, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    EXPECT_TRUE(Anim().IsListMotion());
    Anim().Bind(nullptr, nullptr);
    EXPECT_FALSE(Anim().IsListMotion()) << "no pack";
    CharacterManager::ReleaseCharacter(partner);
}

// The character update runs the frame through the default step: the move
// state, the sub-steps of the main animation object, the effect list
// against the motion the frame ends on, and the status timers.
TEST_F(CharacterAnimationObjectTest, TheDefaultStepRunsTheFrameEffectsAndStatusTimers)
{
    testsupport::EffectManagerRig effects{true, {"sword_bladeblur"}};
    int modelStandIn = 0;
    m_character->model = &modelStandIn;  // the step needs a model; it is not read here
    Anim().PlayNamedMotion(m_character, kWalkKey, 0, 0.0f, 1.0f, 0.0f);
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.1f;
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(Anim().GetMotionId(), 1);
    EXPECT_NEAR(Anim().GetPosition(), 0.1f, 1e-5f);

    // A blade trail on motion 1 lives while motion 1 plays.
    m_character->effects.StartNamed(m_character, "sword_bladeblur", Anim().GetMotionId());
    m_character->effects.Start(0, 30, Character::CharacterEffectList::kEndNever);
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(m_character->effects.GetEntries().size(), 2u);

    // Slowed: the animation runs at half speed, and the timer counts real time.
    m_character->ApplySlow(0.15f, 0.5f);
    const float before = Anim().GetPosition();
    CharacterObject::Update(m_character, context);
    EXPECT_NEAR(Anim().GetPosition(), before + 0.05f, 1e-5f);
    EXPECT_NEAR(m_character->slowTimer, 0.05f, 1e-5f);
    EXPECT_EQ(m_character->lensStatus, 1);
    EXPECT_TRUE(m_character->effects.Has(Character::CharacterObject::kSlowEffect));
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(m_character->slowTimer, 0.0f);
    EXPECT_EQ(m_character->slowFactor, 1.0f);
    EXPECT_EQ(m_character->lensStatus, 0);
    EXPECT_FALSE(m_character->effects.Has(Character::CharacterObject::kSlowEffect));

    // Leaving motion 1 ends the trail; the other effect stays.
    Anim().PlayMotion(3, 0, 0.0f, 1.0f, 0.0f);
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(Anim().GetMotionId(), 3);
    ASSERT_EQ(m_character->effects.GetEntries().size(), 1u);
    EXPECT_EQ(m_character->effects.GetEntries()[0].number, 30u);

    // Flag 0x4 holds the animation still; flag 0x2 skips the step.
    const float held = Anim().GetPosition();
    m_character->flags |= 0x4;
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(Anim().GetPosition(), held);
    m_character->flags &= ~0x4u;
    m_character->flags |= 0x2;
    CharacterObject::Update(m_character, context);
    EXPECT_EQ(Anim().GetPosition(), held);
    m_character->flags &= ~0x2u;

    // Without a model nothing moves.
    CharacterObject* bare = Make(2);
    bare->animation.PlayNamedMotion(bare, kWalkKey, 0, 0.0f, 1.0f, 0.0f);
    CharacterObject::Update(bare, context);
    EXPECT_EQ(bare->animation.GetPosition(), 0.0f);
    m_character->model = nullptr;
}

// Joint 1 walks along x at 100 a second, unturned, in every motion.
bool WalkingRoot(const Animation::Motion* /*motion*/, const void* /*skeleton*/, float time, int32_t jointId,
                 int32_t /*jointMapIndex*/, int32_t /*trackSet*/, Character::JointSample* out)
{
    if (jointId != Character::CharacterMotionObject::kRootJointId)
        return false;
    out->rotation = Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    out->translation = Math::Vector4{100.0f * time, 0.0f, 0.0f, 0.0f};
    return true;
}

TEST_F(CharacterAnimationObjectTest, TheDefaultStepCarriesRootKindTwoIntoTheWorldPosition)
{
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(3), &m_allocator);
    ASSERT_NE(data, nullptr);
    {
        qmgl::CModelObject model;
        model.SetModelData(data);
        int modelStandIn = 0;
        m_character->model = &modelStandIn;
        m_character->motion.BindSkeleton(&model);
        ASSERT_EQ(m_character->jointBuffer.GetJointCount(), 3);
        m_character->motion.SetJointSampler(&WalkingRoot);
        m_character->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}});
        Anim().PlayMotion(0, 2, 0.0f, 1.0f, 0.0f);
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 0.1f;
        for (int frame = 1; frame <= 4; ++frame) {
            CharacterObject::Update(m_character, context);
            EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, 5.0f + 10.0f * static_cast<float>(frame), 1e-3f)
                << "frame " << frame;
            EXPECT_EQ(m_character->offsetMatrix.r[3].x, m_character->motion.GetRootMatrix().r[3].x);
        }
        // A restart with kind 3 keeps the world where it was: the model
        // matrix takes the jump of the root back to the motion's start.
        const float before = m_character->GetWorldMatrix().r[3].x;
        Anim().PlayMotion(0, 3, 0.0f, 1.0f, 0.0f);
        CharacterObject::Update(m_character, context);
        EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, before, 1e-3f);
        CharacterObject::Update(m_character, context);
        EXPECT_NEAR(m_character->GetWorldMatrix().r[3].x, before + 10.0f, 1e-3f);

        m_character->model = nullptr;
        m_character->jointBuffer.Release();
        model.ReleaseResources();
    }
    data->ReleaseReference();
}


// A motion that chains to the next within the step cuts the step in two:
// each sub-step runs the per-sub-step services once.
TEST_F(CharacterAnimationObjectTest, AChainWithinTheStepGivesTwoSubSteps)
{
    int modelStandIn = 0;
    m_character->model = &modelStandIn;
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 0.2f;
    Anim().PlayMotion(3, 0, 0.0f, 1.0f, 0.0f);
    CharacterObject::DefaultUpdate(m_character, context);  // starts motion 3 (0.5 s)
    Character::SetStepServiceLogging(true);
    const auto subSteps = [] {
        int n = 0;
        for (const Character::StepServiceCall& call : Character::TakeStepServiceLog())
            n += call.service == Character::StepService::kFaceStateStep ? 1 : 0;
        return n;
    };
    CharacterObject::DefaultUpdate(m_character, context);  // 0.4 s: still motion 3
    EXPECT_EQ(subSteps(), 1);
    EXPECT_EQ(Anim().GetMotionId(), 3);
    CharacterObject::DefaultUpdate(m_character, context);  // 0.5 s is passed within the step
    EXPECT_EQ(subSteps(), 2);
    EXPECT_EQ(Anim().GetMotionId(), 4);
    Character::SetStepServiceLogging(false);
    m_character->model = nullptr;
}


// A motion that has ended drops the wall-hit probe whatever the speed.
TEST_F(CharacterAnimationObjectTest, AnEndedMotionDropsTheWallHitProbeAtAnySpeed)
{
    Character::ActCommandQueue::AddUser();
    Anim().PlayMotion(4, 0, 0.0f, 1.0f, 0.0f);  // one second, then it stops
    for (int i = 0; i < 20 && !Anim().IsMotionEnded(); ++i)
        Frame(0.1f);
    ASSERT_TRUE(Anim().IsMotionEnded());
    alignas(16) static unsigned char standIn[16];  // the probe is never touched on this path
    m_character->wallHitHandler.handler = reinterpret_cast<Character::WallHitHandler*>(standIn);
    m_character->flags |= Character::kCharacterFlagWallHit;
    m_character->moveState.speed = 100.0f;  // fast
    m_character->wallHitState = 0.5f;
    CharacterObject::UpdateWallHitAndBody(m_character, 0.1f);
    EXPECT_EQ(Character::ActCommandQueue::Get()->GetPendingCount(), 1);
    EXPECT_EQ(m_character->wallHitState, 0.0f);
    m_character->wallHitHandler.handler = nullptr;  // the queued reset then finds nothing to release
    Character::ActCommandQueue::ExecuteAll();
    Character::ActCommandQueue::RemoveUser();
}

// Modes 3 and 5 outside a joint act: inv(R) x O x Mm.
Math::Matrix44 RootPlacedBack(const Math::Matrix44&, const Math::Matrix44& o, const Math::Matrix44& mm,
                              const Math::Matrix44& r, const Math::Matrix44&, float)
{
    Math::Matrix44 inv;
    qmgl::RigidInverse(&inv, r);
    return Math::MatrixMultiply(Math::MatrixMultiply(inv, o), mm);
}

// The root placement of one step, by the mode the playing motion reports:
// with W the world, O the offset and Mm the model matrix before the step
// and R the root matrix after it. The offset and model matrices are turned
// and moved, so that a wrong order of the products shows.
TEST_F(CharacterAnimationObjectTest, TheRootPlacementFollowsTheMotionsMode)
{
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(3), &m_allocator);
    ASSERT_NE(data, nullptr);
    const float halfTurn = 3.14159265f;
    Math::Matrix44 linked = Math::MatrixRotationY(0.5f);
    linked.r[3] = Math::Vector4{-40.0f, 1.0f, 9.0f, 1.0f};
    struct Case {
        const char* name;
        int32_t kind;
        bool holding;
        // The expected model matrix from W, O, Mm and R.
        Math::Matrix44 (*expected)(const Math::Matrix44& w, const Math::Matrix44& o, const Math::Matrix44& mm,
                                   const Math::Matrix44& r, const Math::Matrix44& link, float halfTurn);
    };
    const Case cases[] = {
        {"2 at the start: W", 2, false,
         [](const Math::Matrix44& w, const Math::Matrix44&, const Math::Matrix44&, const Math::Matrix44&,
            const Math::Matrix44&, float) { return w; }},
        {"3: inv(R) O Mm", 3, false, &RootPlacedBack},
        {"4: inv(R) Ry(pi) O Mm", 4, false,
         [](const Math::Matrix44&, const Math::Matrix44& o, const Math::Matrix44& mm, const Math::Matrix44& r,
            const Math::Matrix44&, float half) {
             Math::Matrix44 inv;
             qmgl::RigidInverse(&inv, r);
             return Math::MatrixMultiply(
                 Math::MatrixMultiply(Math::MatrixMultiply(inv, Math::MatrixRotationY(half)), o), mm);
         }},
        {"5 outside a joint act: as 3", 5, false, &RootPlacedBack},
        {"5 in a joint act: the link's matrix", 5, true,
         [](const Math::Matrix44&, const Math::Matrix44&, const Math::Matrix44&, const Math::Matrix44&,
            const Math::Matrix44& link, float) { return link; }},
        {"0: unchanged", 0, false,
         [](const Math::Matrix44&, const Math::Matrix44&, const Math::Matrix44& mm, const Math::Matrix44&,
            const Math::Matrix44&, float) { return mm; }},
    };
    for (const Case& c : cases) {
        qmgl::CModelObject model;
        model.SetModelData(data);
        int modelStandIn = 0;
        m_character->model = &modelStandIn;
        m_character->motion.BindSkeleton(&model);
        m_character->motion.SetJointSampler(&WalkingRoot);
        Math::Matrix44 world = Math::MatrixRotationY(0.25f);
        world.r[3] = Math::Vector4{5.0f, 0.0f, 2.0f, 1.0f};
        m_character->SetWorldMatrix(world);
        Math::Matrix44 offset = Math::MatrixRotationY(-0.75f);
        offset.r[3] = Math::Vector4{3.0f, 0.0f, -4.0f, 1.0f};
        m_character->offsetMatrix = offset;
        Math::Matrix44 placed = Math::MatrixRotationY(1.0f);
        placed.r[3] = Math::Vector4{7.0f, 0.5f, 11.0f, 1.0f};
        m_character->modelMatrix = placed;
        m_character->GetActLink().holding = c.holding ? 1 : 0;
        m_character->GetActLink().matrix = linked;
        Anim().PlayMotion(0, c.kind, 0.0f, 1.0f, 0.0f);
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = 0.1f;
        const Math::Matrix44 w = m_character->GetWorldMatrix();
        CharacterObject::DefaultUpdate(m_character, context);
        const Math::Matrix44& root = m_character->motion.GetRootMatrix();
        const Math::Matrix44 expected = c.expected(w, offset, placed, root, linked, halfTurn);
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(m_character->modelMatrix.r[row].x, expected.r[row].x, 1e-3f) << c.name << " row " << row;
            EXPECT_NEAR(m_character->modelMatrix.r[row].y, expected.r[row].y, 1e-3f) << c.name << " row " << row;
            EXPECT_NEAR(m_character->modelMatrix.r[row].z, expected.r[row].z, 1e-3f) << c.name << " row " << row;
            EXPECT_NEAR(m_character->modelMatrix.r[row].w, expected.r[row].w, 1e-3f) << c.name << " row " << row;
        }
        EXPECT_EQ(m_character->offsetMatrix.r[3].x, root.r[3].x) << c.name << ": the offset takes the root";
        m_character->GetActLink().holding = 0;
        m_character->model = nullptr;
        m_character->jointBuffer.Release();
    }
    data->ReleaseReference();
}

}  // namespace
