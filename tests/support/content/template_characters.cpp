// The characters of the template game: the player, the companion and two
// ghosts, each with its model package, motion package, animation pack and
// animation script in the folders the game's load-set rows name, the cloth
// parameter files of the two who wear cloth, and the character parameter
// file of the common data set.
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

struct TemplateCharacter {
    const char* typeName;      // the character type's name in the parameter file
    const char* model;         // folder and name of the model, pack and script
    const char* motionFolder;  // folder and name of the motion package
    bool wearsCloth;
    int16_t hitPoints;
    int16_t spirit;
};

constexpr TemplateCharacter kCharacters[] = {
    {"VOZI", "H_VOZ_A", "H_VOZ_A", true, 100, 100},
    {"DIZ_BUDDY", "H_DIZ_A", "H_DIZ_A_BUDDY", true, 100, 100},
    {"KAGOME", "G_KAG_A", "G_KAG_A", false, 200, 0},
    {"NURE_MIKO", "G_NRE_A", "G_NRE_A", false, 300, 0},
};

// Every character stands, walks and runs; motion 0 is what a character
// plays when it is set up.
constexpr std::array<const char*, 3> kMotionKeys = {"STAND", "WALK", "RUN"};
constexpr int kJointCount = 4;
constexpr int16_t kMotionFrames = 60;
constexpr float kClipSeconds = 2.0f;
// Bytes of a motion's parameter row.
constexpr size_t kMotionRowBytes = 36;
// Where the character record keeps its hit points and its spirit.
constexpr size_t kHitPointsAt = 0;
constexpr size_t kSpiritAt = 56;

std::string MotionName(const TemplateCharacter& c, const char* key)
{
    return std::string(c.model) + "_Act" + key;
}

std::string CharacterFile(const char* name)
{
    return std::string("character/") + name + "/" + name;
}

std::vector<uint8_t> ModelPackage(const TemplateCharacter& c)
{
    ModelPackageSpec spec;
    spec.names = {c.model};
    spec.entries = {ModelPackageEntrySpec{-2, 0, -1, -1}};
    spec.blobs = {JointModelFile(kJointCount)};
    return BuildModelPackage(spec).bytes;
}

// One clip a motion, named by its key, moving the root joint a little.
std::vector<uint8_t> MotionPackage()
{
    ItemPackageSpec spec;
    std::vector<std::string> names;
    for (size_t i = 0; i < kMotionKeys.size(); ++i) {
        G1ASpec clip;
        clip.duration = kClipSeconds;
        clip.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(static_cast<float>(i), kClipSeconds)}}}}};
        spec.items.push_back(BuildG1A(clip).bytes);
        names.push_back(kMotionKeys[i]);
    }
    spec.nameIndex = BuildNameIndexBlock(names);
    return BuildItemPackage(spec).bytes;
}

std::vector<uint8_t> AnimationPack(const TemplateCharacter& c)
{
    AnimationPackSpec spec;
    spec.packName = c.model;
    for (size_t i = 0; i < kMotionKeys.size(); ++i) {
        spec.motionNames.push_back(MotionName(c, kMotionKeys[i]));
        // Its own id, and itself as its follow-up: every motion loops.
        std::vector<uint8_t> row(kMotionRowBytes, 0);
        row[0] = row[2] = static_cast<uint8_t>(i);
        spec.rows.push_back(row);
        spec.motionBlocks.push_back(
            BuildMotionBlock(BuildClipDescriptor(kMotionKeys[i], 0, kMotionFrames, 0), nullptr, nullptr));
    }
    return BuildAnimationPack(spec).bytes;
}

// A list for every motion; the cloth of a wearer settles when she stands.
std::string AnimationScript(const TemplateCharacter& c)
{
    std::string text = "<AnimationScript version=\"1.0\">";
    for (const char* key : kMotionKeys) {
        const std::string name = MotionName(c, key);
        text += "<Animation Name=\"" + name + "\"><AnimationInfo Target=\"" + name + "\"/>";
        if (c.wearsCloth && std::string(key) == "STAND")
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
    for (const TemplateCharacter& c : kCharacters) {
        std::vector<uint8_t> record(112, 0);
        PutInt16(record, kHitPointsAt, c.hitPoints);
        PutInt16(record, kSpiritAt, c.spirit);
        spec.names.emplace_back(c.typeName, static_cast<uint32_t>(spec.records.size()));
        spec.records.push_back(record);
    }
    return BuildCharacterParamFile(spec);
}

}  // namespace

void TemplateContent::WriteCharacters()
{
    const std::vector<uint8_t> motions = MotionPackage();
    for (const TemplateCharacter& c : kCharacters) {
        const std::string folder = CharacterFile(c.model);
        Write(folder + ".gmpk", ModelPackage(c));
        Write(CharacterFile(c.motionFolder) + ".gapk", motions);
        Write(folder + ".anmpk", AnimationPack(c));
        Write(folder + ".anmscr", AnimationScript(c));
        if (c.wearsCloth)
            Write(folder + ".cltpk", ClothParameters());
    }
    Write("boot/character_common.dat", CharacterParameters());
}

}  // namespace testsupport
