// PAD_CONTROL: pad 0 drives a group F ghost while pad control is on. The
// first held direction action (9, 10, 11, 12) picks the table's row, the
// first held action of the kind's modifier order its column (none: the
// first column); with no direction held the ghost stands. Every act is
// written with timer 0, so the pad decides again in the next step.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::GroupF {
namespace {

// The direction actions, one row each.
constexpr int32_t kDirectionActions[] = {9, 10, 11, 12};
constexpr int32_t kDirectionCount = static_cast<int32_t>(std::size(kDirectionActions));
// At most five modifiers; a column more for none.
constexpr int32_t kMaxModifiers = 5;
// A cell without a placement.
constexpr float kNoPlacement = -1.0f;

struct PadCell {
    int32_t act;
    int32_t mode = kKeepMode;
    int32_t macro = -1;  // -1: none requested
    float distance = kNoPlacement;
    float angle = 0.0f;
};

struct PadTable {
    int32_t modifiers[kMaxModifiers];
    int32_t modifierCount;
    // [direction][0 none, 1 + modifier position]
    PadCell cells[kDirectionCount][kMaxModifiers + 1];
};

constexpr PadCell M(int32_t act, int32_t mode) { return PadCell{act, mode}; }
constexpr PadCell Q(int32_t act, int32_t macro) { return PadCell{act, kKeepMode, macro}; }
constexpr PadCell W(int32_t act, float distance, float angle) { return PadCell{act, kKeepMode, -1, distance, angle}; }

// clang-format off
constexpr PadTable MakeHakomeK()
{
    using namespace HakomeKAct;
    return PadTable{{16, 14, 15, 8, 6}, 5, {
        {{MOVE_TO_TARGET}, {FLYING_ATTACK}, M(STAND, HakomeKMode::FLYING), {STAND}, {DEAD_REACTION_DROPDOWN}, {MOVE_UP}},
        {{MOVE_BACK}, {FLYING_ATTACK_BACK}, M(STAND, HakomeKMode::CRAWL), {DAMAGE_REACTION_CRAWL}, {INBOX}, {MOVE_DOWN}},
        {{MOVE_LEFT}, {FLYING_DOWN_GRAPPLE}, M(STAND, HakomeKMode::FLYING), {TURN_LEFT}, {DEAD_REACTION_CRAWL}, {WARP_RANDOM}},
        {{MOVE_RIGHT}, {FLYING_GRAPPLE}, {STAND}, {TURN_RIGHT}, Q(STAND, HakomeKMacro::HAKOME_M08A_BOXOUT), {STAND}},
    }};
}

constexpr PadTable MakeHakomeG()
{
    using namespace HakomeGAct;
    return PadTable{{16, 14, 15, 8, 6}, 5, {
        {{MOVE_TO_TARGET}, {FLYING_ATTACK}, M(STAND, HakomeGMode::FLYING), {ANGUISH}, {DEAD_REACTION_DROPDOWN}, {MOVE_UP}},
        {{MOVE_BACK}, {FLYING_ATTACK_BACK}, M(STAND, HakomeGMode::CRAWL), {DAMAGE_REACTION_DROPDOWN}, M(EVENT_BOX_APPEAR, HakomeGMode::FLYING), {MOVE_DOWN}},
        {{MOVE_LEFT}, {FLYING_DOWN_GRAPPLE}, M(STAND, HakomeGMode::GROUND), {TURN_LEFT}, {DEAD_REACTION_GROUND}, {STAND}},
        {{MOVE_RIGHT}, M(STAND_GRAPPLE, HakomeGMode::GROUND), {CRAWL_GRAPPLE}, {TURN_RIGHT}, {STAND}, {STAND}},
    }};
}

constexpr PadTable MakeKubitsuriK()
{
    using namespace KubitsuriKAct;
    return PadTable{{15, 8, 6, 16}, 4, {
        {{GROUND_MOVE_TO_TARGET}, {HANGED_MOVE_TO_TARGET}, {GROUND_DEAD_REACTION}, {HANGED_DOWN_GRAPPLE}, {HANGED_HURL_ATTACK}},
        {{GROUND_MOVE_BACK}, {FACE_TO_TARGET}, {GROUND_DAMAGE_REACTION}, W(GROUND_MOVE_WARP, 500.0f, -180.0f), Q(STAND, KubitsuriKMacro::KUBITSURI_K_JIDOU_M03A_JYUKA_KUBITREE_TURN)},
        {{TURN_LEFT}, Q(STAND, KubitsuriKMacro::KUBITSURI_K_HANGED_UP_GRAPPLE), {HANGED_DEAD_REACTION_1}, W(WARP_RANDOM, 500.0f, -180.0f), {HANGED_MOVE_SLIDE_FORWARD}},
        {{TURN_RIGHT}, {HANGED_MOVE_WARP_LEFT}, {HANGED_DAMAGE_REACTION}, {HANGED_CLOSE_TO_TARGET_WARP}, {HANG_UP_GRAPPLE_WARP}},
    }};
}

constexpr PadTable MakeKubitsuriG()
{
    using namespace KubitsuriGAct;
    return PadTable{{15, 8, 6, 16}, 4, {
        {{GROUND_MOVE_TO_TARGET}, {WARP_DROP_FAKE}, {GROUND_DEAD_REACTION}, Q(STAND, KubitsuriGMacro::KUBITSURI_G_CHOKING_GRAPPLE), {GROUND_ATTACK}},
        {{GROUND_MOVE_BACK}, {GROUND_MOVE_WARP}, {GROUND_DAMAGE_REACTION}, Q(STAND, KubitsuriGMacro::KUBITSURI_G_CHOKING_GRAPPLE), {GROUND_DROP_ATTACK}},
        {{TURN_LEFT}, {HANGED_DASH_ATTACK_IMMEDIATE}, {HANGED_DEAD_REACTION}, {LOOK_AROUND_A}, {CHOKING_GRAPPLE}},
        {{TURN_RIGHT}, {HANGED_DASH_ATTACK}, {HANGED_DAMAGE_REACTION}, {LOOK_AROUND_B}, {GROUND_DOWN_GRAPPLE}},
    }};
}

constexpr PadTable MakeTobioriK()
{
    using namespace TobioriKAct;
    return PadTable{{16, 15, 8, 6}, 4, {
        {{MOVE_AWAY}, {STAND_GRAPPLE_FRONT}, {STAND}, {STAND}, {STAND}},
        {{STAND}, {DOWN_GRAPPLE}, W(WARP_RANDOM, 50.0f, -45.0f), {DAMAGE_REACTION_FRONT}, {STAND}},
        {{STAND}, {STAND}, {CROUCH}, {STAND}, {STAND}},
        {{STAND}, {STAND_GRAPPLE_BACK}, Q(STAND, TobioriKMacro::TOBIORI_K_JIDOU_M03A_OIRAN_GAKE_STAND), {STAND}, {STAND}},
    }};
}

constexpr PadTable MakeTobioriG()
{
    using namespace TobioriGAct;
    return PadTable{{16, 15, 8, 6}, 4, {
        {{TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL}, {STAND}, {STAND}, {STAND}, {STAND}},
        {{STAND}, {DOWN_GRAPPLE}, {STAND}, {DAMAGE_REACTION_FRONT}, {STAND}},
        {{TURN_LEFT}, {STAND}, {STAND}, {STAND}, {STAND}},
        {{TURN_RIGHT}, {STAND}, {STAND}, Q(STAND, TobioriGMacro::TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_STAND), Q(STAND, TobioriGMacro::TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_FALL)},
    }};
}

constexpr PadTable MakeJishouK()
{
    using namespace JishouKAct;
    return PadTable{{16, 15, 8, 6}, 4, {
        {{MOVE_TO_TARGET}, {ATTACK}, {DRAW_KNIFE}, {DEAD_REACTION}, {STAND}},
        {{MOVE_BACK}, {DASH_ATTACK}, W(WARP_RANDOM, 300.0f, -45.0f), {DAMAGE_REACTION}, {STAND}},
        {{FEINT_RIGHT}, {DASH_GRAPPLE}, {CROUCH}, {STAND}, {STAND}},
        {{TURN_RIGHT}, {SUICIDE_GRAPPLE}, {STAND}, {STAND}, {STAND}},
    }};
}

constexpr PadTable MakeJishouG()
{
    using namespace JishouGAct;
    return PadTable{{16, 15, 8, 6}, 4, {
        {{MOVE_TO_TARGET}, {STAND}, {SUICIDE}, {DEAD_REACTION}, Q(STAND, JishouGMacro::JISHOU_G_KINDAN)},
        {{MOVE_BACK}, {STAND}, W(WARP_RANDOM, 600.0f, -45.0f), {DAMAGE_REACTION}, {STAND}},
        {{FEINT_RIGHT}, {DASH_GRAPPLE}, {CROUCH}, {STAND}, {STAND}},
        {{TURN_RIGHT}, {DASH_ATTACK}, {LIVE_DASH_GRAPPLE}, {STAND}, {STAND}},
    }};
}

constexpr PadTable MakeYuukonK()
{
    using namespace YuukonKAct;
    return PadTable{{8, 6, 15}, 3, {
        {{MOVE_TO_TARGET}, {FRONT_ATTACK}, {FRONT_GRAPPLE}, {MOVE_TO_TARGET2}},
        {Q(STAND, YuukonKMacro::YUUKON_K_KINDAN), {BACK_ATTACK}, {BACK_GRAPPLE}, {MOVE_BACK2}},
        {{STAND}, M(STAND, YuukonKMode::FRONT), {STAND}, {STAND}},
        {{STAND}, M(STAND, YuukonKMode::BACK), {STAND}, {STAND}},
    }};
}
// clang-format on

// By kind (GroupFKind order).
constexpr PadTable kPadTables[kKindCount] = {
    MakeHakomeK(), MakeHakomeG(), MakeKubitsuriK(), MakeKubitsuriG(), MakeTobioriK(),
    MakeTobioriG(), MakeJishouK(), MakeJishouG(),   MakeYuukonK(),
};

}  // namespace

