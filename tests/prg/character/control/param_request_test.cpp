// The facial control: expressions by index and by name on the face layer,
// the revert to the default, the mouth that follows the voice and fades,
// and the blink written into the eyelid joints.
#include "character/control/param_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::ParamRequest;

bool g_speaking = false;
bool Speaking(const CharacterObject&) { return g_speaking; }

// A type-3 character whose face and mouth layers share a package of the
// type's motions "0010", "0020" and "0200" and a named "blink".
class ParamRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        ParamRequest::SetSpeakingQuery(&Speaking);
        g_speaking = false;
        testsupport::G1ASpec clip;
        clip.duration = 2.0f;
        testsupport::ItemPackageSpec items;
        const std::vector<std::string> names = {"H_DIZ_A.face0010", "H_DIZ_A.face0020", "H_DIZ_A.face0200", "blink"};
        for (size_t i = 0; i < names.size(); ++i)
            items.items.push_back(testsupport::BuildG1A(clip).bytes);
        items.nameIndex = testsupport::BuildNameIndexBlock(names);
        testsupport::GiveImage(&m_clips, &m_images, testsupport::BuildItemPackage(items).bytes);
        m_clips.Parse();
        ASSERT_EQ(m_clips.GetAnimationCount(), names.size());
        m_character = CharacterManager::CreateCharacter(3, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_character->blend3.SetPackage(&m_clips);
        m_character->blend4.SetPackage(&m_clips);
    }
    void TearDown() override
    {
        CharacterManager::Shutdown();
        ParamRequest::SetSpeakingQuery(nullptr);
    }
    ParamRequest& Face() { return m_character->faceState; }
    void Update(float step, bool force = false) { ParamRequest::Update(&Face(), m_character, step, force); }
    // The face layer's requested motion, as the package names it.
    const void* FaceMotion() const { return m_character->blend3.GetPendingMotion(); }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_images;
    System::MotionPackageResource m_clips{"RES:/motion/F_T.gapk", &m_allocator};
    CharacterObject* m_character = nullptr;
};

TEST_F(ParamRequestTest, ExpressionsPlayByPrefixAndSuffixAndRevertToTheDefault)
{
    EXPECT_STREQ(ParamRequest::GetFacePrefix(3), "H_DIZ_A.face");
    EXPECT_EQ(ParamRequest::GetFacePrefix(8), nullptr);
    ParamRequest::SetDefault(&Face(), 1, 0.2f, 0.0f);
    ParamRequest::Init(&Face(), 2, 0.5f, 0.0f);
    Update(0.1f);
    EXPECT_EQ(Face().currentExpression, 2);
    EXPECT_EQ(m_character->blend3.GetPendingMotion(), m_clips.GetAnimation(1)) << "H_DIZ_A.face0020";
    EXPECT_FLOAT_EQ(m_character->blend3.GetWeight(), 1.0f);
    EXPECT_TRUE(m_character->blend3.IsLooping());
    EXPECT_EQ(Face().requestedExpression, 2) << "an expression with a suffix stays";

    // No suffix: current 8, nothing played, and the default asked for with
    // a third of a second's blend, which the next update plays.
    m_character->blend3.Init();
    ParamRequest::Init(&Face(), 8, 0.5f, 0.0f);
    Update(0.1f);
    EXPECT_EQ(Face().currentExpression, 8);
    EXPECT_EQ(FaceMotion(), nullptr);
    EXPECT_EQ(Face().requestedExpression, 1);
    EXPECT_FLOAT_EQ(Face().blendTime, 0.33333334f);
    Update(0.1f);
    EXPECT_EQ(Face().currentExpression, 1);
    EXPECT_EQ(FaceMotion(), m_clips.GetAnimation(0));

    // A hold above 0 reverts once the face clock passes it.
    ParamRequest::Init(&Face(), 2, 0.0f, 0.0f);
    Update(0.1f);
    Face().hold = Face().faceClock + 0.15f;
    Update(0.1f);
    EXPECT_EQ(Face().requestedExpression, 2);
    Update(0.1f);
    EXPECT_EQ(Face().requestedExpression, 1);
}

