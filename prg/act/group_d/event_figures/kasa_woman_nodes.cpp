// The Check and Run of the KASA_WOMAN's decision nodes. In each scene she
// stands, turns or walks, and the scene ends in her fading: hit in the
// first, turned in the second, at the end of a walk in the third, after
// the flower in the fourth, and under the umbrella in the fifth, where a
// photograph is her success.
#include "character/act/blackboard.h"
#include "act/group_d/event_figures/figure_steps.h"
#include "act/group_d/event_figures/kasa_woman_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::KASA_WOMAN_ComBehavior {
namespace {

using namespace GroupD;

// The macros; macro m chooses mode m.
constexpr int32_t kKasaMacroCount = 5;
// Time limits (seconds).
constexpr float kKasaStartTime = 2.0f;
constexpr float kKasaTurnTime = 11.667f;
constexpr float kKasaTurnMoveTime = 30.0f;
constexpr float kKasaSceneStandTime = 5.0f;
constexpr float kKasaUmbrellaTime = 12.0f;
constexpr DrawSpan kKasaStandTime{0.5f, 1.5f};
// The second scene turns her when the target comes this near.
constexpr float kKasaTurnRange = 400.0f;
// The fourth scene's grapple: the target behind her (degrees) and near.
constexpr float kKasaBehindAngle = 135.0f;
constexpr float kKasaGrappleRange = 150.0f;
// The umbrella is held this far behind the target.
constexpr float kKasaUmbrellaDistance = 200.0f;
constexpr float kKasaUmbrellaAngle = 180.0f;
// Pad 0's game actions: the four that choose a scene (ACT2 to ACT5), and
// the modifiers that choose an act instead.
constexpr int32_t kKasaPadScene2 = 9;
constexpr int32_t kKasaPadScene3 = 10;
constexpr int32_t kKasaPadScene4 = 11;
constexpr int32_t kKasaPadScene5 = 12;
constexpr int32_t kKasaPadModifierA = 8;
constexpr int32_t kKasaPadModifierC = 15;

}  // namespace

template <int32_t Mode>
bool SceneSelector<Mode>::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, Mode);
}
template class SceneSelector<KasaWomanMode::ACT1>;
template class SceneSelector<KasaWomanMode::ACT2>;
template class SceneSelector<KasaWomanMode::ACT3>;
template class SceneSelector<KasaWomanMode::ACT4>;
template class SceneSelector<KasaWomanMode::ACT5>;

bool EVENT::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

// The act and its time are left as they are: the scene decides.
int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (request < 0 || request >= kKasaMacroCount)
        return Act::kBehaviorFailure;
    blackboard.GetInt(ActKey::Mode) = request;
    return Act::kBehaviorSuccess;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

bool ACT1_DEAD::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
int32_t ACT1_DEAD::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::STAND_DEAD, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT1_TURN_RIGHT::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t ACT1_TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT1_TURN_RIGHT, kKasaTurnTime);
    return Act::kBehaviorSuccess;
}

int32_t ACT1_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::STAND, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT2_TURN_RIGHT_MOVE::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t ACT2_TURN_RIGHT_MOVE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT2_TURN_RIGHT_MOVE, kKasaTurnMoveTime);
    return Act::kBehaviorSuccess;
}

bool ACT2_TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetHorizontalDistance) < kKasaTurnRange;
}
int32_t ACT2_TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT2_TURN_RIGHT, kKasaTurnTime);
    return Act::kBehaviorSuccess;
}

int32_t ACT2_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT2_STAND, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT3_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, KasaWomanAct::ACT3_STAND);
}
int32_t ACT3_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT3_MOVE_TO_TARGET, kLongActTime);
    return Act::kBehaviorSuccess;
}

int32_t ACT3_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT3_STAND, kKasaSceneStandTime);
    return Act::kBehaviorSuccess;
}

bool ACT4_STAND2::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, KasaWomanAct::ACT4_TURN_GRAPPLE) || IsRequested(blackboard, KasaWomanAct::GRASP);
}
int32_t ACT4_STAND2::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT4_STAND2, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT4_TURN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngle) > kKasaBehindAngle &&
           TargetDistance(blackboard) < kKasaGrappleRange;
}
int32_t ACT4_TURN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT4_TURN_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT4_FLOWER::Check(Act::Blackboard& blackboard) { return IsRequested(blackboard, KasaWomanAct::ACT4_STAND); }
int32_t ACT4_FLOWER::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT4_FLOWER, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t ACT4_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT4_STAND, kKasaSceneStandTime);
    return Act::kBehaviorSuccess;
}

bool ACT5_UMBRELLA_SUCCESS::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::ShotHit); }
int32_t ACT5_UMBRELLA_SUCCESS::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT5_UMBRELLA_SUCCESS, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool ACT5_UMBRELLA_TIME_OUT::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, KasaWomanAct::ACT5_UMBRELLA_START);
}
int32_t ACT5_UMBRELLA_TIME_OUT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT5_UMBRELLA_TIME_OUT, kLongActTime);
    return Act::kBehaviorSuccess;
}

int32_t ACT5_UMBRELLA_START::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::ACT5_UMBRELLA_START, kKasaUmbrellaTime);
    SetWarp(blackboard, kKasaUmbrellaAngle, kKasaUmbrellaDistance);
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::STAND, Draw(kKasaStandTime));
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, KasaWomanAct::STAND, kKasaStartTime);
    EventFigures::ClearFigureCounters(blackboard);
    blackboard.GetInt(ActKey::Mode) = KasaWomanMode::ACT1;
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const bool keep = IsPadActionHeld(kPadKeepAction);
    const bool modifierA = IsPadActionHeld(kKasaPadModifierA);
    const bool modifierC = IsPadActionHeld(kKasaPadModifierC);
    int32_t act = keep ? blackboard.GetInt(ActKey::RequestedAct) : KasaWomanAct::STAND;
    int32_t& mode = blackboard.GetInt(ActKey::Mode);
    if (IsPadActionHeld(kKasaPadScene2)) {
        if (modifierA)
            act = KasaWomanAct::MOVE_TO_TARGET;
        else if (keep)
            act = KasaWomanAct::FLOWER;
        else if (modifierC)
            act = KasaWomanAct::UMBRELLA;
        else
            mode = KasaWomanMode::ACT2;
    } else if (IsPadActionHeld(kKasaPadScene3)) {
        if (modifierA || keep || modifierC)
            act = KasaWomanAct::STAND;
        else
            mode = KasaWomanMode::ACT3;
    } else if (IsPadActionHeld(kKasaPadScene4)) {
        if (modifierA)
            act = KasaWomanAct::STAND;
        else
            mode = KasaWomanMode::ACT4;
    } else if (IsPadActionHeld(kKasaPadScene5)) {
        if (modifierA)
            act = KasaWomanAct::DEAD;
        else
            mode = KasaWomanMode::ACT5;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KASA_WOMAN_ComBehavior
