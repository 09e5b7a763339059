// Group F's reactions to a Finder shot: a light hit (DAMAGE_REACTION_S),
// a damaging hit (DAMAGE_REACTION_L), a morrow hit and the end of the hit
// points. They choose the reaction act; the kind's movement plays it.
#include <initializer_list>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupF {
namespace {

// What a light hit adds to the urge to attack (and JISHOU_G's second urge).
constexpr int32_t kShotPressure = 10;
// Below half its hit points HAKOME_G counter-attacks one time in two, else one in three.
constexpr float kHakomeGWeakRatio = 0.5f;
// Above this share of its hit points HAKOME_K shrugs a light hit off. A
// float constant: the sensed ratio is a float.
constexpr float kHakomeKShrugRatio = 0.33f;
// KUBITSURI_G counter-attacks when int(10 r) is at most this.
constexpr int32_t kKubitsuriGCounterWays = 10;
constexpr int32_t kKubitsuriGCounterMost = 5;
// JISHOU_K backs off more after a damaging hit than after a light one.
constexpr int32_t kJishouKDamageBackOff = 2;
// YUUKON_K's damaging hit: in its back mode it falls into the box when its
// target is ahead (the longer the fewer hit points it has left), else it
// goes down; in front it reels.
constexpr float kYuukonKAheadAngle = 90.0f;
constexpr float kYuukonKBoxDownBase = 14.0f;
constexpr float kYuukonKBoxDownPerRatio = 10.0f;
constexpr float kYuukonKBoxDownMost = 12.0f;
constexpr float kYuukonKDownBase = 4.5f;
constexpr float kYuukonKReelTime = 10.0f;
constexpr float kYuukonKReelHalf = 0.5f;
constexpr float kYuukonKDeadTime = 10.0f;

void AddTo(Act::Blackboard& blackboard, const Act::BlackboardKey<int32_t>& key, int32_t amount)
{
    blackboard.GetInt(key) += amount;
}

// HAKOME_G's light hit: true when its children's selection takes the step.
bool HakomeGCounters(Act::Blackboard& blackboard)
{
    using namespace HakomeGAct;
    if (ActIsOneOf(blackboard, {DAMAGE_REACTION_DROPDOWN, DAMAGE_REACTION_GROUND, DAMAGE_REACTION_CRAWL, FLYING_ATTACK,
                                FLYING_ATTACK_BACK, FLYING_DOWN_GRAPPLE, STAND_GRAPPLE, CRAWL_GRAPPLE}))
        return false;
    const bool weak =
        ModeOf(blackboard) == HakomeGMode::FLYING || blackboard.FindFloat(KeysF::HitPointRatio) < kHakomeGWeakRatio;
    return Math::RandomIndex(weak ? 2 : 3) == 0;
}

// The other kinds' light hit: true when the children's selection runs.
template <GroupFKind K>
bool CountersOnLightHit(Act::Blackboard& blackboard)
{
    if constexpr (K == kHakomeK) {
        using namespace HakomeKAct;
        if (blackboard.FindFloat(KeysF::HitPointRatio) > kHakomeKShrugRatio)
            return false;
        if (ActIsOneOf(blackboard, {DAMAGE_REACTION_DROPDOWN, DAMAGE_REACTION_CRAWL, FLYING_ATTACK, FLYING_ATTACK_BACK,
                                    FLYING_DOWN_GRAPPLE, CRAWL_TO_FLYING, INBOX}))
            return false;
        return DrawWay(4) == 0;
    } else if constexpr (K == kJishouG) {
        return DrawWay(3) == 0 && ModeOf(blackboard) == JishouGMode::LIVE;
    } else if constexpr (K == kJishouK) {
        return DrawWay(3) == 0;
    } else if constexpr (K == kKubitsuriG) {
        using namespace KubitsuriGAct;
        if (ActIsOneOf(blackboard, {GROUND_MORROW_REACTION, HANGED_DAMAGE_REACTION, GROUND_DAMAGE_REACTION, GROUND_ATTACK,
                                    GROUND_DROP_ATTACK, HANGED_DASH_ATTACK, HANGED_DASH_ATTACK_IMMEDIATE,
                                    CHOKING_GRAPPLE, GROUND_DOWN_GRAPPLE}))
            return false;
        return DrawWay(kKubitsuriGCounterWays) <= kKubitsuriGCounterMost;
    } else if constexpr (K == kKubitsuriK) {
        using namespace KubitsuriKAct;
        if (ActIsOneOf(blackboard,
                       {HANGED_DAMAGE_REACTION, GROUND_DAMAGE_REACTION, HANGED_HURL_ATTACK, CHOKING_GRAPPLE, HANG_UP_GRAPPLE}))
            return false;
        return DrawWay(3) == 0;
    } else if constexpr (K == kTobioriG) {
        return DrawWay(3) == 0;
    } else if constexpr (K == kTobioriK) {
        return DrawWay(3) <= 1;
    } else {
        return false;
    }
}

}  // namespace