TEST_F(ParamRequestTest, StepZeroForceAndTraitTypes)
{
    ParamRequest::SetDefault(&Face(), 1, 0.0f, 0.0f);
    Update(0.1f);
    const float clock = Face().faceClock;
    ParamRequest::Init(&Face(), 8, 0.0f, 0.0f);
    Update(0.0f);
    EXPECT_EQ(Face().currentExpression, 1) << "step 0 changes nothing";
    EXPECT_EQ(Face().faceClock, clock);

    // Forced: applied again, never reverted, and the mouth does not fade.
    m_character->blend4.SetWeight(0.5f);
    Update(0.0f, true);
    EXPECT_EQ(Face().currentExpression, 8);
    EXPECT_EQ(Face().requestedExpression, 8);
    EXPECT_FLOAT_EQ(m_character->blend4.GetWeight(), 0.5f);

    // A hostile type keeps its expression unless a named motion is involved.
    CharacterObject* enemy = CharacterManager::CreateCharacter(30, 1, 0);
    ASSERT_NE(enemy, nullptr);
    enemy->blend3.SetPackage(&m_clips);
    ParamRequest::Init(&enemy->faceState, 2, 0.0f, 0.0f);
    ParamRequest::Update(&enemy->faceState, enemy, 0.1f, false);
    EXPECT_EQ(enemy->faceState.currentExpression, 0);
    EXPECT_EQ(enemy->faceState.faceClock, 0.0f);
    ParamRequest::RequestMotionName(&enemy->faceState, "blink", 0.0f, -1.0f);
    ParamRequest::Update(&enemy->faceState, enemy, 0.1f, false);
    EXPECT_EQ(enemy->faceState.currentExpression, ParamRequest::kNamedMotion);
    EXPECT_EQ(enemy->blend3.GetPendingMotion(), m_clips.GetAnimation(3));
    EXPECT_TRUE(enemy->blend3.IsLooping()) << "a negative hold loops";
}

TEST_F(ParamRequestTest, ANamedMotionIsCopiedAndAFailedOrOverlongNameReverts)
{
    ParamRequest::SetDefault(&Face(), 1, 0.0f, 0.0f);
    Update(0.1f);
    {
        // The requester's string goes away before the update plays it.
        std::string name = "blink";
        ParamRequest::RequestMotionName(&Face(), name.c_str(), 0.0f, 0.0f);
        name.assign("xxxxx");
    }
    Update(0.1f);
    EXPECT_EQ(Face().currentExpression, ParamRequest::kNamedMotion);
    EXPECT_EQ(FaceMotion(), m_clips.GetAnimation(3));
    EXPECT_FALSE(Face().HasPendingName()) << "consumed";

    struct Case {
        std::string name;
        const char* why;
    };
    const Case cases[] = {{"missing", "a name the package lacks"}, {std::string(64, 'b'), "a name that does not fit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_character->blend3.Init();
        ParamRequest::RequestMotionName(&Face(), c.name.c_str(), 0.0f, 0.0f);
        Update(0.1f);
        EXPECT_EQ(FaceMotion(), nullptr);
        EXPECT_EQ(Face().currentExpression, ParamRequest::kNoExpression);
        EXPECT_EQ(Face().requestedExpression, 1) << "the revert asks for the default";
        Update(0.1f);
        EXPECT_EQ(Face().currentExpression, 1);
    }
}

TEST_F(ParamRequestTest, TheMouthFollowsTheVoiceAndFadesToExactlyZero)
{
    g_speaking = true;
    Update(0.1f);
    EXPECT_EQ(Face().currentMouth, ParamRequest::kMouthTalking);
    EXPECT_EQ(m_character->blend4.GetPendingMotion(), m_clips.GetAnimation(2)) << "H_DIZ_A.face0200";
    EXPECT_FLOAT_EQ(m_character->blend4.GetWeight(), 1.0f);
    Update(0.1f);
    EXPECT_FLOAT_EQ(m_character->blend4.GetWeight(), 1.0f) << "no fade while talking";

    g_speaking = false;
    float expected = 1.0f;
    int updates = 0;
    while (m_character->blend4.GetWeight() != 0.0f && updates < 100) {
        Update(0.1f);
        expected *= 0.7f;
        ++updates;
        if (expected >= 0.001f) {
            EXPECT_FLOAT_EQ(m_character->blend4.GetWeight(), expected) << updates;
        }
    }
    EXPECT_EQ(Face().currentMouth, ParamRequest::kMouthSilent);
    EXPECT_EQ(m_character->blend4.GetWeight(), 0.0f);
    EXPECT_EQ(updates, 20) << "0.7^19 is still above 0.001, 0.7^20 is not";
}

// A model whose ids 441 and 442 name joints 0 and 1 (and no other id).
struct EyelidRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    std::vector<qmgl::S_JOINT_RECORD> records = std::vector<qmgl::S_JOINT_RECORD>(2);

    explicit EyelidRig(bool withLids)
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {1};
        spec.ids.assign(443, -1);
        spec.ids[withLids ? 441 : 3] = 0;
        spec.ids[withLids ? 442 : 4] = 1;
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(spec)));
        model = testsupport::LoadModelImage(writer.Build(), &allocator);
        EXPECT_NE(model, nullptr);
        object.SetModelData(model);
    }
    ~EyelidRig()
    {
        object.SetModelData(nullptr);
        if (model != nullptr)
            model->ReleaseReference();
    }
};

