// The characters of the template game: three playable characters, the
// companion and two ghosts, with the model packages (skinned box meshes on
// their skeletons and a texture set each), camera motion packages (the
// motion table a spawned character carries), motion packages,
// animation packs and animation scripts in the folders the game's load-set
// rows name, the cloth parameter file of the one who wears cloth, and the
// character parameter file of the common data set.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "support/character/character_param_writer.h"
#include "support/character/cloth_parameter_file_writer.h"
#include "support/content/template_content.h"
#include "support/content/characters/template_body_sections.h"
#include "support/content/characters/template_ghost_lineup.h"
#include "support/content/characters/template_ghosts_bcd.h"
#include "support/content/characters/template_models.h"
#include "support/content/characters/template_motion_effects.h"
#include "support/effect/model_effect_record_writer.h"
#include "support/content/characters/template_motion_script_ops.h"
#include "support/content/characters/template_wearers_cape.h"
#include "support/content/characters/template_wearers_flap.h"
#include "support/content/characters/template_wearers_hair.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_cloth_model_fixture.h"
#include "support/model/g1m_writer.h"
#include "support/package_writer.h"

namespace testsupport {
namespace {

namespace tm = template_models;
namespace lineup = template_ghost_lineup;

// Every character stands, walks and runs, and raises, holds, walks with and
// lowers the Finder (the playable characters' Finder keys name motions 3 to
// 6; their keys of a sliding door's touch name motions 7, reaching for the
// door and on to sliding it, and 8, sliding it open and on to standing);
// motion 0 is what a character plays when it is set up; a light hit from
// ahead plays motion 9, one from behind motion 10 (her keys 70 and 80), each
// going on to the stand; the run's stop, motion 11, slows her out of a run
// into the stand. A looping motion follows itself; raising goes on
// to holding, lowering to standing, and lowering puts the Finder away as it
// starts. The stride is how far the
// root goes forward (+z) over the clip: walking at 100 units a second,
// running at 250, walking with the Finder raised at 50; the turn how far it
// turns about the vertical (radians, towards +x). A motion plays the clip
// of its key unless it names another.
struct TemplateMotion {
    const char* key;
    uint8_t next;
    float seconds;
    float stride;
    uint8_t startFlags;
    float turn = 0.0f;
    const char* clip = nullptr;

    const char* Clip() const { return clip != nullptr ? clip : key; }
};
constexpr uint8_t kStartLowersFinder = 0x1;
constexpr TemplateMotion kMotions[] = {
    {"STAND", 0, 2.0f, 0.0f, 0},     {"WALK", 1, 2.0f, 200.0f, 0},     {"RUN", 2, 2.0f, 500.0f, 0},
    {"CAM_IN", 4, 0.5f, 0.0f, 0},    {"CAM_STAND", 4, 2.0f, 0.0f, 0},  {"CAM_WALK", 5, 2.0f, 100.0f, 0},
    {"CAM_OUT", 0, 0.5f, 0.0f, kStartLowersFinder},
    {"DOOR_REACH", 8, 0.5f, 0.0f, 0}, {"DOOR_SLIDE", 0, 2.0f, 0.0f, 0},
    {"DAMAGE_FRONT", 0, 1.0f, 0.0f, 0}, {"DAMAGE_BACK", 0, 1.0f, 0.0f, 0},
    {"RUN_STOP", 0, 0.5f, 50.0f, 0},
};
// VOZI's model, which the companion wears, numbers its motions as the
// game's motion-key tables of VOZI and of the companions expect them: the
// stand is motion 1 (motion 0, the set-up, plays the same clip), then the
// companion's walk, run and walking backwards, each with the stop that goes
// on to the stand, her turns on the spot (a quarter or half a turn, to
// either side: the game's angles put a target towards +x of her facing at
// a negative angle, on her left, so the left turns turn towards +x) and an
// idle that ends in the stand. Her numbers are those of the companion rows
// in the game's motion-key table.
constexpr float kQuarterTurn = 1.5707964f;
constexpr TemplateMotion kCompanionMotions[] = {
    {"SETUP", 0, 2.0f, 0.0f, 0, 0.0f, "STAND"},
    {"STAND", 1, 2.0f, 0.0f, 0},
    {"WALK", 2, 2.0f, 200.0f, 0},
    {"WALK_STOP", 1, 0.5f, 20.0f, 0},
    {"RUN", 4, 2.0f, 500.0f, 0},
    {"RUN_STOP", 1, 0.5f, 50.0f, 0},
    {"TURN_R", 1, 0.5f, 0.0f, 0, -kQuarterTurn},
    {"TURN_L", 1, 0.5f, 0.0f, 0, kQuarterTurn},
    {"TURN_R_AROUND", 1, 1.0f, 0.0f, 0, -2.0f * kQuarterTurn},
    {"TURN_L_AROUND", 1, 1.0f, 0.0f, 0, 2.0f * kQuarterTurn},
    {"IDLE", 1, 2.0f, 0.0f, 0},
    {"WALK_BACK", 11, 2.0f, -100.0f, 0},
    {"BACK_STOP", 1, 0.5f, -10.0f, 0},
};

// KAGOME's movement states play motions up to 74 and wait for some of them
// to end (a rush, a rise, a reaction, the closing motion between two
// states): a motion the table lacks, or one that goes on into a follow-up
// the state does not know, never ends for the state that waits for it,
// which then holds the ghost where it is for good. Only the stand (motion
// 0) is shared; motions 1 to 74 are KAGOME's own (its walks, backs and
// drifts, and their closings, are 1 to 15). Each lasts past the last
// position its state watches (a rush's brake, a rise's vanish), 2 s where
// its state watches none, and, unless it loops, has no follow-up, so that
// it stays ended. The descent (units a second) is how far its root sinks:
// the coming down carries the ghost down, loop after loop; the turns turn
// it, each towards the side its state turns to: the game's angles put a
// target towards +x of the facing at a negative angle, on the left, so the
// left turn turns towards +x.
// An attack motion's hit window: from `start` for `length` seconds of the
// motion, a point `below` the root hits a body whose waist is within
// `reach` of it (and the game's margin) for `damage` hit points.
struct TemplateHitWindow {
    float start;
    float length;
    float below;
    uint16_t reach;
    uint16_t damage;
};
struct TemplateGhostMotion {
    int32_t id;
    float seconds;
    int16_t next;  // kTemplateNoFollowUp, or the motion itself where it loops
    float descent;
    float turn = 0.0f;  // radians over the motion, positive towards +x
    TemplateHitWindow window = {};  // a length of 0: no attack
};
constexpr int16_t kTemplateNoFollowUp = -1;
constexpr int32_t kFirstKagomeMotion = 1;
constexpr int32_t kLastKagomeMotion = 74;
constexpr float kKagomePlainSeconds = 2.0f;
// The encounter's NURE_MIKO and DOLL, and the trace's SHADOW, play motions
// up to 96: each of theirs
// after the shared stand is a plain one that ends (their walks start theirs
// again) and lasts past the last position their states wait for (a
// seizure's fade at 6.2 s), so that no state of theirs waits for good.
constexpr int32_t kLastEncounterGhostMotion = 100;
constexpr float kEncounterGhostSeconds = 7.0f;
constexpr float kKagomeDescent = 60.0f;
// The rushes hurt from the dash through the target (3.9 s and 3.8 s into
// them) until they brake, each a light hit; three hits take the 750 hit
// points she starts with. The dash aims the root 185 above where she
// stands, and the hit is measured at her waist: the point hangs that much
// less below the root, so that it crosses her waist.
constexpr float kRushAboveTarget = 185.0f;
// How high a figure's or a person's waist stands above its root.
constexpr float kFigureWaist = 90.0f;
constexpr uint16_t kRushReach = 100;
constexpr uint16_t kRushDamage = 250;
constexpr TemplateHitWindow kRushWindow{3.9f, 3.5f, kRushAboveTarget - kFigureWaist, kRushReach, kRushDamage};
constexpr TemplateHitWindow kDashRushWindow{3.8f, 4.7f, kRushAboveTarget - kFigureWaist, kRushReach, kRushDamage};
constexpr TemplateGhostMotion kKagomeMotions[] = {
    {13, 1.0f, 14, kKagomeDescent},  // coming down, on into its loop
    {14, 1.0f, 14, kKagomeDescent},
    {15, 2.9f, kTemplateNoFollowUp, 0.0f},   // closing the descent (2.833 s)
    {16, 3.0f, kTemplateNoFollowUp, 0.0f},   // the rise that vanishes at 2.0
    {17, 1.0f, kTemplateNoFollowUp, 0.0f, kQuarterTurn},   // turning left
    {18, 1.0f, kTemplateNoFollowUp, 0.0f, -kQuarterTurn},  // and right
    {19, 7.0f, kTemplateNoFollowUp, 0.0f},   // writhing
    {20, 5.0f, 21, 0.0f},            // pain (a sound at 4.0), on into its loop
    {21, 2.0f, 21, 0.0f},
    {22, 3.7f, kTemplateNoFollowUp, 0.0f},   // closing the pain (3.667 s)
    {23, 8.0f, kTemplateNoFollowUp, 0.0f, 0.0f, kRushWindow},     // the rush, braking at 7.4
    {24, 9.0f, kTemplateNoFollowUp, 0.0f, 0.0f, kDashRushWindow},  // the dash rush, braking at 8.5
    {25, 3.0f, kTemplateNoFollowUp, 0.0f},   // stunned (vanishing at 2.0)
    {26, 3.0f, kTemplateNoFollowUp, 0.0f},
    {63, 4.0f, kTemplateNoFollowUp, 0.0f},   // the fake warp, vanishing at 3.2
};

struct MotionList {
    const TemplateMotion* motions;
    size_t count;

