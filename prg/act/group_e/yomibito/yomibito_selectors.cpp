// YOMIBITO's composites: the checks of the transitions, modes and bands,
// and the runs that raise the urges and weigh their children before the
// framework's weighted pick.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_nodes.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::YOMIBITO_ComBehavior {
namespace {

using Bb = Act::Blackboard;
using GroupE::RaiseUrge;
using Math::AddClamped;

bool ActIs(const Bb& bb, int32_t act) { return bb.FindInt(KeysE::kAct) == act; }
bool InMaskMode(const Bb& bb) { return bb.FindInt(KeysE::kMode) == YomibitoMode::MASK; }
float BandDistance(const Bb& bb) { return bb.FindFloat(KeysE::kTargetDistance); }

// The bands of both modes.
constexpr float kShortRangeEnd = 350.0f;
constexpr float kLongRangeFrom = 1000.0f;
// From here on the middle bands leave out the farther attacks.
constexpr float kMiddleFarFrom = 500.0f;
// The masked blow's weight is 0 exactly where its own Check would pass.
constexpr float kMaskedBlowBelow = 300.0f;
// Behind: a target farther around than this turns the ghost.
constexpr float kTurnBehindAngle = 135.0f;

// The urges each band adds.
constexpr int32_t kMaskAttackStep = 8;
constexpr int32_t kFaceAttackStep = 15;
constexpr int32_t kApproachStep = 5;
// The face bands' wait urge grows by 1 + min(int(3 r), 2).
constexpr int32_t kWaitStepBase = 1;
constexpr int32_t kWaitStepChoices = 3;

// The small hit: urge at most this draws nothing; int(5 r) at most 2 counters.
constexpr int32_t kCounterUrgeFloor = 5;
constexpr int32_t kCounterDrawChoices = 5;
constexpr int32_t kCounterDrawMost = 2;

// Acts a small hit never interrupts with a counter.
bool IsCounterProof(int32_t act)
{
    switch (act) {
    case YomibitoAct::ATTACK:
    case YomibitoAct::DOUBLE_ATTACK:
    case YomibitoAct::PUT_ATTACK:
    case YomibitoAct::MASKED_ATTACK:
    case YomibitoAct::STAND_GRAPPLE:
    case YomibitoAct::DAMAGE_REACTION_L:
    case YomibitoAct::DAMAGE_REACTION_L2:
    case YomibitoAct::GRASP:
        return true;
    default:
        return false;
    }
}

// The face bands' growing wait: its draw comes before the weights'.
void RaiseWaitUrge(Bb& bb)
{
    const int32_t step = kWaitStepBase + std::min(static_cast<int32_t>(static_cast<float>(kWaitStepChoices) *
                                                                        qmx::math::RandomFloat()),
                                                  kWaitStepChoices - 1);
    RaiseUrge(bb, KeysE::kWaitUrge, step);
}

// The short bands: the masked blow weighs 0 where its Check would pass.
bool MaskedBlowCouldPass(const Bb& bb)
{
    return !bb.FindBool(KeysE::kTargetDown) && bb.FindUInt(KeysE::kAttackSlotWait) == 0 &&
           BandDistance(bb) < kMaskedBlowBelow;
}

}  // namespace

bool STAND_GRAPPLE_WARP_TRANSITION::Check(Bb& bb) { return ActIs(bb, YomibitoAct::STAND_GRAPPLE_WARP); }
bool WARP_TRANSITION::Check(Bb& bb) { return ActIs(bb, YomibitoAct::WARP_RANDOM); }
bool ATTACK_TRANSITION::Check(Bb& /*bb*/) { return false; }
bool FACE_MODE::Check(Bb& bb) { return bb.FindInt(KeysE::kMode) == YomibitoMode::FACE; }
bool MASK_MODE::Check(Bb& bb) { return InMaskMode(bb); }
bool TURN::Check(Bb& bb)
{
    return bb.FindFloat(KeysE::kTargetAngle) > kTurnBehindAngle && !ActIs(bb, YomibitoAct::TURN_LEFT) &&
           !ActIs(bb, YomibitoAct::TURN_RIGHT);
}
bool MOVE_WARP::Check(Bb& bb) { return !ActIs(bb, YomibitoAct::MOVE_WARP); }
bool LONG_RANGE_ACTION::Check(Bb& bb) { return BandDistance(bb) >= kLongRangeFrom; }
bool WARP_GET_MASK_TRANSITION::Check(Bb& bb) { return ActIs(bb, YomibitoAct::WARP_RANDOM_GET_MASK); }