template <GroupFKind K, class Base>
bool DamageReactionSmall<K, Base>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysF::ShotHit) && !blackboard.FindBool(KeysF::DamageHit);
}

template <GroupFKind K, class Base>
int32_t DamageReactionSmall<K, Base>::Run(Act::Blackboard& blackboard)
{
    if constexpr (K == kYuukonK) {
        return Act::kBehaviorSuccess;
    } else if constexpr (K == kHakomeG) {
        AddTo(blackboard, KeysF::AttackPressure, kShotPressure);
        // Only HAKOME_G passes its children's answer on.
        return HakomeGCounters(blackboard) ? Base::Run(blackboard) : Act::kBehaviorSuccess;
    } else {
        if constexpr (K == kJishouK) {
            if (ModeOf(blackboard) != JishouKMode::NECK_KNIFE)
                AddTo(blackboard, KeysF::BackOffCount, 1);
        } else if constexpr (K != kKubitsuriK && K != kTobioriK) {
            AddTo(blackboard, KeysF::AttackPressure, kShotPressure);
        }
        if constexpr (K == kJishouG)
            AddTo(blackboard, KeysF::SecondaryPressure, kShotPressure);
        if (CountersOnLightHit<K>(blackboard))
            Base::Run(blackboard);
        if constexpr (K == kJishouK)
            AddTo(blackboard, KeysF::AttackPressure, kShotPressure);
        return Act::kBehaviorSuccess;
    }
}

template <GroupFKind K>
bool DamageReactionLarge<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysF::DamageHit);
}