    const TemplateMotion* begin() const { return motions; }
    const TemplateMotion* end() const { return motions + count; }
};
constexpr MotionList kCommonMotionList{kMotions, std::size(kMotions)};
constexpr MotionList kCompanionMotionList{kCompanionMotions, std::size(kCompanionMotions)};

// A model folder: the model package, the animation pack and the script
// named after it (shared by the sets of its character types), over the
// model's motion list. A ghost's model has a figure's joints.
// Its camera motion package holds the view the game takes of a grasp: a
// person's while she is grasped (VOZI's is the one the grasps name), a
// ghost's while it grasps.
struct TemplateModel {
    const char* name;
    bool wearsCloth;
    bool figure;
    MotionList motions;
    uint32_t ink;                // the colour of its texture's checker
    const char* cameraMotion;
    // The last of its own motions after the shared stand (KAGOME's shaped
    // by kKagomeMotions), 0: only the shared list.
    int32_t lastOwnMotion = 0;
    // Parts after the model: the costume's dry and wet skirts ("_P_dry",
    // "_P_wet"), which the wet look swaps when she is soaked, and her socks
    // and shoes, of which the footwear step shows one.
    bool costumeParts = false;
    // A person's hair: the wet hair of the players who wade and get
    // soaked, or plain hair.
    const char* hairShader = tm::kWetHairShader;
};
constexpr TemplateModel kModels[] = {
    // VOZI, and VOZI_BUDDY the companion
    {"H_VOZ_A", true, false, kCompanionMotionList, 0xC04060, "H_VOZ_A_04010_cam_01"},
    {"H_DIZ_A", false, false, kCommonMotionList, 0x3060C0, "H_DIZ_A_04010_cam_01", false, true},
    // VUD, who plays the second mission, moves as DIZ does.
    {"H_VUD_A", false, false, kCommonMotionList, 0x60A040, "H_VUD_A_04010_cam_01", 0, false, tm::kHairShader},
    {"G_KAG_A", false, true, kCommonMotionList, 0xE0E0D0, "G_KAG_A_01011_cam_01", kLastKagomeMotion},
    {"G_NRE_A", false, true, kCommonMotionList, 0x80A0A0, "G_NRE_A_01011_cam_01", kLastEncounterGhostMotion},
    {"G_DLA_A", false, true, kCommonMotionList, 0xA08060, "G_DLA_A_01011_cam_01", kLastEncounterGhostMotion},
    {"G_ZAN_A", false, true, kCommonMotionList, 0x404050, "G_ZAN_A_01011_cam_01", kLastEncounterGhostMotion},
};
// The motion packages' folders and the clips they hold: the companion has
// motions of her own.
// DIZ's package also holds her talking mouth, which the face layer plays
// while a voice of hers sounds (its name: her face prefix and the talking
// state's number).
struct MotionFolder {
    const char* name;
    MotionList motions;
    int32_t lastOwnMotion = 0;
    const char* mouthMotion = nullptr;
};
constexpr MotionFolder kMotionFolders[] = {
    {"H_VOZ_A", kCompanionMotionList},
    {"H_VOZ_A_BUDDY", kCompanionMotionList},
    {"H_DIZ_A", kCommonMotionList, 0, "H_DIZ_A.face0200"},
    {"H_VUD_A", kCommonMotionList},
    // The costume screen's previews of the three players play motions of
    // their own packages, the players' own motions.
    {"H_VOZ_A_COSSEL", kCompanionMotionList},
    {"H_DIZ_A_COSSEL", kCommonMotionList},
    {"H_VUD_A_COSSEL", kCommonMotionList},
    {"G_KAG_A", kCommonMotionList, kLastKagomeMotion},
    {"G_NRE_A", kCommonMotionList, kLastEncounterGhostMotion},
    {"G_DLA_A", kCommonMotionList, kLastEncounterGhostMotion},
    {"G_ZAN_A", kCommonMotionList, kLastEncounterGhostMotion},
};
constexpr float kMouthMotionSeconds = 1.0f;

// The parameter records: type name, hit points, spirit. The companion is
// not hurt at 200 hit points or more.
struct TemplateParameters {
    const char* typeName;
    int16_t hitPoints;
    int16_t spirit;
};
// KAGOME falls to the first photo that hits it, while it still stands
// where the encounter put it: what it does once hurt is its own random
// choice (a warp, a rush, a grapple), which no scripted pad could follow.
// The encounter's two fall to the first photo that hits them as well, even
// one of the Finder barely charged, before a hurt one warps away.
constexpr int16_t kTemplateKagomeHitPoints = 30;
constexpr int16_t kTemplateEncounterHitPoints = 10;
constexpr TemplateParameters kParameters[] = {
    {"VOZI", 100, 100},
    {"DIZ", 100, 100},
    {"VUD", 100, 100},
    {"VOZI_BUDDY", 1000, 100},
    {"KAGOME", kTemplateKagomeHitPoints, 0},
    {"NURE_MIKO", kTemplateEncounterHitPoints, 0},
    {"DOLL", kTemplateEncounterHitPoints, 0},
    {"SHADOW", kTemplateEncounterHitPoints, 0},
};

// Frames of a motion's clip descriptor a second, as the game reads its length.
constexpr float kMotionFramesPerSecond = 60.0f;
constexpr int kJointCount = 4;
// Bytes of a motion's parameter row, where it keeps its start flags and
// its root-motion kind: a motion whose root moves goes on from where its
// root ended (kind 2) when it loops instead of starting over at the place
// it began.
constexpr size_t kMotionRowBytes = 36;
constexpr size_t kStartFlagsAt = 12;
constexpr size_t kRootMotionKindAt = 18;
constexpr uint8_t kRootGoesOn = 2;
// The row's hit window: its flags, the joint whose frame holds its point
// (the root), its start and length (frames of 1/30 s), its point, reach and
// damage. The window's flag and the hit's kind: a light hit, whose damage
// act staggers her in place and which neither drenches her (whose drain
// would change what the death route's hits take) nor fells her (a downed
// player is not struck, and the companion's reaction tests the knock-down).
constexpr size_t kFlagsAt = 8;
constexpr uint32_t kAttackWindowFlag = 0x1;
constexpr uint32_t kLightHit = 0x100;
constexpr size_t kWindowJointAt = 20;
constexpr int16_t kWindowJoint = 0;
constexpr size_t kWindowStartAt = 22;
constexpr size_t kWindowLengthAt = 24;
constexpr size_t kWindowPointYAt = 28;
constexpr size_t kWindowReachAt = 32;
constexpr size_t kWindowDamageAt = 34;
constexpr float kWindowFramesPerSecond = 30.0f;
// Where the character record keeps its hit points and its spirit.
constexpr size_t kHitPointsAt = 0;
constexpr size_t kSpiritAt = 56;

std::string MotionName(const TemplateModel& m, const char* key)
{
    return std::string(m.name) + "_Act" + key;
}

std::string CharacterFile(const char* name)
{
    return std::string("character/") + name + "/" + name;
}

// A ghost's figure: the joints the Finder aims at and a whole-body picture
// takes (head 12, chest 10, waist 2, shoulders 5 and 6, hands 7 and 8, knees
// 17 and 18, feet 21 and 22) where a standing body has them, every joint
// hung on the root at the floor; the rest stand at the waist.
struct FigureJoint {
    int joint;
    float x, y;
    float z = 0.0f;
    // A joint hung on another than the root stands at x, y, z from it, in
    // its parent's turn, and turns by `turn` (a unit quaternion) itself.
    int parent = 0;
    std::array<float, 4> turn{0.0f, 0.0f, 0.0f, 1.0f};
};
constexpr int kFigureJointCount = 23;
constexpr FigureJoint kFigureJoints[] = {
    {12, 0.0f, 150.0f}, {10, 0.0f, 115.0f}, {2, 0.0f, 90.0f},   {5, -25.0f, 125.0f}, {6, 25.0f, 125.0f},
    {7, -40.0f, 90.0f}, {8, 40.0f, 90.0f},  {17, -12.0f, 45.0f}, {18, 12.0f, 45.0f}, {21, -12.0f, 5.0f},
    {22, 12.0f, 5.0f},
};

// A skeleton of `count` joints hung on the root: one chain from the root
// over every joint, so that the world matrices reach them all (the game
// measures a character from its joints: where it stands from joint 2, where
// it faces from joint 1). The placed joints stand where they are given, the
// rest at `rest` above the root.
G1MSkeletonSpec ChainedSkeleton(int count, float rest, const FigureJoint* placed, size_t placedCount)
{
    G1MSkeletonSpec skeleton;
    skeleton.extra = {static_cast<int16_t>(count - 1)};
    skeleton.joints.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        skeleton.ids.push_back(static_cast<int16_t>(i));
        skeleton.joints[static_cast<size_t>(i)].parent = i == 0 ? -1 : 0;
        if (i != 0)
            skeleton.joints[static_cast<size_t>(i)].position[1] = rest;
    }
    for (size_t k = 0; k < placedCount; ++k) {
        G1MJointSpec& joint = skeleton.joints[static_cast<size_t>(placed[k].joint)];
        joint.parent = placed[k].parent;
        joint.position[0] = placed[k].x;
        joint.position[1] = placed[k].y;
        joint.position[2] = placed[k].z;
        std::memcpy(joint.rotation, placed[k].turn.data(), sizeof(joint.rotation));
    }
    return skeleton;
}

// A ghost's body, a box a limb on the joint that moves it, and the veil of
// hair over its head, which is translucent: the ghost pass draws it after
// the body, in the main set's second range.
tm::MeshSpec FigureMesh()
{
    tm::MeshPart body{tm::kGhostShader, {}};
    body.boxes = {
        {12, {0, 150, 0}, {10, 12, 10}},    {10, {0, 115, 0}, {20, 18, 12}},    {2, {0, 88, 0}, {18, 12, 11}},
        {5, {-32, 108, 0}, {5, 20, 5}},     {6, {32, 108, 0}, {5, 20, 5}},      {7, {-40, 90, 0}, {4, 5, 4}},
        {8, {40, 90, 0}, {4, 5, 4}},        {17, {-12, 45, 0}, {7, 42, 8}},     {18, {12, 45, 0}, {7, 42, 8}},
        {21, {-12, 3, 4}, {5, 3, 9}},       {22, {12, 3, 4}, {5, 3, 9}},
    };
    tm::MeshPart veil{tm::kVeilShader, {{12, {0, 140, -6}, {14, 24, 8}}}};
    return tm::MeshSpec{{body}, {veil}, {}};
}

// KAGOME's body shapes: a COLL group of a sphere about her trunk (joint 10)
// and a capsule upright through her hips (joint 2). Her model wears no
// cloth to list them; the opening cutscene lends them to the cloth of the
// one who stands beside her (the event's "CopyClothCollision").
constexpr const char kLendingGhostModel[] = "G_KAG_A";
constexpr int32_t kGhostTrunkJoint = 10;
constexpr int32_t kGhostHipsJoint = 2;
constexpr float kGhostTrunkRadius = 20.0f;
constexpr float kGhostHipsRadius = 12.0f;
constexpr float kGhostHipsHalfLength = 20.0f;
constexpr uint32_t kGhostCapsuleShape = 5;

void AddGhostBodyShapes(G1MWriter& writer)
{
    G1MCollisionShapeSpec trunk;
    trunk.joint = kGhostTrunkJoint;
    trunk.local = {kGhostTrunkRadius, 0, 0, 0, 0, kGhostTrunkRadius, 0, 0, 0, 0, kGhostTrunkRadius, 0, 0, 0, 0, 1};
    G1MCollisionShapeSpec hips;
    hips.type = kGhostCapsuleShape;
    hips.joint = kGhostHipsJoint;
    hips.sizes = {kGhostHipsRadius, kGhostHipsHalfLength, 0.0f};
    G1MCollisionGroupSpec body;
    body.shapes = {trunk, hips};
    writer.Chunk("COLL", "1300", G1MEntryList({G1MCollisionGroupsEntry({body})}));
}

std::vector<uint8_t> FigureModelFile(const char* name)
{
    std::function<void(G1MWriter&)> more;
    if (std::string_view(name) == kLendingGhostModel)
        more = &AddGhostBodyShapes;
    return tm::ModelFile(ChainedSkeleton(kFigureJointCount, kFigureWaist, kFigureJoints, std::size(kFigureJoints)),
                         FigureMesh(), more);
}

// A person's joints stand at the waist above the root: a ghost senses her
// there (joint 2), and its heights to her are a body's. Her body: legs on
// joint 1, the trunk on joint 2, head and arms on joint 3. Her hands, at
// the ends of her arms, are the joints her items hang on: the hand light
// on joint 21, the Finder camera on joint 22.
constexpr int kPersonJointCount = 23;
constexpr FigureJoint kPersonHands[] = {{21, -28.0f, 88.0f}, {22, 28.0f, 88.0f}};

// A wearer's cloth: a panel of her skirt, a vertex sheet two nodes wide and
// three tall hanging in front of her hips from its top row, which follows
// her trunk (joint 2, palette entry 2), and her body's collision shape the
// sheet lists: a sphere about her hips on the trunk, which its free rows
// lie against.
constexpr int32_t kClothJoint = 2;
// Her head, from which her hair strands hang, and the joints after her own
// that they drive.
constexpr int32_t kHeadJoint = 3;
constexpr int32_t kFirstHairJoint = kPersonJointCount;
// The joints her cape drives, after her hair's.
constexpr int32_t kFirstCapeJoint = kFirstHairJoint + template_wearer::kHairJointCount;
// The joints her braid's chain moves, after her cape's.
constexpr int32_t kFirstBraidJoint = kFirstCapeJoint + template_wearer::kCapeJointCount;
// The joints of her pouch's flap, after her braid's.
constexpr int32_t kFirstFlapJoint = kFirstBraidJoint + template_wearer::kBraidJointCount;
constexpr float kClothTop = 100.0f;
constexpr float kClothFront = 14.0f;
constexpr float kHipsBelowWaist = 20.0f;
constexpr float kHipsRadius = 20.0f;
// And a capsule along her back, upright in her trunk above her hips (her
// cape, ribbon and flap list the same group, the solver's parts reading
// only its capsule).
constexpr float kBackAboveWaist = 28.0f;
constexpr float kBackRadius = 12.0f;
constexpr float kBackHalfLength = 15.0f;
constexpr uint32_t kCapsuleShape = 5;

// The panel's sheet: the fixture's two columns and three rows, 10 apart
// across and 15 down, its top row skinned to the trunk.
constexpr uint32_t kClothColumns = 2;
G1MVertexSheetSpec WearersSheet()
{
    G1MVertexSheetSpec sheet = VertexSheet();
    sheet.rootJoint = kClothJoint;
    for (size_t i = 0; i < sheet.rest.size(); ++i)
        sheet.rest[i] = {sheet.rest[i][0] - 5.0f, kClothTop + sheet.rest[i][1] * 1.5f, kClothFront, 1.0f};
    for (G1MSheetLinkSpec& link : sheet.links) {
        link.rightLength = link.rightLength > 0.0f ? 10.0f : 0.0f;
        link.downLength = link.downLength > 0.0f ? 15.0f : 0.0f;
    }
    for (G1MSheetSkinSpec& skin : sheet.skin)
        skin.slots = {static_cast<uint8_t>(kClothJoint), 0, 0, 0};
    sheet.groups = {0};
    return sheet;
}

void AddWearersCloth(G1MWriter& writer)
{
    G1MCollisionGroupSpec hips;
    G1MCollisionShapeSpec sphere;
    sphere.joint = kClothJoint;
    sphere.local = {kHipsRadius, 0, 0, 0, 0, kHipsRadius, 0, 0, 0, 0, kHipsRadius, 0, 0, -kHipsBelowWaist, 0, 1};
    G1MCollisionShapeSpec back;
    back.type = kCapsuleShape;
    back.joint = kClothJoint;
    back.local = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, kBackAboveWaist, 0, 1};
    back.sizes = {kBackRadius, kBackHalfLength, 0.0f};
    hips.shapes = {sphere, back};
    writer.Chunk("COLL", "1300", G1MEntryList({G1MCollisionGroupsEntry({hips})}));
    template_wearer::AddHairAndBackPanel(writer, kHeadJoint, kFirstHairJoint, kClothJoint, kFirstBraidJoint);
    template_wearer::AddCapeAndRibbon(writer, kClothJoint, kFirstCapeJoint);
    template_wearer::AddFlap(writer, kFirstFlapJoint);
    writer.Chunk("NUNV", "1100", G1MEntryList({G1MVertexSheetEntry({WearersSheet()})}));
}