int32_t DAMAGE_REACTION_S::Run(Bb& bb)
{
    const bool mask = InMaskMode(bb);
    Weigh({mask ? 8 : 10, 20, mask ? 0 : 20, mask ? 0 : 20, mask ? 30 : 0});
    if (IsCounterProof(bb.FindInt(KeysE::kAct)) || bb.FindInt(KeysE::kAttackUrge) <= kCounterUrgeFloor ||
        bb.FindBool(KeysE::kTargetOccluded))
        return Act::kBehaviorSuccess;
    const int32_t draw = static_cast<int32_t>(static_cast<float>(kCounterDrawChoices) * qmx::math::RandomFloat());
    if (draw <= kCounterDrawMost)
        return RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool FAST_MOVE_TRANSITION::Check(Bb& bb) { return ActIs(bb, YomibitoAct::FAST_TO_TARGET); }
int32_t FAST_MOVE_TRANSITION::Run(Bb& bb)
{
    constexpr float kFarFrom = 400.0f;
    constexpr float kMiddleFrom = 300.0f;
    constexpr int32_t kBandWeight = 5;
    int32_t w[5] = {30, 10, 30, 20, 10};
    if (InMaskMode(bb)) {
        w[kPutAttack] = 0;
        w[kMaskedAttack] = 10;
        w[kStandGrappleWarp] = 0;
    } else {
        w[kAttack] = 10;
        w[kStand] = 0;
    }
    const float d = BandDistance(bb);
    if (d >= kFarFrom) {
        w[kAttack] = kBandWeight;
        w[kPutAttack] = kBandWeight;
    } else if (d >= kMiddleFrom) {
        w[kMaskedAttack] = kBandWeight;
    }
    Weigh(w);
    return RandomBehaviorSelector::Run(bb);
}

bool MOVE_BACK_ATTACK_TRANSITION::Check(Bb& bb) { return ActIs(bb, YomibitoAct::MOVE_BACK_ATTACK); }
int32_t MOVE_BACK_ATTACK_TRANSITION::Run(Bb& bb)
{
    Weigh({30, 30, InMaskMode(bb) ? 0 : 40});
    return RandomBehaviorSelector::Run(bb);
}

bool MASK_MIDDLE_RANGE_ACTION::Check(Bb& bb) { return BandDistance(bb) >= kShortRangeEnd && BandDistance(bb) < kLongRangeFrom; }
int32_t MASK_MIDDLE_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    const int32_t m = bb.GetInt(KeysE::kApproachUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kMaskAttackStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kApproachStep);
    const int32_t put = BandDistance(bb) >= kMiddleFarFrom ? 0 : AddClamped(a, 10);
    Weigh({AddClamped(m, 40), 10, 10, put, 0, 10, 10});
    return RandomBehaviorSelector::Run(bb);
}

bool MASK_SHORT_RANGE_ACTION::Check(Bb& bb) { return BandDistance(bb) < kShortRangeEnd; }
int32_t MASK_SHORT_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kMaskAttackStep);
    const int32_t masked = MaskedBlowCouldPass(bb) ? 0 : AddClamped(a, 10);
    Weigh({10, AddClamped(a, 40), masked, AddClamped(a, 20), 10, 0, 10, 10});
    return RandomBehaviorSelector::Run(bb);
}

bool FACE_MIDDLE_RANGE_ACTION::Check(Bb& bb) { return BandDistance(bb) >= kShortRangeEnd && BandDistance(bb) < kLongRangeFrom; }
int32_t FACE_MIDDLE_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    const int32_t m = bb.GetInt(KeysE::kApproachUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kFaceAttackStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kApproachStep);
    RaiseWaitUrge(bb);
    const bool far = BandDistance(bb) >= kMiddleFarFrom;
    Weigh({m, 20, 10, far ? 0 : AddClamped(a, 35), 10, 10, AddClamped(a, 10), far ? 0 : AddClamped(a, 10)});
    return RandomBehaviorSelector::Run(bb);
}

bool FACE_SHORT_RANGE_ACTION::Check(Bb& bb) { return BandDistance(bb) < kShortRangeEnd; }
int32_t FACE_SHORT_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kFaceAttackStep);
    RaiseWaitUrge(bb);
    const int32_t masked = MaskedBlowCouldPass(bb) ? 0 : AddClamped(a, 30);
    Weigh({5, a, masked, AddClamped(a, 10), 10, 20, 10, AddClamped(a, 10), AddClamped(a, 20)});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::YOMIBITO_ComBehavior
