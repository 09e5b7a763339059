// The template characters as the game loads them: the template content in
// a temporary "RES:" tree, the game's own content file table, load-set rows
// and id tables, the resources the game registers for the load sets, and
// the load-set manager driving the resource loaders, the data side's
// set-ups and the render side's on the game renderer. Each character type's
// set comes up ready with every file read and parsed, and publishes what
// spawning takes from it; the common data set binds the character
// parameters of every template character.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "character/act/model_motion_lookup.h"
#include "character/character_load_set_resources.h"
#include "character/character_types.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/motion_keys.h"
#include "character/motion/motion_objects.h"
#include "character/script/animation_script_resource.h"
#include "prg/system/load_set_rows_fixture.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/animation/camera_track.h"
#include "system/bank/bank_kinds.h"
#include "support/content/template_content.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/character_load_set.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

constexpr int32_t kFrameLimit = 400;

struct TemplateCharacterCase {
    const char* name;
    int32_t type;
    bool wearsCloth;
    const char* cameraMotion;  // one the set's camera motion table holds
    int32_t modelEntries = 1;  // DIZ's costume and footwear parts follow her model
};
constexpr TemplateCharacterCase kCharacters[] = {
    {"the player VOZI", 1, true, "H_VOZ_A_04010_cam_01"},
    {"the player DIZ", 3, false, "H_DIZ_A_04010_cam_01", 5},
    {"the player VUD", 4, false, "H_VUD_A_04010_cam_01"},
    // VOZI's own sets alone carry her cloth pack, not the companion's.
    {"the companion (VOZI_BUDDY)", 17, false, "H_VOZ_A_04010_cam_01"},
    {"KAGOME", 28, false, "G_KAG_A_01011_cam_01"},
    {"NURE_MIKO", 42, false, "G_NRE_A_01011_cam_01"},
};

struct MotionKeyCase {
    int32_t key;
    const char* clip;
    bool ends;
    int32_t turn;  // RootTurnSign
};