// The part of her main set that shows the panel: the sheet's nodes as its
// vertices, where they rest, on the trunk.
tm::ClothMeshPart WearersClothPart()
{
    tm::ClothMeshPart part{tm::kClothesShader, static_cast<uint16_t>(qmgl::CClothSet::kVertexSheetReferenceBias),
                           kClothJoint, kClothColumns, {}};
    for (const std::array<float, 4>& node : WearersSheet().rest)
        part.nodes.push_back({node[0], node[1], node[2]});
    return part;
}

// The player of the first mission weeps: a tear down each cheek of her
// face (the front of her head's box), translucent, in the second range of
// her main set, which the forward pass draws after her opaque parts.
constexpr const char kTearfulModel[] = "H_DIZ_A";
constexpr tm::MeshBox kTears[] = {{3, {-4.0f, 156.0f, 10.5f}, {0.5f, 3.0f, 0.3f}},
                                  {3, {4.0f, 156.0f, 10.5f}, {0.5f, 3.0f, 0.3f}}};

constexpr float kSkinRimSharpness = 4.0f;
constexpr float kSkinRimScale = 0.5f;
constexpr float kHairAlphaThreshold = 0.5f;

// Her materials: clothes over her legs and trunk, skin on her arms, hair
// on her head; each its own part, so that each draws with its own shader.
std::vector<uint8_t> PersonModelFile(const TemplateModel& m)
{
    tm::MeshPart clothes{tm::kClothesShader,
                         {{1, {-10, 42, 0}, {7, 42, 8}}, {1, {10, 42, 0}, {7, 42, 8}}, {2, {0, 115, 0}, {20, 30, 12}}}};
    // Her skin's rim light is sharper and fainter than the accessory's own
    // (its material's values), her hair's alpha test cuts at half.
    const tm::MeshPart skin{tm::kSkinShader,
                            {{3, {-28, 115, 0}, {5, 28, 5}}, {3, {28, 115, 0}, {5, 28, 5}}},
                            {tm::FloatValue("rmSharp", kSkinRimSharpness), tm::FloatValue("rmScale", kSkinRimScale)}};
    tm::MeshPart hair{m.hairShader, {{3, {0, 160, 0}, {10, 12, 10}}}, {tm::FloatValue("fUIATest", kHairAlphaThreshold)}};
    std::vector<FigureJoint> placed(std::begin(kPersonHands), std::end(kPersonHands));
    int jointCount = kPersonJointCount;
    // A wearer's locks of hair hang on the joints her strands drive.
    if (m.wearsCloth) {
        for (const tm::MeshBox& lock : template_wearer::HairLockBoxes(kFirstHairJoint))
            hair.boxes.push_back(lock);
        for (const template_wearer::HairJointPlace& place : template_wearer::HairJointPlaces(kFirstHairJoint))
            placed.push_back({place.joint, place.x, place.y});
        jointCount += template_wearer::kHairJointCount;
        // Her cape's boxes hang on the joints its bottom row drives.
        for (const tm::MeshBox& square : template_wearer::CapeBoxes(kFirstCapeJoint))
            clothes.boxes.push_back(square);
        for (const template_wearer::CapeJointPlace& place : template_wearer::CapeJointPlaces(kFirstCapeJoint))
            placed.push_back({place.joint, place.x, place.y, place.z});
        jointCount += template_wearer::kCapeJointCount;
        // Her braid's boxes hang on the joints its chain moves.
        for (const tm::MeshBox& segment : template_wearer::BraidBoxes(kFirstBraidJoint))
            hair.boxes.push_back(segment);
        for (const template_wearer::BraidJoint& j : template_wearer::BraidJoints(kHeadJoint, kFigureWaist, kFirstBraidJoint))
            placed.push_back({j.joint, j.local[0], j.local[1], j.local[2], j.parent, j.turn});
        jointCount += template_wearer::kBraidJointCount;
        // Her pouch's flap hangs on the joints its nodes move.
        for (const tm::MeshBox& square : template_wearer::FlapBoxes(kFirstFlapJoint))
            clothes.boxes.push_back(square);
        for (const template_wearer::FlapJointPlace& place : template_wearer::FlapJointPlaces(kFirstFlapJoint))
            placed.push_back({place.joint, place.x, place.y, place.z});
        jointCount += template_wearer::kFlapJointCount;
    }
    tm::MeshSpec mesh{{clothes, skin, hair}, {}, {}};
    if (std::string_view(m.name) == kTearfulModel)
        mesh.secondRange = {tm::MeshPart{tm::kTearShader, {std::begin(kTears), std::end(kTears)}}};
    if (m.wearsCloth)
        mesh.cloth = {WearersClothPart(), template_wearer::BackPanelPart(tm::kClothesShader, kClothJoint)};
    std::function<void(G1MWriter&)> more;
    if (m.wearsCloth)
        more = &AddWearersCloth;
    else if (std::string_view(m.name) == kTearfulModel)
        more = &template_body::AddBodySections;
    return tm::ModelFile(ChainedSkeleton(jointCount, kFigureWaist, placed.data(), placed.size()), mesh, more);
}

