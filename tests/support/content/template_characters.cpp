// The characters of the template game: two playable characters, the
// companion and two ghosts, with the model packages, motion packages,
// animation packs and animation scripts in the folders the game's load-set
// rows name, the cloth parameter file of the one who wears cloth, and the
// character parameter file of the common data set.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/character/character_param_writer.h"
#include "support/character/cloth_parameter_file_writer.h"
#include "support/content/template_content.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"

namespace testsupport {
namespace {

// A model folder: the model package, the animation pack and the script
// named after it (shared by the sets of its character types).
struct TemplateModel {
    const char* name;
    bool wearsCloth;
};
constexpr TemplateModel kModels[] = {
    {"H_VOZ_A", true},  // VOZI, and VOZI_BUDDY the companion
    {"H_DIZ_A", false},
    {"G_KAG_A", false},
    {"G_NRE_A", false},
};
// The motion packages' folders: the companion has motions of her own.
constexpr const char* kMotionFolders[] = {"H_VOZ_A", "H_VOZ_A_BUDDY", "H_DIZ_A", "G_KAG_A", "G_NRE_A"};

// The parameter records: type name, hit points, spirit.
struct TemplateParameters {
    const char* typeName;
    int16_t hitPoints;
    int16_t spirit;
};
constexpr TemplateParameters kParameters[] = {
    {"VOZI", 100, 100}, {"DIZ", 100, 100}, {"VOZI_BUDDY", 100, 100}, {"KAGOME", 200, 0}, {"NURE_MIKO", 300, 0},
};

// Every character stands, walks and runs; motion 0 is what a character
// plays when it is set up.
constexpr std::array<const char*, 3> kMotionKeys = {"STAND", "WALK", "RUN"};
constexpr int kJointCount = 4;
constexpr int16_t kMotionFrames = 60;
constexpr float kClipSeconds = 2.0f;
// Bytes of a motion's parameter row, and where it keeps its root-motion
// kind: a walk or a run that loops goes on from where its root ended
// (kind 2) instead of starting over at the place it began.
constexpr size_t kMotionRowBytes = 36;
constexpr size_t kRootMotionKindAt = 18;
constexpr uint8_t kRootGoesOn = 2;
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

std::vector<uint8_t> ModelPackage(const TemplateModel& m)
{
    ModelPackageSpec spec;
    spec.names = {m.name};
    spec.entries = {ModelPackageEntrySpec{-2, 0, -1, -1}};
    spec.blobs = {JointModelFile(kJointCount)};
    return BuildModelPackage(spec).bytes;
}

// The root joint's rows in the motions (its map id) and its track type:
// Euler rotation, then translation.
constexpr int32_t kRootJointId = 1;
constexpr int32_t kEulerTranslationTrack = 3;
// How far the root goes forward (+z) over a clip: standing still, walking
// at 100 units a second, running at 250.
constexpr std::array<float, 3> kClipStride = {0.0f, 200.0f, 500.0f};

// A curve rising evenly from 0 to `value` over [0, end].
G1ACurveSpec RisingCurve(float value, float end)
{
    return G1ACurveSpec{{{0.0f, 0.0f, value, 0.0f}}, {end}};
}

// One clip a motion, named by its key; the root goes forward by the
// motion's stride, which is how far the character moves while it plays.
std::vector<uint8_t> MotionPackage()
{
    ItemPackageSpec spec;
    std::vector<std::string> names;
    for (size_t i = 0; i < kMotionKeys.size(); ++i) {
        G1ASpec clip;
        clip.duration = kClipSeconds;
        const G1ACurveSpec still = ConstantCurve(0.0f, kClipSeconds);
        G1ATrackSpec root{kEulerTranslationTrack, {still, still, still, still, still,
                                                    RisingCurve(kClipStride[i], kClipSeconds)}};
        clip.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(static_cast<float>(i), kClipSeconds)}}},
                        G1AEntrySpec{kRootJointId, root}}};
        spec.items.push_back(BuildG1A(clip).bytes);
        names.push_back(kMotionKeys[i]);
    }
    spec.nameIndex = BuildNameIndexBlock(names);
    return BuildItemPackage(spec).bytes;
}

std::vector<uint8_t> AnimationPack(const TemplateModel& m)
{
    AnimationPackSpec spec;
    spec.packName = m.name;
    for (size_t i = 0; i < kMotionKeys.size(); ++i) {
        spec.motionNames.push_back(MotionName(m, kMotionKeys[i]));
        // Its own id, and itself as its follow-up: every motion loops.
        std::vector<uint8_t> row(kMotionRowBytes, 0);
        row[0] = row[2] = static_cast<uint8_t>(i);
        if (kClipStride[i] != 0.0f)
            row[kRootMotionKindAt] = kRootGoesOn;
        spec.rows.push_back(row);
        spec.motionBlocks.push_back(
            BuildMotionBlock(BuildClipDescriptor(kMotionKeys[i], 0, kMotionFrames, 0), nullptr, nullptr));
    }
    return BuildAnimationPack(spec).bytes;
}

// A list for every motion; the cloth of a wearer settles when she stands.
std::string AnimationScript(const TemplateModel& m)
{
    std::string text = "<AnimationScript version=\"1.0\">";
    for (const char* key : kMotionKeys) {
        const std::string name = MotionName(m, key);
        text += "<Animation Name=\"" + name + "\"><AnimationInfo Target=\"" + name + "\"/>";
        if (m.wearsCloth && std::string(key) == "STAND")
            text += "<ClothReset/>";
        text += "</Animation>";
    }
    return text + "</AnimationScript>";
}

// The skirt and the hair, dry and wet: the wet sets hang heavier.
std::vector<uint8_t> ClothParameters()
{
    std::vector<ClothParameterSetSpec> sets;
    const char* const names[] = {"skirt", "skirt_wet", "hair", "hair_wet"};
    for (int n = 0; n < 4; ++n) {
        const float base = (n % 2 == 0) ? 1.0f : 2.0f;
        sets.push_back(ClothParameterSetSpec{names[n], {CountingClothRecord(base, static_cast<uint8_t>(n))}});
    }
    return BuildClothParameterFile(sets);
}

void PutInt16(std::vector<uint8_t>& record, size_t at, int16_t value)
{
    record[at] = static_cast<uint8_t>(value);
    record[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

std::vector<uint8_t> CharacterParameters()
{
    CharacterParamSpec spec;
    for (const TemplateParameters& p : kParameters) {
        std::vector<uint8_t> record(112, 0);
        PutInt16(record, kHitPointsAt, p.hitPoints);
        PutInt16(record, kSpiritAt, p.spirit);
        spec.names.emplace_back(p.typeName, static_cast<uint32_t>(spec.records.size()));
        spec.records.push_back(record);
    }
    return BuildCharacterParamFile(spec);
}

}  // namespace

void TemplateContent::WriteCharacters()
{
    for (const TemplateModel& m : kModels) {
        const std::string folder = CharacterFile(m.name);
        Write(folder + ".gmpk", ModelPackage(m));
        Write(folder + ".anmpk", AnimationPack(m));
        Write(folder + ".anmscr", AnimationScript(m));
        if (m.wearsCloth)
            Write(folder + ".cltpk", ClothParameters());
    }
    const std::vector<uint8_t> motions = MotionPackage();
    for (const char* folder : kMotionFolders)
        Write(CharacterFile(folder) + ".gapk", motions);
    Write("boot/character_common.dat", CharacterParameters());
}

}  // namespace testsupport
