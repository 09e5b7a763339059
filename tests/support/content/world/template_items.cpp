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
// equipment whose script ends ends with it) and, each step, reads the clock,
// the ground below it and the distance to its target, and tells from them
// whether the target is near, in which band of distance it stands and how
// the knife's shade follows; every half second it counts a beat and shows
// its glint (a debug sphere of the glint's colour, which nothing draws).
// Drawn, it also weighs its glint, finds its brightest part, makes its blue
// full, lengthens its grip's reach and works out its heft, turns and poise.
// Put away ("UNEQUIP"), the effect is finished and the script ends.
constexpr float kKnifeFadeSeconds = 0.25f;
constexpr float kKnifeBeatSeconds = 0.5f;
// The target is near within this distance; the bands are this long.
constexpr float kKnifeNearDistance = 300.0f;
constexpr float kKnifeBandLength = 100.0f;
// The glint's colour, red, green and blue; a component above the bright
// level names the glint's brightest part.
constexpr uint32_t kKnifeGlintParts = 3;
constexpr uint32_t kKnifeGlint[kKnifeGlintParts] = {40, 160, 255};
constexpr uint32_t kKnifeBluePart = 2;
constexpr uint32_t kKnifeBrightLevel = 100;
// The band's flag bits: the low three bits of the band and the "seen"
// bit, the lowest bit then flipped.
constexpr uint32_t kKnifeBandMask = 7;
constexpr uint32_t kKnifeSeenBit = 8;
constexpr uint32_t kKnifeToggleBit = 1;
// The shade: full at the knife, one step less a band.
constexpr float kKnifeFullShade = 10.0f;
// The grip: the hand's joint and the reach of the blade beyond it, which
// the script lengthens as the knife is drawn.
constexpr uint32_t kKnifeGripJoint = 21;
constexpr float kKnifeGripReach = 40.0f;
constexpr float kKnifeDrawnReach = 45.0f;
constexpr uint16_t kKnifeReachMember = 1;
// The blade's parts (its heft is the glint's weight over them) and its
// turns: (heft - the offset) modulo the turn count, steady unless turn 3.
constexpr uint32_t kKnifeBladeParts = 3;
constexpr uint32_t kKnifeTurnOffset = 5;
constexpr uint32_t kKnifeTurnCount = 7;
constexpr uint32_t kKnifeUnsteadyTurn = 3;
// The poise of a steady knife and of an unsteady one.
constexpr float kKnifeSteadyPoise = 1.0f;
constexpr float kKnifeUnsteadyPoise = 0.5f;
// Full blue.
constexpr uint32_t kKnifeFullBlue = 255;
// Script cell types the knife's globals use beyond the item program's own:
// a structure (its member cells after it) and a reference (an address, the
// cell index in its high half).
constexpr uint16_t kKnifeStructureCell = 9;
constexpr uint16_t kKnifeReferenceCell = 15;
constexpr uint32_t KnifeReferenceTo(uint16_t cell)
{
    return uint32_t{cell} << 16;
}

// turns(heft) = (heft - offset) mod turn count, the heft in a scope.
uint16_t KnifeTurnsFunction(MuddWriter& w)
{
    const uint16_t function = w.BeginFunction("knife_turns");
    w.Enter({{0, kItemCellInteger}}).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    w.Scoped(kOpLoadScoped, 1, 0).Op32(kOpPushInt, kKnifeTurnOffset).Op(kOpSub);
    w.Op32(kOpPushInt, kKnifeTurnCount).Op(kOpMod).Op(kOpReturnUnwind);
    return function;
}

// shade(band) = full shade - band, as a float, the band in a scope of its own.
uint16_t KnifeShadeFunction(MuddWriter& w)
{
    const uint16_t function = w.BeginFunction("knife_shade");
    w.Enter({{0, kItemCellInteger}}).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    w.PushFloat(kKnifeFullShade).Scoped(kOpLoadScoped, 1, 0).Op(kOpItof).Op(kOpNeg).Op(kOpAdd).Op(kOpReturnUnwind);
    return function;
}