// A small box on a person's legs (joint 1): a costume part.
std::vector<uint8_t> SkirtModelFile()
{
    tm::MeshPart skirt{tm::kClothesShader, {{1, {0, 70, 0}, {22, 14, 14}}}};
    return tm::ModelFile(ChainedSkeleton(kJointCount, kFigureWaist, nullptr, 0), tm::MeshSpec{{skirt}, {}, {}});
}

std::vector<uint8_t> ModelPackage(const TemplateModel& m)
{
    ModelPackageSpec spec;
    spec.names = {m.name};
    spec.entries = {ModelPackageEntrySpec{-2, 0, 1, -1}};
    spec.blobs = {m.figure ? FigureModelFile(m.name) : PersonModelFile(m), tm::TextureFile(m.ink)};
    if (m.costumeParts) {
        spec.blobs.push_back(SkirtModelFile());
        for (const char* part : {"_P_dry", "_P_wet", "_P_socks_dry", "_P_shoes_dry"}) {
            spec.names.push_back(std::string(m.name) + part);
            spec.entries.push_back(ModelPackageEntrySpec{-2, 2, 1, -1});
        }
    }
    return BuildModelPackage(spec).bytes;
}

// The root joint's rows in the motions (its map id) and its track type:
// Euler rotation, then translation.
constexpr int32_t kRootJointId = 1;
constexpr int32_t kEulerTranslationTrack = 3;

