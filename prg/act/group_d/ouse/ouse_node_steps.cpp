#include "act/group_d/ouse/ouse_node_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE_ComBehavior {
namespace {

// The stand time: degrees off the target's view per extra second, and the
// least time.
constexpr float kStandDegreesPerSecond = 90.0f;
constexpr float kStandBaseTime = 1.5f;
// An approach lasts one or two of these.
constexpr float kApproachStep = 1.667f;

}  // namespace

float StandTime(const Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(ActKey::AngleFromTargetFacingSigned)) / kStandDegreesPerSecond +
           kStandBaseTime;
}

float ApproachTime()
{
    const int32_t k = std::min(static_cast<int32_t>(2.0f * qmx::math::RandomFloat()), 1);
    return kApproachStep * static_cast<float>(k) + kApproachStep;
}

}  // namespace CharacterAct::OUSE_ComBehavior