template <GroupFKind K>
int32_t PadControlLeaf<K>::Run(Act::Blackboard& blackboard)
{
    const PadTable& table = kPadTables[K];
    const int32_t direction = FirstHeldPadAction(kDirectionActions, kDirectionCount);
    if (direction == kDirectionCount) {
        SetAct(blackboard, RowOf(K).stand, 0.0f);
        return Act::kBehaviorSuccess;
    }
    const int32_t modifier = FirstHeldPadAction(table.modifiers, table.modifierCount);
    const PadCell& cell = table.cells[direction][modifier < table.modifierCount ? modifier + 1 : 0];
    if (cell.mode != kKeepMode)
        SetMode(blackboard, cell.mode);
    if (cell.macro >= 0)
        blackboard.GetInt(KeysF::RequestedMacro) = cell.macro;
    if (cell.distance != kNoPlacement) {
        blackboard.GetFloat(KeysF::ActAngle) = cell.angle;
        blackboard.GetFloat(KeysF::ActDistance) = cell.distance;
    }
    SetAct(blackboard, cell.act, 0.0f);
    return Act::kBehaviorSuccess;
}

template class PadControlLeaf<kHakomeK>;
template class PadControlLeaf<kHakomeG>;
template class PadControlLeaf<kKubitsuriK>;
template class PadControlLeaf<kKubitsuriG>;
template class PadControlLeaf<kTobioriK>;
template class PadControlLeaf<kTobioriG>;
template class PadControlLeaf<kJishouK>;
template class PadControlLeaf<kJishouG>;
template class PadControlLeaf<kYuukonK>;

}  // namespace CharacterAct::GroupF