// A curve rising evenly from 0 to `value` over [0, end].
G1ACurveSpec RisingCurve(float value, float end)
{
    return G1ACurveSpec{{{0.0f, 0.0f, value, 0.0f}}, {end}};
}

// A motion as the packs write it, numbered by its place in its list: a
// model's own motions, and KAGOME's after the shared stand.
struct TemplateMotionSpec {
    std::string key;
    std::string clip;  // empty where it plays its own
    int16_t next;
    float seconds;
    float stride;
    float turn;
    float descent;
    uint8_t startFlags;
    TemplateHitWindow window = {};

    const std::string& Clip() const { return clip.empty() ? key : clip; }
};

std::vector<TemplateMotionSpec> TemplateMotionList(const MotionList& motions, int32_t lastOwnMotion)
{
    std::vector<TemplateMotionSpec> list;
    for (const TemplateMotion& m : motions)
        list.push_back(TemplateMotionSpec{m.key, m.clip != nullptr ? m.clip : "", m.next, m.seconds, m.stride, m.turn,
                                          0.0f, m.startFlags});
    if (lastOwnMotion == 0)
        return list;
    list.resize(kFirstKagomeMotion);
    // KAGOME's list is shaped by its table; the others' are plain.
    const bool kagome = lastOwnMotion == kLastKagomeMotion;
    for (int32_t id = kFirstKagomeMotion; id <= lastOwnMotion; ++id) {
        TemplateMotionSpec own{(kagome ? "KAG_" : "OWN_") + std::to_string(id), "", kTemplateNoFollowUp,
                               kagome ? kKagomePlainSeconds : kEncounterGhostSeconds, 0.0f, 0.0f, 0.0f, 0};
        for (const TemplateGhostMotion& g : kKagomeMotions) {
            if (kagome && g.id == id) {
                own.next = g.next;
                own.seconds = g.seconds;
                own.descent = g.descent;
                own.turn = g.turn;
                own.window = g.window;
            }
        }
        list.push_back(own);
    }
    return list;
}

