#include "act/group_d/shiragiku/shiragiku_node_steps.h"

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "character/act/act_context.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {

bool IsFaceCovered(const Act::Blackboard& blackboard) { return Act::IsEquipmentVisible(blackboard, kFaceCover); }

bool IsFakeActing(const Act::Blackboard& blackboard)
{
    const int32_t mode = blackboard.FindInt(ActKey::Mode);
    return mode == ShiragikuMode::FAKE_ACT1 || mode == ShiragikuMode::FAKE_ACT2;
}

bool IsCurrentActIn(const Act::Blackboard& blackboard, const int32_t* acts, int32_t count)
{
    const int32_t current = blackboard.FindInt(ActKey::RequestedAct);
    for (int32_t i = 0; i < count; ++i) {
        if (acts[i] == current)
            return true;
    }
    return false;
}

// One key at a time: a key made on first use may move the others.
Urges RaiseUrges(Act::Blackboard& blackboard, const UrgeSteps& steps)
{
    const Urges before{blackboard.GetInt(ActKey::CounterA), blackboard.GetInt(ActKey::CounterD)};
    blackboard.GetInt(ActKey::CounterA) = Math::AddClamped(before.attack, steps.attack);
    blackboard.GetInt(ActKey::CounterD) = Math::AddClamped(before.summon, steps.summon);
    int32_t& doll = blackboard.GetInt(ActKey::CounterB);
    doll = Math::AddClamped(doll, steps.doll);
    return before;
}

int32_t WeightOf(const BandWeight& weight, const Urges& urges)
{
    switch (weight.term) {
    case UrgeTerm::kAttack: return Math::AddClamped(weight.base, urges.attack);
    case UrgeTerm::kSummon: return Math::AddClamped(weight.base, urges.summon);
    case UrgeTerm::kNone: break;
    }
    return weight.base;
}

int32_t DrawCoin()
{
    // min(int(2 r), 1): r = 1 also gives 1.
    return qmx::math::RandomFloat() * 2.0f >= 1.0f ? 1 : 0;
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