class TemplateCharactersTest : public qmtest::LoadSetRowsFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        testsupport::TemplateContent(temp.Path()).WriteAll();
        InstallStoredRows();
    }

    // The bound parameter table points into the common data set's file.
    void ReleaseGameState() override { Character::UnbindCharacterParamTable(); }

    const LoadSet* LoadUntilReady(int32_t index)
    {
        const LoadSet* set = m_manager->Load(index, System::get_game_allocator(), 0);
        RunUntilReady({set}, kFrameLimit);
        return set;
    }

    // A character type's set, loaded; null when it did not come up.
    const CharacterLoadSet* LoadCharacterSet(int32_t type)
    {
        const LoadSet* loaded = LoadUntilReady(System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(type));
        return loaded != nullptr && loaded->IsReady() ? static_cast<const CharacterLoadSet*>(loaded) : nullptr;
    }

    // The motion table of a set; null when it holds no parsed animation pack.
    static const Animation::AnimationPackData* MotionTableOf(const CharacterLoadSet* set)
    {
        const auto* pack = set != nullptr ? Animation::FindAnimationPackData(*set) : nullptr;
        return pack != nullptr ? pack->GetProduct() : nullptr;
    }

    const Animation::AnimationPackData* LoadMotionTable(int32_t type) { return MotionTableOf(LoadCharacterSet(type)); }

    // Each key of `type` names a motion of its set's pack with the clip it should
    // play, which ends (its movement waits for the end) or goes on, and whose
    // root turns to the side given.
    void ExpectKeysNameMotions(const CharacterLoadSet* set, int32_t type, std::initializer_list<MotionKeyCase> cases)
    {
        ASSERT_NE(set, nullptr) << "type " << type;
        const Animation::AnimationPackData* loaded = MotionTableOf(set);
        ASSERT_NE(loaded, nullptr) << "type " << type;
        const Animation::AnimationPackData& table = *loaded;
        for (const MotionKeyCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", key " << c.key);
            const Character::MotionKeyRecord* record = Character::FindMotionKey(type, static_cast<uint32_t>(c.key));
            ASSERT_NE(record, nullptr);
            ASSERT_NE(record->rows[0], nullptr);
            const int32_t motion = record->rows[0][0];
            ASSERT_GE(motion, 0);
            ASSERT_LT(motion, table.GetMotionCount());
            const Animation::MotionRecord& m = table.GetRecord(motion);
            ASSERT_NE(m.row, nullptr);
            EXPECT_EQ(std::string(m.clipName, m.clipNameLength), c.clip);
            EXPECT_EQ(m.row->GetNextMotionId() != motion, c.ends) << "motion " << motion;
            EXPECT_EQ(RootTurnSign(*set, m.clipName, m.clipNameLength), c.turn) << c.clip;
        }
    }

    // Which way a clip of the set's motion package turns the character:
    // its root's forward halfway through (a half turn's end is ambiguous),
    // +1 towards +x, -1 towards -x, 0 straight on; 2 when the clip or its
    // root sample is missing.
    static int32_t RootTurnSign(const CharacterLoadSet& set, const char* clip, size_t length)
    {
        constexpr int32_t kRootJointId = 1;
        constexpr float kStraight = 1e-3f;
        const System::MotionPackageResource* package = set.FindMotionPackage();
        const int32_t index = Animation::MotionObject(package).FindMotionIndex(clip, length);
        const qmgl::CG1AAnimation* animation = index >= 0 ? package->GetAnimation(static_cast<uint64_t>(index)) : nullptr;
        qmgl::S_G1A_JOINT_TRANSFORM sample{};
        if (animation == nullptr ||
            !animation->SampleJoint(&sample, set.FindModelData(), 0, 0, animation->GetDuration() / 2.0f, kRootJointId))
            return 2;
        const float* q = sample.rotation;
        Math::Matrix44 root;
        Math::MatrixFromQuaternion(&root, Math::Quaternion{q[0], q[1], q[2], q[3]});
        const float x = root.r[2].x;
        return x > kStraight ? 1 : x < -kStraight ? -1 : 0;
    }

    // "" when every file the set names was read and parsed, else the first
    // file that was not.
    static std::string UnreadFile(const CharacterLoadSet& set)
    {
        for (int32_t position = 0; position < CharacterLoadSet::kFileCount; ++position) {
            const System::LoadSetFile& file = set.GetFile(position);
            if (file.fileIndex == static_cast<int32_t>(System::kNoFileIndex))
                continue;
            const std::string path = CFileSearchBuffer::FindFile(file.fileIndex)->path;
            if (file.resource == nullptr)
                return path + " was never made";
            if (!file.isSetUp(file.jobObject))
                return path + " is not set up";
            if (!Loaded(position, file))
                return path + " was not read whole";
        }
        return "";
    }

    // The file-backed classes the character set makes, by position.
    static bool Loaded(int32_t position, const System::LoadSetFile& file)
    {
        switch (position) {
        case CharacterLoadSet::kModelPackage:
            return static_cast<const System::ModelPackageResource*>(file.jobObject)->IsLoaded();
        case CharacterLoadSet::kMotionPackage:
        case CharacterLoadSet::kSecondMotionPackage:
            return static_cast<const System::MotionPackageResource*>(file.jobObject)->IsLoaded();
        case CharacterLoadSet::kAnimationPackData:
            return static_cast<const System::FileDataResource<Animation::AnimationPackData>*>(file.jobObject)->IsLoaded();
        case CharacterLoadSet::kAnimationScript:
            return static_cast<const Animation::ScriptResource*>(file.jobObject)->IsLoaded();
        case CharacterLoadSet::kDataPack:
            return static_cast<const System::FileDataResource<System::DataPack*>*>(file.jobObject)->IsLoaded();
        default:
            return true;
        }
    }

};