// One clip a motion that plays its own, named by its key; the root goes
// forward by the motion's stride, turns by its turn and sinks by its
// descent, which is how far the character moves and turns while it plays.
std::vector<uint8_t> CharacterMotionPackage(const std::vector<TemplateMotionSpec>& motions, const char* mouthMotion)
{
    ItemPackageSpec spec;
    std::vector<std::string> names;
    for (size_t i = 0; i < motions.size(); ++i) {
        const TemplateMotionSpec& motion = motions[i];
        if (!motion.clip.empty())
            continue;
        G1ASpec clip;
        const float seconds = motion.seconds;
        clip.duration = seconds;
        const G1ACurveSpec still = ConstantCurve(0.0f, seconds);
        const G1ACurveSpec height = motion.descent != 0.0f ? RisingCurve(-motion.descent * seconds, seconds) : still;
        G1ATrackSpec root{kEulerTranslationTrack,
                          {still, RisingCurve(motion.turn, seconds), still, still, height,
                           RisingCurve(motion.stride, seconds)}};
        clip.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(static_cast<float>(i), seconds)}}},
                        G1AEntrySpec{kRootJointId, root}}};
        spec.items.push_back(BuildG1A(clip).bytes);
        names.push_back(motion.key);
    }
    if (mouthMotion != nullptr) {
        G1ASpec clip;
        clip.duration = kMouthMotionSeconds;
        clip.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(0.0f, kMouthMotionSeconds)}}}}};
        spec.items.push_back(BuildG1A(clip).bytes);
        names.push_back(mouthMotion);
    }
    spec.nameIndex = BuildNameIndexBlock(names);
    return BuildItemPackage(spec).bytes;
}

