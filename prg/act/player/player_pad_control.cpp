// The start-up leaf and the debug pad control of the player's behaviour.
#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_context.h"
#include "act/player/player_names.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// Game actions of the debug pad control.
constexpr int32_t kActionMacroShift = 7;   // held: the buttons below pick macros
constexpr int32_t kActionMacroSetA = 15;   // held with the shift: the first macro set
constexpr int32_t kActionMacroSetB = 16;   // held with the shift: the second macro set
constexpr int32_t kActionPickA = 12;
constexpr int32_t kActionPickB = 11;
constexpr int32_t kActionPickC = 9;
constexpr int32_t kActionPickD = 10;
constexpr int32_t kActionStand = 14;
constexpr int32_t kActionCrawl = 16;
constexpr int32_t kActionFaceUp = 15;
constexpr int32_t kActionDown = 13;

// A pressed action and the list position it picks.
struct PadPick {
    int32_t action;
    int32_t value;
};

// Macro positions in PlayerMacroNames, first pressed wins.
constexpr PadPick kMacroSetA[] = {{kActionPickA, 85}, {kActionPickB, 86}, {kActionPickC, 87}, {kActionPickD, 88}};
constexpr PadPick kMacroSetB[] = {{kActionPickA, 89}, {kActionPickB, 57}, {kActionPickC, 58}};
// Acts, first pressed wins.
constexpr PadPick kActPicks[] = {{kActionStand, PlayerAct::STAND},
                                 {kActionCrawl, PlayerAct::CRAWL},
                                 {kActionFaceUp, PlayerAct::FACE_UP},
                                 {kActionDown, PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID}};

template <size_t N>
bool FirstPressed(const PadPick (&picks)[N], int32_t* value)
{
    for (const PadPick& pick : picks) {
        if (IsPadActionPressed(pick.action)) {
            *value = pick.value;
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(Act::Keys::NextAct) = PlayerAct::STAND;
    return Act::kBehaviorFailure;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    if (IsPadActionHeld(kActionMacroShift)) {
        int32_t macro = -1;
        bool picked = false;
        if (IsPadActionHeld(kActionMacroSetA))
            picked = FirstPressed(kMacroSetA, &macro);
        else if (IsPadActionHeld(kActionMacroSetB))
            picked = FirstPressed(kMacroSetB, &macro);
        if (picked)
            blackboard.GetInt(Act::Keys::MacroIndex) = macro;
        return Act::kBehaviorFailure;
    }
    int32_t& act = blackboard.GetInt(Act::Keys::NextAct);
    int32_t chosen = act;
    FirstPressed(kActPicks, &chosen);
    act = chosen;
    blackboard.GetFloat(Act::Keys::ActTimer) = 0.0f;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