TEST_F(ParamRequestTest, TheBlinkClosesBothLidsByTheFaceClock)
{
    struct Case {
        float clock;
        float closure;
    };
    const Case cases[] = {{1.0f / 12.0f, 0.5f}, {5.083334f, 0.5f}, {1.0f / 6.0f, 1.0f}, {12.000001f + 1.0f / 12.0f, 0.5f},
                          {0.3333336f, -1.0f}, {3.0f, -1.0f},      {5.4f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const float f = ParamRequest::BlinkClosure(c.clock);
        if (c.closure < 0.0f) {
            EXPECT_LT(f, 0.0f);
        } else {
            EXPECT_NEAR(f, c.closure, 1e-5f);
        }
    }

    EyelidRig rig(true);
    qmgl::CPoseBuffer pose(&rig.object, rig.records.data());
    ASSERT_EQ(pose.GetJointCount(), 2);
    Face().faceClock = 1.0f / 12.0f;
    ParamRequest::UpdateBlink(&Face(), m_character, &pose);
    const float half = 0.5f * 0.5f * 0.65013516f;
    for (const qmgl::S_JOINT_RECORD& record : rig.records) {
        EXPECT_NEAR(record.rotation.x, std::sin(half), 1e-5f);
        EXPECT_NEAR(record.rotation.y, 0.0f, 1e-6f);
        EXPECT_NEAR(record.rotation.z, 0.0f, 1e-6f);
        EXPECT_NEAR(record.rotation.w, std::cos(half), 1e-5f);
    }

    // Expressions 6, 20 and 21, trait types and a clock outside the windows
    // write nothing; a model without the lids takes nothing.
    for (int32_t expression : {6, 20, 21}) {
        std::vector<qmgl::S_JOINT_RECORD> before = rig.records = std::vector<qmgl::S_JOINT_RECORD>(2);
        Face().currentExpression = expression;
        ParamRequest::UpdateBlink(&Face(), m_character, &pose);
        EXPECT_EQ(rig.records[0].rotation.x, before[0].rotation.x) << expression;
    }
    Face().currentExpression = 0;
    CharacterObject* ghost = CharacterManager::CreateCharacter(75, 1, 0);
    ghost->faceState.faceClock = 1.0f / 12.0f;
    rig.records = std::vector<qmgl::S_JOINT_RECORD>(2);
    ParamRequest::UpdateBlink(&ghost->faceState, ghost, &pose);
    EXPECT_EQ(rig.records[0].rotation.x, 0.0f) << "a spectral type";

    EyelidRig bare(false);
    qmgl::CPoseBuffer barePose(&bare.object, bare.records.data());
    ParamRequest::UpdateBlink(&Face(), m_character, &barePose);
    EXPECT_EQ(bare.records[0].rotation.x, 0.0f);
}

}  // namespace