void PutInt16(std::vector<uint8_t>& record, size_t at, int16_t value)
{
    record[at] = static_cast<uint8_t>(value);
    record[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

void PutUInt32(std::vector<uint8_t>& record, size_t at, uint32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        record[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

void PutHitWindow(std::vector<uint8_t>& row, const TemplateHitWindow& w)
{
    PutUInt32(row, kFlagsAt, kAttackWindowFlag | kLightHit);
    PutInt16(row, kWindowJointAt, kWindowJoint);
    PutInt16(row, kWindowStartAt, static_cast<int16_t>(std::lround(w.start * kWindowFramesPerSecond)));
    PutInt16(row, kWindowLengthAt, static_cast<int16_t>(std::lround(w.length * kWindowFramesPerSecond)));
    PutInt16(row, kWindowPointYAt, static_cast<int16_t>(-std::lround(w.below)));
    PutInt16(row, kWindowReachAt, static_cast<int16_t>(w.reach));
    PutInt16(row, kWindowDamageAt, static_cast<int16_t>(w.damage));
}

// A person's walk and run ask for a step sound twice a loop, at these
// frames of the script's clock (1/30 s): the one sound of the foot bank.
constexpr int kStepSoundFrames[] = {15, 45};
constexpr const char* kStepSoundRequest = "\" FileId=\"2\" SeId=\"0\"/>";

bool Steps(const TemplateModel& m, const TemplateMotionSpec& motion)
{
    return !m.figure && (motion.Clip() == "WALK" || motion.Clip() == "RUN");
}

// The same steps as the motions' own sound events (in the pack's 1/60 s
// frames): the footstep sound (foot bank, cue 0) at the character, which
// follows her while it sounds. For the player the game picks the step of
// the ground she stands on, which the template's box floors (ground of no
// surface kind) leave silent; the companion's steps sound as they are.
constexpr int16_t kFootBank = 2;
constexpr int8_t kFootstepCue = 0;
constexpr int8_t kFollowingPlacement = 3;
constexpr uint16_t kStepEventFrames[] = {30, 90};

std::vector<std::vector<uint8_t>> StepSoundEvents(const TemplateModel& m, const TemplateMotionSpec& motion)
{
    if (!Steps(m, motion))
        return {};
    SoundEventSpec step;
    step.group = kFootBank;
    step.index = kFootstepCue;
    step.placement = kFollowingPlacement;
    for (uint16_t frame : kStepEventFrames)
        step.triggers.emplace_back(frame, frame);
    return {BuildSoundEventBlock(step)};
}

std::vector<uint8_t> AnimationPack(const TemplateModel& m)
{
    AnimationPackSpec spec;
    spec.packName = m.name;
    const std::vector<TemplateMotionSpec> motions = TemplateMotionList(m.motions, m.lastOwnMotion);
    for (size_t i = 0; i < motions.size(); ++i) {
        const TemplateMotionSpec& motion = motions[i];
        spec.motionNames.push_back(MotionName(m, motion.key.c_str()));
        // Its own id and its follow-up.
        std::vector<uint8_t> row(kMotionRowBytes, 0);
        row[0] = static_cast<uint8_t>(i);
        row[2] = static_cast<uint8_t>(motion.next);
        row[3] = static_cast<uint8_t>(static_cast<uint16_t>(motion.next) >> 8);
        row[kStartFlagsAt] = motion.startFlags;
        if (motion.stride != 0.0f || motion.turn != 0.0f || motion.descent != 0.0f)
            row[kRootMotionKindAt] = kRootGoesOn;
        if (motion.window.length > 0.0f)
            PutHitWindow(row, motion.window);
        spec.rows.push_back(row);
        const auto frames = static_cast<int16_t>(motion.seconds * kMotionFramesPerSecond);
        const std::vector<std::vector<uint8_t>> sounds = StepSoundEvents(m, motion);
        const std::vector<std::vector<uint8_t>> effects =
            template_files::MotionEffectEvents(m.name, motion.key, motion.seconds);
        spec.motionBlocks.push_back(BuildMotionBlock(BuildClipDescriptor(motion.Clip().c_str(), 0, frames, 0),
                                                     sounds.empty() && effects.empty() ? nullptr : &sounds,
                                                     effects.empty() ? nullptr : &effects));
    }
    // After the motions, the entry of the effects authored on the model.
    const std::vector<std::vector<uint8_t>> modelEffects = template_files::ModelEffectRecords(m.name);
    if (!modelEffects.empty()) {
        spec.motionNames.push_back(template_files::kModelEffectEntry);
        spec.rows.push_back(std::vector<uint8_t>(kMotionRowBytes, 0));
        spec.motionBlocks.push_back(BuildModelEffectSection(modelEffects));
    }
    return BuildAnimationPack(spec).bytes;
}

// A list for every motion; the cloth of a wearer settles when she stands,
// and a person's feet sound as she walks and runs.
std::string AnimationScript(const TemplateModel& m)
{
    std::string text = "<AnimationScript version=\"1.0\">";
    for (const TemplateMotionSpec& motion : TemplateMotionList(m.motions, m.lastOwnMotion)) {
        const std::string name = MotionName(m, motion.key.c_str());
        text += "<Animation Name=\"" + name + "\"><AnimationInfo Target=\"" + name + "\"/>";
        if (m.wearsCloth && motion.Clip() == "STAND")
            text += "<ClothReset/>";
        if (Steps(m, motion))
            for (int frame : kStepSoundFrames)
                text += "<SeRequest2D TargetFrame=\"" + std::to_string(frame) + kStepSoundRequest;
        // A person's slide of a door asks for the door's sound as it starts.
        if (!m.figure && motion.Clip() == "DOOR_SLIDE")
            text += "<TouchSeRequestFlag TargetFrame=\"1\"/>" + template_motion_scripts::DoorSlideOperations(m.name);
        // A person's light hit turns the camera on her while she staggers.
        if (!m.figure && (motion.Clip() == "DAMAGE_FRONT" || motion.Clip() == "DAMAGE_BACK"))
            text += template_motion_scripts::DamageCameraOperations(m.cameraMotion);
        text += template_files::MotionScriptRequests(m.name, motion.key);
        text += "</Animation>";
    }
    return text + "</AnimationScript>";
}

// A camera motion: the eye behind and above the character's root, looking
// at her chest, for two seconds.
constexpr int32_t kCameraTrackType = 101;  // eye, target, roll, field of view
constexpr uint8_t kCameraAnimationKind = 1;
constexpr float kCameraMotionSeconds = 2.0f;
constexpr float kCameraEye[3] = {0.0f, 170.0f, -160.0f};
constexpr float kCameraTarget[3] = {0.0f, 115.0f, 0.0f};
constexpr float kCameraFieldOfView = 0.87f;  // about 50 degrees

std::vector<uint8_t> CameraMotionPackage(const TemplateModel& m)
{
    G1ASpec clip;
    clip.kind = kCameraAnimationKind;
    clip.duration = kCameraMotionSeconds;
    G1AEntrySpec entry;
    entry.track.type = kCameraTrackType;
    for (float value : kCameraEye)
        entry.track.curves.push_back(ConstantCurve(value, kCameraMotionSeconds));
    for (float value : kCameraTarget)
        entry.track.curves.push_back(ConstantCurve(value, kCameraMotionSeconds));
    entry.track.curves.push_back(ConstantCurve(0.0f, kCameraMotionSeconds));  // roll
    entry.track.curves.push_back(ConstantCurve(kCameraFieldOfView, kCameraMotionSeconds));
    clip.groups = {{entry}};
    ItemPackageSpec spec;
    spec.items = {BuildG1A(clip).bytes};
    spec.nameIndex = BuildNameIndexBlock({m.cameraMotion});
    return BuildItemPackage(spec).bytes;
}

// The wearer's costume, dry and wet, under the names the wet look blends
// her model's cloth by (her costume's name, and that name + "_wet"), one
// record for her one cloth part: dry, the panel's own parameters; wet, the
// panel hanging heavier and dragging more.
ClothPartRecordSpec WearersClothRecord(bool wet)
{
    qmgl::ClothParameters p;
    std::memcpy(&p, WearersSheet().parameters.data(), sizeof p);
    if (wet) {
        p.gravityScale *= 1.5f;
        p.totalDrag *= 2.0f;
        p.damping *= 2.0f;
    }
    ClothPartRecordSpec record;
    std::memcpy(record.floats, &p, sizeof record.floats);
    std::memcpy(record.bytes, &p.neighbourPull, sizeof record.bytes);
    return record;
}

std::vector<uint8_t> ClothParameters(const TemplateModel& m)
{
    const std::string dry = m.name;
    return BuildClothParameterFile(
            {ClothParameterSetSpec{dry, {WearersClothRecord(false)}},
             ClothParameterSetSpec{dry + "_wet", {WearersClothRecord(true)}}});
}

std::vector<uint8_t> CharacterParameters()
{
    CharacterParamSpec spec;
    auto add = [&spec](const TemplateParameters& p) {
        std::vector<uint8_t> record(112, 0);
        PutInt16(record, kHitPointsAt, p.hitPoints);
        PutInt16(record, kSpiritAt, p.spirit);
        spec.names.emplace_back(p.typeName, static_cast<uint32_t>(spec.records.size()));
        spec.records.push_back(record);
    };
    for (const TemplateParameters& p : kParameters)
        add(p);
    for (const lineup::LineupGhost& g : lineup::kLineupGhosts)
        add(TemplateParameters{g.typeName, lineup::kLineupHitPoints, 0});
    for (const template_ghosts::GhostKind& kind : template_ghosts::kGhostKinds)
        add(TemplateParameters{kind.typeName, kTemplateEncounterHitPoints, 0});
    return BuildCharacterParamFile(spec);
}

// A ghost kind of the --ghost-kinds variant as a plain ghost's model, with
// the encounter ghosts' motions.
TemplateModel GhostKindModel(const template_ghosts::GhostKind& kind)
{
    return TemplateModel{kind.model,  false, true, kCommonMotionList, kind.ink, kind.cameraMotion,
                         kLastEncounterGhostMotion};
}

}  // namespace

void TemplateContent::WriteCharacters()
{
    auto writeModel = [this](const TemplateModel& m) {
        const std::string folder = CharacterFile(m.name);
        Write(folder + ".gmpk", ModelPackage(m));
        Write(folder + ".anmpk", AnimationPack(m));
        Write(folder + ".anmscr", AnimationScript(m));
        Write(folder + ".campk", CameraMotionPackage(m));
        if (m.wearsCloth)
            Write(folder + ".cltpk", ClothParameters(m));
    };
    for (const TemplateModel& m : kModels)
        writeModel(m);
    for (const MotionFolder& folder : kMotionFolders)
        Write(CharacterFile(folder.name) + ".gapk",
              CharacterMotionPackage(TemplateMotionList(folder.motions, folder.lastOwnMotion), folder.mouthMotion));
    // The line-up's ghosts: each model's folder holds its motions too.
    for (const lineup::LineupGhost& g : lineup::kLineupGhosts) {
        const TemplateModel m{g.model, false, true, kCommonMotionList, g.ink, g.cameraMotion,
                              lineup::kLineupLastMotion};
        writeModel(m);
        Write(CharacterFile(m.name) + ".gapk",
              CharacterMotionPackage(TemplateMotionList(m.motions, m.lastOwnMotion), nullptr));
    }
    // The --ghost-kinds variant's ghosts, one model folder for each model.
    for (const template_ghosts::GhostKind& kind : template_ghosts::kGhostKinds) {
        if (!template_ghosts::IsFirstOfItsModel(kind))
            continue;
        writeModel(GhostKindModel(kind));
        Write(CharacterFile(kind.model) + ".gapk",
              CharacterMotionPackage(TemplateMotionList(kCommonMotionList, kLastEncounterGhostMotion), nullptr));
    }
    Write("boot/character_common.dat", CharacterParameters());
}

}  // namespace testsupport
