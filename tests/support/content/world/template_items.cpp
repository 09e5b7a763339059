// Items and effects of the template game: the item data block, the models
// of the camera, the flash light, the film and KILLER's knife (box meshes
// with a texture set each), the scripts of the ghost's hair and of the
// knife, and the effect packages of the common set, the stage and the
// ghost.
#include "support/content/world/template_items.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/characters/template_models.h"
#include "support/effect/effect_data_writer.h"
#include "support/item/item_kind_data_writer.h"
#include "support/item/item_script_program.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"

namespace testsupport {
namespace {

using namespace template_files;

// The kinds the mission uses, with the hit values the ghost's hair strikes
// with (the only one of them that hits).
constexpr uint32_t kHairHitFlags = 0x10;
constexpr int32_t kHairDamage = 20;
constexpr float kHairPush = 0.3f;
const char* const kQuietKinds[] = {"VOZI_CAMERA", "PUT_FILM", "PUT_CAMERA_A"};

// The hair flies at the target at this speed, falling a little.
constexpr float kHairSpeed = 6.0f;
constexpr float kHairGravity = 0.05f;
// Name slots of an effect package's name index, per name (and one more).
constexpr size_t kEffectNameSlotsPerName = 2;

// The hair's script: thrown at the target, it flies until its item is
// taken back.
std::vector<uint8_t> HairScript()
{
    ItemScriptProgram program;
    program.Begin("SHOOT::initialize")
        .Call("set_gravity", Floats({kHairGravity}))
        .Call("set_speed", Floats({kHairSpeed}))
        .Return();
    program.Begin("SHOOT::update").Return();
    return program.Build();
}

// The knife's script: taken in hand ("EQUIP"), the knife fades in and
// carries a script effect; its update keeps the script running (an
// equipment whose script ends ends with it) and reads the clock and the
// ground below it each step. Put away ("UNEQUIP"), the effect is finished
// and the script ends.
constexpr float kKnifeFadeSeconds = 0.25f;
std::vector<uint8_t> KnifeScript()
{
    ItemScriptProgram program;
    program.Global("clock", kItemCellFloat);
    program.Global("ground", kItemCellFloat);
    program.Global("found", kItemCellBoolean);
    const uint16_t effect = program.writer.String(kKnifeScriptEffect);
    const auto pushEffect = [effect](MuddWriter& w) { w.Op(kOpPushString, effect); };
    const auto pushTrue = [](MuddWriter& w) { w.Op(kOpPushTrue); };
    const auto pushFalse = [](MuddWriter& w) { w.Op(kOpPushFalse); };
    program.Begin("EQUIP::initialize")
        .Call("set_fadein", Floats({kKnifeFadeSeconds}))
        .Call("effect_request", pushEffect)
        .Return();
    program.Begin("EQUIP::update")
        .Store("current_time", {"clock"})
        .Store("get_ground_height", {"ground", "found"})
        .Return(pushTrue);
    program.Begin("UNEQUIP::initialize")
        .Call("set_fadeout", Floats({kKnifeFadeSeconds}))
        .Call("effect_finish", pushEffect)
        .Return();
    program.Begin("UNEQUIP::update").Return(pushFalse);
    return program.Build();
}

}  // namespace

// A package of one effect a name (no textures; the effect model when an
// effect of it draws meshes): each effect one instance of one emitter set (a
// generator, a spawner and a sprite emitter, with the features
// EffectSetBlockOf gives the effect), so that a kind that makes it has
// particles to draw. A one-shot effect's instance ends after its time; the
// others run until stopped.
std::vector<uint8_t> template_files::EffectPackageFile(const std::vector<std::string>& names)
{
    ItemPackageSpec spec;
    spec.items = {{}, {}};  // model and texture entries absent
    for (const std::string& name : names)
        if (EffectSetDrawsMeshes(name))
            spec.items[0] = TemplateEffectModel();
    NameIndexWriter index("fx", static_cast<uint32_t>(names.size() * kEffectNameSlotsPerName + 1), false);
    for (const std::string& name : names) {
        EffectFileSpec file;
        file.instances.resize(1);
        if (PlaysOnce(name))
            file.instances[0].timing.duration = kOneShotEffectSeconds;
        file.instances[0].objects.resize(1);
        file.instances[0].objects[0].block = EffectSetBlockOf(name);
        spec.items.push_back(BuildEffectFile(file));
        index.Add(name, "");
    }
    spec.nameIndex = index.Build();
    return BuildItemPackage(spec).bytes;
}

void TemplateContent::WriteItemsAndEffects()
{
    std::vector<ItemKindRecordSpec> kinds;
    for (const char* kind : kQuietKinds)
        kinds.push_back(ItemKindRecordSpec{kind, 0, 0, 0.0f});
    kinds.push_back(ItemKindRecordSpec{"KAGOME_HAIR", kHairHitFlags, kHairDamage, kHairPush});
    Write(kItemKindData, BuildItemKindData(kinds));
    namespace tm = template_models;
    Write(kCameraModel,
          tm::PropModelPackage({"I_CAM_A", {0, {0, 0, 0}, {6, 4, 3}}, {{1, {0, 0, 4}, {2, 2, 2}}}, 0x303030, {0, 0, 4}}));
    // The flash light: a handle, its head on the lamp joint.
    Write(kFlashLightModel, tm::PropModelPackage({"I_LIT_A", {0, {0, 0, 0}, {1.5f, 1.5f, 5}},
                                                  {{1, {0, 0, 5}, {2, 2, 1}}}, 0xC0C0C0, {0, 0, 5}}));
    Write(kFilmModel, tm::PropModelPackage({"I_FIL_A", {0, {0, 0, 0}, {2, 2, 1}}, {}, 0xD0A020, {0, 0, 0}}));
    Write(kHairScript, HairScript());
    // KILLER's knife: a blade on its handle.
    Write(kKnifeModel, tm::PropModelPackage({"I_KNF_A", {0, {0, 0, 0}, {1, 1, 3}}, {{1, {0, 0, 4}, {0.5f, 1, 4}}},
                                             0x909098, {0, 0, 4}}));
    Write(kKnifeScript, KnifeScript());
    // The common texture list, each entry a colour of its own.
    Write(kCommonTextures, tm::TextureListFile({0xF0E0B0, 0x6080C0, 0x80A0D0, 0xA0C0E0, 0xB0F0D0}));
    for (const char* path : {kCommonEffects, kStageEffects, kGhostEffects, kKillerEffects})
        Write(path, EffectPackageFile(EffectNamesOf(path)));
}

}  // namespace testsupport