template <GroupFKind K>
int32_t DamageReactionLarge<K>::Run(Act::Blackboard& blackboard)
{
    const int32_t mode = ModeOf(blackboard);
    if constexpr (K == kHakomeG) {
        using namespace HakomeGAct;
        AddTo(blackboard, KeysF::ResetCounter, 1);
        if (mode == HakomeGMode::FLYING)
            blackboard.GetInt(KeysF::CurrentAct) = DAMAGE_REACTION_DROPDOWN;
        else if (mode == HakomeGMode::GROUND)
            blackboard.GetInt(KeysF::CurrentAct) = DAMAGE_REACTION_GROUND;
        else if (mode == HakomeGMode::CRAWL)
            blackboard.GetInt(KeysF::CurrentAct) = DAMAGE_REACTION_CRAWL;
        // Any other mode keeps the act and only renews its timer.
        blackboard.GetFloat(KeysF::ActTimer) = kLongActTime;
    } else if constexpr (K == kHakomeK) {
        blackboard.GetInt(KeysF::ResetCounter) = 0;
        SetAct(blackboard,
               mode == HakomeKMode::CRAWL ? HakomeKAct::DAMAGE_REACTION_CRAWL : HakomeKAct::DAMAGE_REACTION_DROPDOWN,
               kLongActTime);
    } else if constexpr (K == kJishouG) {
        SetAct(blackboard, JishouGAct::DAMAGE_REACTION, kLongActTime);
    } else if constexpr (K == kJishouK) {
        SetAct(blackboard, JishouKAct::DAMAGE_REACTION, kLongActTime);
        if (mode != JishouKMode::NECK_KNIFE)
            AddTo(blackboard, KeysF::BackOffCount, kJishouKDamageBackOff);
    } else if constexpr (K == kKubitsuriG) {
        SetAct(blackboard,
               mode == KubitsuriGMode::FLYING ? KubitsuriGAct::HANGED_DAMAGE_REACTION
                                              : KubitsuriGAct::GROUND_DAMAGE_REACTION,
               kLongActTime);
    } else if constexpr (K == kKubitsuriK) {
        if (mode == KubitsuriKMode::GROUND) {
            SetAct(blackboard, KubitsuriKAct::GROUND_DAMAGE_REACTION, kLongActTime);
        } else {
            SetAct(blackboard, KubitsuriKAct::HANGED_DAMAGE_REACTION, kLongActTime);
            blackboard.GetInt(KeysF::WarpPressure) = 0;
        }
    } else if constexpr (K == kYuukonK) {
        using namespace YuukonKAct;
        if (mode == YuukonKMode::BACK) {
            if (blackboard.FindFloat(KeysF::TargetAngle) < kYuukonKAheadAngle) {
                const float ratio = blackboard.FindFloat(KeysF::HitPointRatio);
                const float time = kYuukonKBoxDownBase - kYuukonKBoxDownPerRatio * ratio;
                SetAct(blackboard, BOX_DOWN, time < kYuukonKBoxDownMost ? time : kYuukonKBoxDownMost);
            } else {
                SetAct(blackboard, DOWN, kYuukonKDownBase + qmx::math::RandomFloat());
            }
        } else {
            const float r = qmx::math::RandomFloat();
            SetAct(blackboard, r < kYuukonKReelHalf ? DAMAGE_REACTION_L2 : DAMAGE_REACTION_L, kYuukonKReelTime);
        }
    }
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool MorrowReactionLeaf<K>::Check(Act::Blackboard& blackboard)
{
    if (!blackboard.FindBool(KeysF::MorrowHit))
        return false;
    if constexpr (K == kHakomeG)
        return ModeOf(blackboard) == HakomeGMode::GROUND ||
               blackboard.FindInt(KeysF::CurrentAct) == HakomeGAct::FLYING_DOWN_GRAPPLE;
    return true;
}

template <GroupFKind K>
int32_t MorrowReactionLeaf<K>::Run(Act::Blackboard& blackboard)
{
    int32_t act = -1;
    if constexpr (K == kHakomeG)
        act = HakomeGAct::MORROW_REACTION;
    else if constexpr (K == kHakomeK)
        act = HakomeKAct::MORROW_REACTION;
    else if constexpr (K == kJishouG)
        act = JishouGAct::MORROW_REACTION;
    else if constexpr (K == kJishouK)
        act = JishouKAct::MORROW_REACTION;
    else if constexpr (K == kKubitsuriK)
        act = ModeOf(blackboard) == KubitsuriKMode::GROUND ? KubitsuriKAct::GROUND_MORROW_REACTION
                                                          : KubitsuriKAct::HANGED_MORROW_REACTION;
    SetAct(blackboard, act, kLongActTime);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool DeadReactionLeaf<K>::Check(Act::Blackboard& blackboard)
{
    // Exactly none left: negative hit points do not pass.
    return blackboard.FindInt(KeysF::HitPoints) == 0;
}

template <GroupFKind K>
int32_t DeadReactionLeaf<K>::Run(Act::Blackboard& blackboard)
{
    const int32_t mode = ModeOf(blackboard);
    if constexpr (K == kHakomeG) {
        using namespace HakomeGAct;
        const int32_t act = mode == HakomeGMode::GROUND  ? DEAD_REACTION_GROUND
                            : mode == HakomeGMode::CRAWL ? DEAD_REACTION_CRAWL
                                                         : DEAD_REACTION_DROPDOWN;
        SetAct(blackboard, act, kLongActTime);
    } else if constexpr (K == kHakomeK) {
        SetAct(blackboard,
               mode == HakomeKMode::CRAWL ? HakomeKAct::DEAD_REACTION_CRAWL : HakomeKAct::DEAD_REACTION_DROPDOWN,
               kLongActTime);
    } else if constexpr (K == kJishouG) {
        SetAct(blackboard, JishouGAct::DEAD_REACTION, kLongActTime);
    } else if constexpr (K == kJishouK) {
        SetAct(blackboard, JishouKAct::DEAD_REACTION, kLongActTime);
    } else if constexpr (K == kYuukonK) {
        SetAct(blackboard, YuukonKAct::DEAD_REACTION, kYuukonKDeadTime);
    }
    return Act::kBehaviorSuccess;
}

template class DamageReactionSmall<kHakomeG, Act::PriorityBehaviorSelector>;
template class DamageReactionSmall<kTobioriK, Act::PriorityBehaviorSelector>;
template class DamageReactionSmall<kHakomeK, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kJishouG, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kJishouK, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kKubitsuriG, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kKubitsuriK, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kTobioriG, Act::RandomBehaviorSelector>;
template class DamageReactionSmall<kYuukonK, Leaf>;
template class DamageReactionLarge<kHakomeG>;
template class DamageReactionLarge<kHakomeK>;
template class DamageReactionLarge<kJishouG>;
template class DamageReactionLarge<kJishouK>;
template class DamageReactionLarge<kKubitsuriG>;
template class DamageReactionLarge<kKubitsuriK>;
template class DamageReactionLarge<kYuukonK>;
template class MorrowReactionLeaf<kHakomeG>;
template class MorrowReactionLeaf<kHakomeK>;
template class MorrowReactionLeaf<kJishouG>;
template class MorrowReactionLeaf<kJishouK>;
template class MorrowReactionLeaf<kKubitsuriK>;
template class DeadReactionLeaf<kHakomeG>;
template class DeadReactionLeaf<kHakomeK>;
template class DeadReactionLeaf<kJishouG>;
template class DeadReactionLeaf<kJishouK>;
template class DeadReactionLeaf<kYuukonK>;

}  // namespace CharacterAct::GroupF