std::vector<uint8_t> KnifeScript()
{
    ItemScriptProgram program;
    MuddWriter& w = program.writer;
    for (const char* name : {"clock", "ground", "distance", "shade", "life", "grip_reach", "poise"})
        program.Global(name, kItemCellFloat);
    for (const char* name : {"found", "near", "alert", "far", "steady"})
        program.Global(name, kItemCellBoolean);
    for (const char* name : {"band", "rounded", "reach", "flags", "beats", "weight", "brightest", "red", "blue",
                             "heft", "turns", "parts_to_bright"})
        program.Global(name, kItemCellInteger);
    // The glint: an array cell (its count) and its three elements after it.
    const uint16_t glint = program.Global("glint", kItemCellArray, kKnifeGlintParts);
    for (uint32_t component : kKnifeGlint)
        w.Cell(MuddCell{component, kItemCellInteger});
    // The grip: a structure of two members, the joint and the reach.
    const uint16_t grip = program.Global("grip", kKnifeStructureCell, 2);
    w.Cell(MuddCell{kKnifeGripJoint, kItemCellInteger});
    w.Cell(MuddCell{ItemScriptFloatBits(kKnifeGripReach), kItemCellFloat});
    const auto cell = [&program](const char* name) { return program.GlobalCell(name); };
    // The glint and the beat counter as the script reaches them: through
    // references.
    const uint16_t held = program.Global("held_glint", kKnifeReferenceCell, KnifeReferenceTo(glint));
    const uint16_t counter = program.Global("beat_counter", kKnifeReferenceCell, KnifeReferenceTo(cell("beats")));
    const uint16_t shade = KnifeShadeFunction(w);
    const uint16_t turns = KnifeTurnsFunction(w);
    const uint16_t effect = w.String(kKnifeScriptEffect);
    const auto pushEffect = [effect](MuddWriter& m) { m.Op(kOpPushString, effect); };
    const auto pushTrue = [](MuddWriter& m) { m.Op(kOpPushTrue); };
    const auto pushFalse = [](MuddWriter& m) { m.Op(kOpPushFalse); };

    program.Begin("EQUIP::initialize")
        .Call("set_fadein", Floats({kKnifeFadeSeconds}))
        .Call("effect_request", pushEffect);
    // No turn of its own: the hand turns it.
    w.Op(kOpMark).Op(kOpMark).Words(kOpPushFloats, {0, 0, 0}).Op(kOpCallNative, program.Native("set_rotation"));
    w.Op(kOpAssign, 0);
    // Not alert until a step has looked.
    w.Op(kOpMark).Op(kOpPushFalse).Op(kOpPushAddr, cell("alert")).Op(kOpAssign1);
    // weight = the sum of the glint's components, counted in a scope.
    const MuddLabel sumDone = w.NewLabel();
    const MuddLabel sumNext = w.NewLabel();
    w.Op(kOpMark).Op(kOpPush0).Op(kOpPushAddr, cell("weight")).Op(kOpAssign1);
    w.Enter({{0, kItemCellInteger}}).Jump(kOpLoop, sumDone);
    w.Bind(sumNext).Scoped(kOpLoadScoped, 1, 0).Op32(kOpPushInt, kKnifeGlintParts).Op(kOpLt);
    w.Jump(kOpLoopTest, sumDone);
    w.Op(kOpMark).Op(kOpLoad, cell("weight")).Op(kOpPushAddr, glint).Scoped(kOpLoadScoped, 1, 0).Op(kOpLoadElement);
    w.Op(kOpAdd).Op(kOpPushAddr, cell("weight")).Op(kOpAssign1);
    w.Op(kOpMark).Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpAdd).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    w.Jump(kOpJumpBack, sumNext).Bind(sumDone).Op(kOpLeave);
    // brightest = the first component above the bright level, each looked
    // at in a scope that the loop's break leaves.
    const MuddLabel brightDone = w.NewLabel();
    const MuddLabel brightNext = w.NewLabel();
    const MuddLabel notBright = w.NewLabel();
    w.Op(kOpMark).Op(kOpPush0).Op(kOpPushAddr, cell("brightest")).Op(kOpAssign1);
    w.Jump(kOpLoop, brightDone).Bind(brightNext).Enter({{0, kItemCellInteger}});
    w.Op(kOpMark).Op(kOpPushAddr, glint).Op(kOpLoad, cell("brightest")).Op(kOpLoadElement);
    w.Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    w.Scoped(kOpLoadScoped, 1, 0).Op32(kOpPushInt, kKnifeBrightLevel).Op(kOpGt).Jump(kOpJumpFalse, notBright);
    w.Op(kOpBreakUnwind);
    w.Bind(notBright).Op(kOpLeave);
    w.Op(kOpMark).Op(kOpLoad, cell("brightest")).Op(kOpPush1).Op(kOpAdd).Op(kOpPushAddr, cell("brightest"));
    w.Op(kOpAssign1).Jump(kOpJumpBack, brightNext).Bind(brightDone);
    // parts_to_bright: the glint's parts before the brightest, counted in a
    // loop that breaks there.
    const MuddLabel partsDone = w.NewLabel();
    const MuddLabel partsNext = w.NewLabel();
    const MuddLabel morePart = w.NewLabel();
    w.Op(kOpMark).Op(kOpPush0).Op(kOpPushAddr, cell("parts_to_bright")).Op(kOpAssign1);
    w.Jump(kOpLoop, partsDone).Bind(partsNext);
    w.Op(kOpLoad, cell("parts_to_bright")).Op(kOpLoad, cell("brightest")).Op(kOpGe).Jump(kOpJumpFalse, morePart);
    w.Op(kOpBreak);
    w.Bind(morePart).Op(kOpMark).Op(kOpLoad, cell("parts_to_bright")).Op(kOpPush1).Op(kOpAdd);
    w.Op(kOpPushAddr, cell("parts_to_bright")).Op(kOpAssign1).Jump(kOpJumpBack, partsNext).Bind(partsDone);
    // The glint through its reference: red read; then, through a scoped
    // reference, blue made full and read back.
    w.Op(kOpMark).Op(kOpLoadFollow, held).Op(kOpPush0).Op(kOpLoadElement).Op(kOpPushAddr, cell("red")).Op(kOpAssign1);
    w.Enter({{KnifeReferenceTo(glint), kKnifeReferenceCell}});
    w.Op(kOpMark).Op32(kOpPushInt, kKnifeFullBlue).Scoped(kOpPushAddrScopedFollow, 1, 0);
    w.Op32(kOpPushInt, kKnifeBluePart).Op(kOpPushAddrElement).Op(kOpAssign1);
    w.Op(kOpMark).Scoped(kOpLoadScopedFollow, 1, 0).Op32(kOpPushInt, kKnifeBluePart).Op(kOpLoadElement);
    w.Op(kOpPushAddr, cell("blue")).Op(kOpAssign1).Op(kOpLeave);
    // The grip's reach lengthened as the knife is drawn, then read.
    w.Op(kOpMark).PushFloat(kKnifeDrawnReach).Op(kOpPushAddr, grip).Op(kOpPushAddrMember, kKnifeReachMember);
    w.Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpPushAddr, grip).Op(kOpLoadMember, kKnifeReachMember);
    w.Op(kOpPushAddr, cell("grip_reach")).Op(kOpAssign1);
    // heft = weight x blade parts, the two held in slots (the parts in a
    // scope of their own).
    w.Op(kOpReserveSlots, 2).OpPair(kOpLoadSlot, cell("weight"), 0);
    w.Enter({{kKnifeBladeParts, kItemCellInteger}}).LoadScopedSlot(1, 0, 1).Op(kOpLeave);
    w.Op(kOpMark).Op(kOpPushSlot, 0).Op(kOpPushSlot, 1).Op(kOpMul).Op(kOpPushAddr, cell("heft")).Op(kOpAssign1);
    // turns = knife_turns(heft); steady = 0 <= turns <= turn count - 1 and
    // turns is not the unsteady one; the poise follows.
    w.Op(kOpMark).Op(kOpMark).Op(kOpLoad, cell("heft")).Op(kOpCallScript, turns);
    w.Op(kOpPushAddr, cell("turns")).Op(kOpAssign1);
    const MuddLabel steadyDone = w.NewLabel();
    w.Op(kOpMark).Op(kOpLoad, cell("turns")).Op(kOpPush0).Op(kOpGe).Jump(kOpAndJump, steadyDone);
    w.Op(kOpLoad, cell("turns")).Op32(kOpPushInt, kKnifeTurnCount - 1).Op(kOpLe).Jump(kOpAndJump, steadyDone);
    w.Op(kOpLoad, cell("turns")).Op32(kOpPushInt, kKnifeUnsteadyTurn).Op(kOpNe);
    w.Bind(steadyDone).Op(kOpPushAddr, cell("steady")).Op(kOpAssign1);
    const MuddLabel unsteady = w.NewLabel();
    const MuddLabel poised = w.NewLabel();
    w.Op(kOpLoad, cell("steady")).Jump(kOpJumpFalse, unsteady);
    w.Op(kOpMark).PushFloat(kKnifeSteadyPoise).Op(kOpPushAddr, cell("poise")).Op(kOpAssign1).Jump(kOpJump, poised);
    w.Bind(unsteady).Op(kOpMark).PushFloat(kKnifeUnsteadyPoise).Op(kOpPushAddr, cell("poise")).Op(kOpAssign1);
    w.Bind(poised);
    // The first glint as the knife is drawn.
    w.Op(kOpMark).Op(kOpMark).Words(kOpPushInts, {kKnifeGlint[0], kKnifeGlint[1], kKnifeFullBlue});
    w.Op(kOpCallNative, program.Native("display_debug_sphere")).Op(kOpAssign, 0);
    program.Return();

    program.Begin("EQUIP::update")
        .Store("current_time", {"clock"})
        .Store("get_ground_height", {"ground", "found"})
        .Store("get_target_distance", {"distance"});
    // The life left, through a slot that keeps the native for a second call.
    w.Op(kOpReserveSlots, 1);
    w.Op(kOpMark).Op(kOpMark).OpPair(kOpCallNativeSlot, program.Native("get_life_time"), 0);
    w.Op(kOpPushAddr, cell("life")).Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpMark).Op(kOpCallSlot, 0).Op(kOpPushAddr, cell("life")).Op(kOpAssign1);
    // near = found and distance < near distance; far = not near.
    const MuddLabel nearDone = w.NewLabel();
    w.Op(kOpMark).Op(kOpLoad, cell("found")).Jump(kOpAndJump, nearDone);
    w.Op(kOpLoad, cell("distance")).PushFloat(kKnifeNearDistance).Op(kOpLt);
    w.Bind(nearDone).Op(kOpPushAddr, cell("near")).Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpLoad, cell("near")).Op(kOpNot).Op(kOpPushAddr, cell("far")).Op(kOpAssign1);
    // band = floor(distance / band length); rounded and reach its nearest
    // and upper whole numbers.
    w.Op(kOpMark).Op(kOpLoad, cell("distance")).PushFloat(kKnifeBandLength).Op(kOpDiv).Op(kOpFloor);
    w.Op(kOpPushAddr, cell("band")).Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpLoad, cell("distance")).Op(kOpRound).Op(kOpPushAddr, cell("rounded")).Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpLoad, cell("distance")).Op(kOpCeil).Op(kOpPushAddr, cell("reach")).Op(kOpAssign1);
    // alert = near or in the first band.
    const MuddLabel alertDone = w.NewLabel();
    w.Op(kOpMark).Op(kOpLoad, cell("near")).Jump(kOpOrJump, alertDone);
    w.Op(kOpLoad, cell("band")).Op(kOpPush0).Op(kOpEq);
    w.Bind(alertDone).Op(kOpPushAddr, cell("alert")).Op(kOpAssign1);
    // flags = ((band and mask) or seen) xor toggle.
    w.Op(kOpMark).Op(kOpLoad, cell("band")).Op32(kOpPushInt, kKnifeBandMask).Op(kOpBitAnd);
    w.Op32(kOpPushInt, kKnifeSeenBit).Op(kOpBitOr).Op32(kOpPushInt, kKnifeToggleBit).Op(kOpBitXor);
    w.Op(kOpPushAddr, cell("flags")).Op(kOpAssign1);
    // shade = knife_shade(band), called by its cell.
    w.Op(kOpMark).Op(kOpMark).Op(kOpLoad, cell("band")).Op(kOpCall, shade);
    w.Op(kOpPushAddr, cell("shade")).Op(kOpAssign1);
    // Each beat: one more, and the glint shown, its components spread as
    // the sphere's three arguments.
    const MuddLabel noBeat = w.NewLabel();
    w.Op(kOpMark).PushFloat(kKnifeBeatSeconds).Op(kOpCallNative, program.Native("at_every_time"));
    w.Jump(kOpJumpFalse, noBeat);
    w.Op(kOpMark).Op(kOpLoadFollow, counter).Op(kOpPush1).Op(kOpAdd).Op(kOpPushAddrFollow, counter).Op(kOpAssign1);
    w.Op(kOpMark).Op(kOpMark).Op(kOpPushAddr, glint).Op(kOpSpread);
    w.Op(kOpCallNative, program.Native("display_debug_sphere")).Op(kOpAssign, 0);
    w.Bind(noBeat);
    program.Return(pushTrue);

    program.Begin("UNEQUIP::initialize")
        .Call("set_fadeout", Floats({kKnifeFadeSeconds}))
        .Call("effect_finish", pushEffect)
        .Return();
    program.Begin("UNEQUIP::update").Return(pushFalse);
    return program.Build();
}

}  // namespace

std::vector<uint8_t> template_files::KnifeScriptFile()
{
    return KnifeScript();
}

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
    Write(kKnifeScript, KnifeScriptFile());
    // The common texture list, each entry a colour of its own.
    Write(kCommonTextures, tm::TextureListFile({0xF0E0B0, 0x6080C0, 0x80A0D0, 0xA0C0E0, 0xB0F0D0}));
    for (const char* path :
         {kCommonEffects, kStageEffects, kGhostEffects, kKillerEffects, kHakamoriEffects, kTorikoEffects, kOuse2Effects,
          kOuseEffects})
        Write(path, EffectPackageFile(EffectNamesOf(path)));
}

}  // namespace testsupport