TEST_F(TemplateCharactersTest, EveryCharactersSetComesUpWithItsFilesParsed)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (const TemplateCharacterCase& c : kCharacters) {
        const int32_t index = ids->FindCharacterLoadSet(c.type);
        ASSERT_NE(index, System::kNoLoadSet) << c.name << ": no set for the type";
        const LoadSet* loaded = LoadUntilReady(index);
        ASSERT_NE(loaded, nullptr) << c.name;
        ASSERT_TRUE(loaded->IsReady()) << c.name << " (set " << index << ")";
        const auto& set = static_cast<const CharacterLoadSet&>(*loaded);
        EXPECT_EQ(UnreadFile(set), "") << c.name;

        const System::ModelPackageResource* model = set.FindModelInChain();
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->GetValidEntryCount(), c.modelEntries) << c.name;
        EXPECT_NE(set.FindModelData(), nullptr) << c.name << ": the model is built on the renderer's device";
        const System::MotionPackageResource* motions = set.FindMotionPackage();
        ASSERT_NE(motions, nullptr) << c.name;
        EXPECT_GT(motions->GetAnimationCount(), 0u) << c.name;
        const auto* pack = Animation::FindAnimationPackData(set);
        ASSERT_NE(pack, nullptr) << c.name;
        ASSERT_NE(pack->GetProduct(), nullptr) << c.name;
        const Animation::AnimationPackData& motionsTable = *pack->GetProduct();
        ASSERT_GT(motionsTable.GetMotionCount(), 0) << c.name;
        const Animation::ScriptResource* script = Animation::FindScriptInChain(set);
        ASSERT_NE(script, nullptr) << c.name;
        // Motion 0, which spawning plays first, finds its clip and its list.
        std::string first;
        ASSERT_TRUE(motionsTable.GetMotionName(0, &first)) << c.name;
        EXPECT_NE(script->BindMotion(first.data(), first.size()), nullptr) << c.name << ": " << first;
        const auto* cloth = static_cast<const System::FileDataResource<System::DataPack*>*>(
            set.FindWorkResourceInChain());
        EXPECT_EQ(cloth != nullptr && cloth->GetData() != nullptr, c.wearsCloth) << c.name << ": cloth parameters";
        // The motion table spawning hands the character: its camera motions
        // by name, each evaluating to a view.
        const System::ModelMotionData* cameras = Character::FindCameraMotionsInChain(set);
        ASSERT_NE(cameras, nullptr) << c.name << ": no motion table";
        const auto* camera = static_cast<const qmgl::ICameraAnimation*>(
            Act::FindModelMotionObject(cameras, c.cameraMotion, std::strlen(c.cameraMotion)));
        ASSERT_NE(camera, nullptr) << c.name << ": " << c.cameraMotion;
        qmgl::S_CAMERA_TRACK_SAMPLE view;
        ASSERT_TRUE(qmgl::EvaluateCameraTrack(camera, 0, 1.0f, &view)) << c.name;
        EXPECT_GT(view.fieldOfView, 0.0f) << c.name;
        EXPECT_NE(view.eye[2], view.target[2]) << c.name << ": the eye stands on its target";
    }
}

TEST_F(TemplateCharactersTest, TheCommonDataSetBindsEveryTemplateCharactersParameters)
{
    const LoadSet* set = LoadUntilReady(Game::kCommonDataSet);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsReady());
    const auto* parameters =
        static_cast<const System::FileDataResource<void>*>(set->FindPublishedInChain(System::kSlotFirstCommonData));
    ASSERT_NE(parameters, nullptr);
    ASSERT_NE(parameters->GetData(), nullptr) << "read whole";
    ASSERT_TRUE(Character::BindCharacterParamTable(parameters->GetData(), parameters->GetDataSize()));
    for (const TemplateCharacterCase& c : kCharacters)
        EXPECT_NE(Character::GetCharacterParam(static_cast<uint32_t>(c.type)), nullptr) << c.name;
}

