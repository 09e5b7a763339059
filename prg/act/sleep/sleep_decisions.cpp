// The sleep behaviour's macro translation and debug pad control.
#include "character/act/blackboard.h"
#include "act/sleep/sleep_names.h"
#include "act/sleep/sleep_nodes.h"

namespace CharacterAct::SLEEP_ComBehavior {
namespace {

// How long the stand macro's act lasts; the sleeps never run out.
constexpr float kSleepStandTime = 10.0f;

// Game actions of the debug pad control.
constexpr int32_t kActionFirstSet = 9;    // held: VOZI_SLEEP / STAND / DAVI_SLEEP_WITH_DIZ
constexpr int32_t kActionSecondSet = 10;  // held: STAND / DIZ_SLEEP_WITH_DAVI
constexpr int32_t kActionVozi = 15;
constexpr int32_t kActionStand = 8;

}  // namespace

static int32_t RunSleepEvent(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(Act::Keys::MacroIndex);
    const int32_t m = macro;
    macro = -1;
    if (m < 0 || m >= kSleepMacroCount)
        return Act::kBehaviorFailure;
    // Sleep macro m is act m.
    blackboard.GetInt(Act::Keys::NextAct) = m;
    blackboard.GetFloat(Act::Keys::ActTimer) = m == SleepAct::STAND ? kSleepStandTime : StoryActor::kNoTimeLimit;
    return Act::kBehaviorSuccess;
}

static int32_t RunSleepPad(Act::Blackboard& blackboard)
{
    int32_t act = SleepAct::STAND;
    if (StoryActor::IsPadActionHeld(kActionFirstSet)) {
        if (StoryActor::IsPadActionHeld(kActionVozi))
            act = SleepAct::VOZI_SLEEP;
        else if (StoryActor::IsPadActionHeld(kActionStand))
            act = SleepAct::STAND;
        else
            act = SleepAct::DAVI_SLEEP_WITH_DIZ;
    } else if (StoryActor::IsPadActionHeld(kActionSecondSet)) {
        act = StoryActor::IsPadActionHeld(kActionStand) ? SleepAct::STAND : SleepAct::DIZ_SLEEP_WITH_DAVI;
    }
    StoryActor::SetPadAct(blackboard, act);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SLEEP_ComBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t EventLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard)
{
    return SLEEP_ComBehavior::RunSleepEvent(blackboard);
}

template <>
int32_t PadControlLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard)
{
    return SLEEP_ComBehavior::RunSleepPad(blackboard);
}

}  // namespace CharacterAct::StoryActor
