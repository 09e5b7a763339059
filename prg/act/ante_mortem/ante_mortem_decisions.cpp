// The ante-mortem behaviour's macro translation and debug pad control.
#include "act/ante_mortem/ante_mortem_names.h"
#include "act/ante_mortem/ante_mortem_nodes.h"
#include "character/act/blackboard.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {
namespace {

using StoryActor::kNoTimeLimit;

// How long the stand-like acts of a macro last.
constexpr float kEventStandTime = 10.0f;
// The reset macro's act lasts one frame at 30 per second.
constexpr float kResetTime = 0.033333335f;
// The turn macros 3-10 are the turn acts 8-15 of the same names.
constexpr int32_t kTurnMacroToAct =
    static_cast<int32_t>(AnteMortemAct::ANTE_MORTEM_LEFT_TURN) - static_cast<int32_t>(AnteMortemMacro::ANTE_MORTEM_LEFT_TURN);

// What a handled macro asks for.
struct MacroRow {
    int32_t act;
    float timer;
    bool resetsSteps;  // StepCounter := 0
    bool consumed;     // MacroIndex := -1
};

// The row of a macro; false for a macro the behaviour does not handle.
bool FindMacroRow(int32_t macro, MacroRow* row)
{
    using namespace AnteMortemMacro;
    if (macro >= ANTE_MORTEM_LEFT_TURN && macro <= ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK) {
        *row = {macro + kTurnMacroToAct, kNoTimeLimit, true, false};
        return true;
    }
    switch (macro) {
    case ANTE_MORTEM_STAND:
        *row = {AnteMortemAct::STAND, kEventStandTime, true, false};
        return true;
    case ANTE_MORTEM_WALK_IN:
        *row = {AnteMortemAct::ANTE_MORTEM_WALK_IN, kEventStandTime, true, false};
        return true;
    case ANTE_MORTEM_WALK_OUT:
        *row = {AnteMortemAct::ANTE_MORTEM_WALK_OUT, kNoTimeLimit, true, false};
        return true;
    case ANTE_MORTEM_RESET:
        *row = {AnteMortemAct::STAND, kResetTime, true, true};
        return true;
    case ANTE_MORTEM_PATH_MOVE:
        *row = {AnteMortemAct::PATH_MOVE, kNoTimeLimit, false, false};
        return true;
    case VEVEROZ_JIDOU_M08A_MYIGM_WALK_01:
        *row = {AnteMortemAct::THINKING_WALK, kNoTimeLimit, true, false};
        return true;
    case DORODI_M10A_STAND_ZIDIZE_ROOM_FRONT:
        *row = {AnteMortemAct::EVENT_STAND, kEventStandTime, true, false};
        return true;
    case DIRU_CAM_EQUIP:
        *row = {AnteMortemAct::DIRU_CAM_EQUIP, kNoTimeLimit, false, false};
        return true;
    default:
        return false;
    }
}

// Game actions of the debug pad control.
constexpr int32_t kActionPadActs = 9;     // held: the buttons below pick the act
constexpr int32_t kActionThinking = 15;   // with it: THINKING_WALK
constexpr int32_t kActionStand = 8;       // with it: STAND, else DIRU_CAM_EQUIP

}  // namespace

static int32_t RunAnteMortemEvent(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(Act::Keys::MacroIndex);
    MacroRow row{};
    if (!FindMacroRow(macro, &row)) {
        macro = -1;
        return Act::kBehaviorFailure;
    }
    blackboard.GetInt(Act::Keys::NextAct) = row.act;
    blackboard.GetFloat(Act::Keys::ActTimer) = row.timer;
    if (row.resetsSteps)
        blackboard.GetInt(Act::Keys::StepCounter) = 0;
    if (row.consumed)
        macro = -1;
    return Act::kBehaviorSuccess;
}

static int32_t RunAnteMortemPad(Act::Blackboard& blackboard)
{
    int32_t act = AnteMortemAct::STAND;
    if (StoryActor::IsPadActionHeld(kActionPadActs)) {
        if (StoryActor::IsPadActionHeld(kActionThinking))
            act = AnteMortemAct::THINKING_WALK;
        else if (StoryActor::IsPadActionHeld(kActionStand))
            act = AnteMortemAct::STAND;
        else
            act = AnteMortemAct::DIRU_CAM_EQUIP;
    }
    StoryActor::SetPadAct(blackboard, act);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t EventLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard)
{
    return ANTE_MORTEM_ComBehavior::RunAnteMortemEvent(blackboard);
}

template <>
int32_t PadControlLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard)
{
    return ANTE_MORTEM_ComBehavior::RunAnteMortemPad(blackboard);
}

}  // namespace CharacterAct::StoryActor