// The companion's movement asks for her motions by key through the cast's
// shared motion-key table: each key she plays names a motion of her pack
// with the clip it should play, and the stops, turns and idles end (her
// movement waits for their end), where her stand and walks go on. Her
// clips turn her towards the side their keys are played for: the left turns
// (signed angles below 0, a target towards +x of her facing) towards +x,
// the right turns towards -x, the rest not at all.
TEST_F(TemplateCharactersTest, TheCompanionsMotionKeysNameHerMotions)
{
    constexpr int32_t kCompanionType = 17;
    ExpectKeysNameMotions(LoadCharacterSet(kCompanionType), kCompanionType,
                          {
                              {241, "STAND", false, 0},     {242, "STAND", false, 0},     {243, "STAND", false, 0},
                              {244, "IDLE", true, 0},       {247, "IDLE", true, 0},       {248, "WALK", false, 0},
                              {249, "WALK", false, 0},      {250, "WALK_STOP", true, 0},  {260, "WALK", false, 0},
                              {262, "WALK_STOP", true, 0},  {266, "WALK", false, 0},      {268, "WALK_STOP", true, 0},
                              {269, "WALK_BACK", false, 0}, {271, "BACK_STOP", true, 0},  {278, "RUN", false, 0},
                              {280, "RUN_STOP", true, 0},   {302, "TURN_R", true, -1},    {303, "TURN_R_AROUND", true, -1},
                              {304, "TURN_L", true, 1},     {305, "TURN_L_AROUND", true, 1},
                          });
}

// A player's pad run plays the run's start and the run, and its end the
// run's stop, which ends (the run's end waits for it) in the stand; the
// stand, the walk and its end play as the walk's keys name them.
TEST_F(TemplateCharactersTest, ThePlayersRunKeysNameTheirRunAndItsStop)
{
    constexpr int32_t kDizType = 3;
    constexpr int32_t kVudType = 4;
    for (int32_t type : {kDizType, kVudType}) {
        ExpectKeysNameMotions(LoadCharacterSet(type), type,
                              {
                                  {0, "STAND", false, 0},
                                  {12, "WALK", false, 0},
                                  {14, "STAND", false, 0},
                                  {27, "RUN", false, 0},
                                  {28, "RUN", false, 0},
                                  {29, "RUN_STOP", true, 0},
                              });
    }
}

// KAGOME's movement states wait on positions of their motions (a rise's
// vanish at 2 s, a rush's brake at 7.4 s, ...) or on their ends: each such
// motion, its length read as the game reads it, lasts past what its state
// waits for, and ends; the descent loops on itself with its root going on
// from where it ended, so that each loop carries the ghost further down
// (a root that starts over climbs back at every loop), and so do the turns.
TEST_F(TemplateCharactersTest, KagomesMotionsLastPastWhatItsStatesWaitFor)
{
    constexpr int32_t kKagomeType = 28;
    constexpr uint16_t kRootGoesOn = 2;
    struct Case {
        int32_t motion;
        float waitedFor;  // seconds into it its state watches
        int32_t next;     // -1: it ends
        bool rootGoesOn;
    };
    const Case cases[] = {
        {13, 0.0f, 14, true},    {14, 0.0f, 14, true},    {15, 2.833f, -1, false}, {16, 2.0f, -1, false},
        {17, 0.0f, -1, true},    {18, 0.0f, -1, true},    {19, 0.0f, -1, false},   {20, 4.0f, 21, false},
        {22, 3.667f, -1, false}, {23, 7.4f, -1, false},   {24, 8.5f, -1, false},   {25, 2.0f, -1, false},
        {63, 3.2f, -1, false},
    };
    const Animation::AnimationPackData* loaded = LoadMotionTable(kKagomeType);
    ASSERT_NE(loaded, nullptr);
    const Animation::AnimationPackData& table = *loaded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        ASSERT_LT(c.motion, table.GetMotionCount());
        const Animation::MotionRecord& m = table.GetRecord(c.motion);
        ASSERT_NE(m.row, nullptr);
        ASSERT_NE(m.clip, nullptr);
        EXPECT_GT(Animation::ClipDescriptor::GetEndTime(m.clip, 0.0f), c.waitedFor);
        EXPECT_EQ(m.row->GetNextMotionId(), c.next);
        EXPECT_EQ(m.row->GetRootMotionKind() == kRootGoesOn, c.rootGoesOn);
    }
}

}  // namespace
