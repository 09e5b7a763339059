// The end of TORIKO's squeal: with a chance of one in twice the number of
// its kind, it calls a TORIKO of another type that is loaded and not about
// (types 30 to 34), in front of it at the squeal's angle and distance.
#include "character/act/blackboard.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "act/group_b/toriko/toriko_move_states.h"
#include "act/group_bc_keys.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::TORIKO_MoveBehavior {
namespace {

using namespace TorikoMove;

// Any TORIKO type but the caller's own can be called.
constexpr int32_t kCallableCount = TORIKO_ComBehavior::kLastTorikoType - TORIKO_ComBehavior::kFirstTorikoType + 1;
// No call once this many enemies are about.
constexpr uint32_t kEnemyLimit = 4;
// The called TORIKO comes in combat mode, shown.
constexpr int32_t kCalledMode = TORIKO_ComBehavior::TorikoMode::TORIKO_COMBAT_MODE;
constexpr int32_t kCalledKeepsFade = 1;

}  // namespace

void CallForHelp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    // The counts come from the last group pass: spawns already queued in
    // this pass count too, so two squeals ending together cannot pass the
    // limit or call the same type twice.
    const uint32_t queued = static_cast<uint32_t>(Character::ActCommandQueue::CountPendingSpawns(-1));
    if (bb.FindBool(KeysBC::FragmentOverride) || bb.FindUInt(KeysBC::EnemyCount) + queued >= kEnemyLimit)
        return;
    // min(int(r x 2n), 2n - 1) taken unsigned, so that n = 0 gives 0.
    const uint32_t ways = 2u * bb.FindUInt(KeysBC::SameTypeCount);
    const uint32_t drawn = static_cast<uint32_t>(qmx::math::RandomFloat() * static_cast<float>(ways));
    const uint32_t k = drawn < ways - 1u ? drawn : ways - 1u;
    if (k != 0)
        return;
    const int32_t own = bb.FindInt(KeysBC::CharacterType);
    const int32_t instance = f.Self().GetResourceInstance();
    int32_t candidates[kCallableCount];
    int32_t count = 0;
    for (int32_t type = TORIKO_ComBehavior::kFirstTorikoType; type <= TORIKO_ComBehavior::kLastTorikoType; ++type) {
        if (type == own || !Character::CharacterManager::IsCharacterSetLoaded(type, instance))
            continue;
        if (Character::CharacterManager::CountOfType(type, false) != 0 ||
            Character::ActCommandQueue::CountPendingSpawns(type) != 0)
            continue;
        candidates[count++] = type;
    }
    if (count == 0)
        return;
    const int32_t type = candidates[Math::RandomIndex(count)];
    const Math::Vector4 position = Character::CharacterObject::TransformLocalPoint(
        &f.Self(), bb.FindFloat(KeysBC::MoveAngle) * kDegreesToRadians, bb.FindFloat(KeysBC::MoveDistance));
    Character::ActCommandQueue::PutNewCharacter(type, &bb, position, Character::CharacterObject::GetYaw(&f.Self()),
                                                kCalledMode, kCalledKeepsFade);
}

}  // namespace CharacterAct::TORIKO_MoveBehavior
