// Group F's warps: WARP_RANDOM picks a warp act and where the ghost
// reappears; WARP_TRANSITION, once a warp act is over, picks what follows.
#include <string_view>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::GroupF {
namespace {

// A warp lasts a second plus one per 180 degrees behind the target.
constexpr float kWarpPerDegree = 180.0f;
constexpr float kWarpBase = 1.0f;
// The stands after a warp: a second per 90 degrees behind the target.
constexpr float kWarpStandPerDegree = 90.0f;
constexpr float kHakomeGStandBase = 1.2f;
constexpr float kHakomeKStandBase = 1.5f;
constexpr float kKubitsuriStandBase = 1.0f;
// HAKOME_G draws its anguish warp over at least this many ways, of which
// the ways above kHakomeGAnguishAbove give it.
constexpr int32_t kHakomeGLeastWays = 6;
constexpr int32_t kHakomeGAnguishAbove = 4;
// HAKOME_G's warp letters, by its mode (flying, ground, crawl, other) and
// whether the player stands in a flagged area: F to flying, G to the
// ground, C to crawling.
constexpr std::string_view kHakomeGPatterns[4][2] = {
    {"FGGCC", "GGCC"},
    {"FFGCC", "GCC"},
    {"FFFGGC", "GGC"},
    {"FFGGCC", "GGCC"},
};
constexpr int32_t kHakomeGOtherModeRow = 3;

struct Span {
    float from;
    float to;
};
float DrawIn(const Span& span) { return Math::RandomRange(span.from, span.to); }

// The placements, each drawn in the order it is written.
constexpr Span kHakomeGFarWarp{500.0f, 600.0f};
constexpr Span kHakomeGAnguishAngle{-45.0f, 45.0f};
constexpr float kHakomeGAnguishHeight = 1.0f;
constexpr Span kHakomeGFlyingHeight{30.0f, 130.0f};
constexpr Span kHakomeGCrawlWarp{230.0f, 280.0f};
constexpr Span kHakomeKWarp{400.0f, 500.0f};
constexpr Span kHakomeKHeight{30.0f, 160.0f};
constexpr Span kJishouGWarp{600.0f, 800.0f};
constexpr Span kJishouKWarp{300.0f, 400.0f};
constexpr Span kKubitsuriGWarp{800.0f, 1000.0f};
constexpr Span kKubitsuriGAngle{-90.0f, 90.0f};
constexpr Span kKubitsuriKWarp{500.0f, 600.0f};
constexpr Span kAnyAngle{-180.0f, 180.0f};
constexpr Span kYuukonKTime{1.5f, 3.0f};
constexpr Span kYuukonKWarp{350.0f, 400.0f};
constexpr Span kYuukonKAngle{-135.0f, 135.0f};

void PlaceWarp(Act::Blackboard& blackboard, float distance, float angle, float height)
{
    blackboard.GetFloat(KeysF::ActDistance) = distance;
    blackboard.GetFloat(KeysF::ActAngle) = angle;
    blackboard.GetFloat(KeysF::ActHeight) = height;
}

float WarpTime(Act::Blackboard& blackboard) { return AngleBehindTime(blackboard, kWarpPerDegree, kWarpBase); }

void HakomeGWarp(Act::Blackboard& blackboard)
{
    using namespace HakomeGAct;
    blackboard.GetFloat(KeysF::ActTimer) = WarpTime(blackboard);
    if (blackboard.FindInt(KeysF::CurrentAct) != ANGUISH) {
        const int32_t pressure = blackboard.FindInt(KeysF::WarpPressure);
        if (Math::RandomIndex(pressure > kHakomeGLeastWays ? pressure : kHakomeGLeastWays) > kHakomeGAnguishAbove) {
            blackboard.GetInt(KeysF::CurrentAct) = ANGUISH_WARP;
            const float distance = DrawIn(kHakomeGFarWarp);
            PlaceWarp(blackboard, distance, DrawIn(kHakomeGAnguishAngle), kHakomeGAnguishHeight);
            return;
        }
    }
    const int32_t mode = ModeOf(blackboard);
    const int32_t row = mode >= HakomeGMode::FLYING && mode <= HakomeGMode::CRAWL ? mode : kHakomeGOtherModeRow;
    const std::string_view pattern = kHakomeGPatterns[row][blackboard.FindBool(KeysF::PlayerAreaFlag) ? 1 : 0];
    const int32_t length = static_cast<int32_t>(pattern.size());
    int32_t& act = blackboard.GetInt(KeysF::CurrentAct);
    switch (pattern[Math::RandomIndex(length)]) {
    case 'F': {
        act = WARP_TO_FLYING;
        blackboard.GetFloat(KeysF::ActDistance) = DrawIn(kHakomeGFarWarp);
        blackboard.GetFloat(KeysF::ActHeight) = DrawIn(kHakomeGFlyingHeight);
        break;
    }
    case 'G':
        act = WARP_TO_GROUND;
        blackboard.GetFloat(KeysF::ActDistance) = DrawIn(kHakomeGFarWarp);
        blackboard.GetFloat(KeysF::ActHeight) = 0.0f;
        break;
    default:
        act = WARP_TO_CRAWL;
        blackboard.GetFloat(KeysF::ActDistance) = DrawIn(kHakomeGCrawlWarp);
        blackboard.GetFloat(KeysF::ActHeight) = 0.0f;
        break;
    }
    blackboard.GetInt(KeysF::SecondaryPressure) = 0;
    blackboard.GetInt(KeysF::ResetCounter) = 0;
}

}  // namespace

template <GroupFKind K>
int32_t WarpRandomLeaf<K>::Run(Act::Blackboard& blackboard)
{
    if constexpr (K == kHakomeG) {
        HakomeGWarp(blackboard);
    } else if constexpr (K == kHakomeK) {
        SetAct(blackboard, HakomeKAct::MOVE_WARP, WarpTime(blackboard));
        blackboard.GetFloat(KeysF::ActDistance) = DrawIn(kHakomeKWarp);
        blackboard.GetFloat(KeysF::ActHeight) = DrawIn(kHakomeKHeight);
        blackboard.GetInt(KeysF::SecondaryPressure) = 0;
        blackboard.GetInt(KeysF::ResetCounter) = 0;
    } else if constexpr (K == kJishouG) {
        SetAct(blackboard, JishouGAct::WARP_RANDOM, WarpTime(blackboard));
        const float distance = DrawIn(kJishouGWarp);
        PlaceWarp(blackboard, distance, DrawIn(kAnyAngle), 0.0f);
        blackboard.GetInt(KeysF::KindCounter) = 0;
    } else if constexpr (K == kJishouK) {
        SetAct(blackboard, JishouKAct::WARP_RANDOM, WarpTime(blackboard));
        const float distance = DrawIn(kJishouKWarp);
        PlaceWarp(blackboard, distance, DrawIn(kAnyAngle), 0.0f);
    } else if constexpr (K == kKubitsuriG) {
        SetAct(blackboard, KubitsuriGAct::WARP_RANDOM, WarpTime(blackboard));
        const float distance = DrawIn(kKubitsuriGWarp);
        PlaceWarp(blackboard, distance, DrawIn(kKubitsuriGAngle), 0.0f);
        blackboard.GetInt(KeysF::SecondaryPressure) = 0;
        blackboard.GetInt(KeysF::WarpPressure) = 0;
    } else if constexpr (K == kKubitsuriK) {
        SetAct(blackboard, KubitsuriKAct::WARP_RANDOM, WarpTime(blackboard));
        const float distance = DrawIn(kKubitsuriKWarp);
        PlaceWarp(blackboard, distance, DrawIn(kAnyAngle), 0.0f);
    } else if constexpr (K == kYuukonK) {
        SetAct(blackboard, YuukonKAct::WARP_RANDOM, DrawIn(kYuukonKTime));
        blackboard.GetFloat(KeysF::ActDistance) = DrawIn(kYuukonKWarp);
        blackboard.GetFloat(KeysF::ActAngle) = DrawIn(kYuukonKAngle);
    }
    return Act::kBehaviorSuccess;
}

template <GroupFKind K, class Base>
bool WarpTransition<K, Base>::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(KeysF::CurrentAct);
    if constexpr (K == kHakomeG)
        return act >= HakomeGAct::WARP_TO_FLYING && act <= HakomeGAct::ANGUISH_WARP;
    else if constexpr (K == kHakomeK)
        return act >= HakomeKAct::WARP_RANDOM && act <= HakomeKAct::ATTACK_WARP;
    else if constexpr (K == kJishouG)
        return act == JishouGAct::WARP_RANDOM || act == JishouGAct::MOVE_WARP;
    else if constexpr (K == kJishouK)
        return act == JishouKAct::WARP_RANDOM || act == JishouKAct::MOVE_WARP;
    else if constexpr (K == kKubitsuriG)
        return act == KubitsuriGAct::WARP_RANDOM || act == KubitsuriGAct::GROUND_MOVE_WARP;
    else if constexpr (K == kKubitsuriK)
        return act >= KubitsuriKAct::WARP_RANDOM && act <= KubitsuriKAct::HANG_UP_GRAPPLE_WARP &&
               act != KubitsuriKAct::HANGED_CLOSE_TO_TARGET_WARP;
    else if constexpr (K == kTobioriK)
        return act == TobioriKAct::WARP_RANDOM;
    else
        return act == YuukonKAct::WARP_RANDOM || act == YuukonKAct::MOVE_WARP;
}

template <GroupFKind K, class Base>
int32_t WarpTransition<K, Base>::Run(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(KeysF::CurrentAct);
    if constexpr (K == kHakomeG) {
        using namespace HakomeGAct;
        if (act == FLYING_ATTACK_WARP) {
            SetAct(blackboard, FLYING_ATTACK, kLongActTime);
        } else if (act == CRAWL_GRAPPLE_WARP) {
            SetAct(blackboard, CRAWL_GRAPPLE, kLongActTime);
        } else if (act == ANGUISH_WARP) {
            SetAct(blackboard, ANGUISH, kLongActTime);
            blackboard.GetInt(KeysF::WarpPressure) = 0;
        } else {
            SetAct(blackboard, STAND, AngleBehindTime(blackboard, kWarpStandPerDegree, kHakomeGStandBase));
        }
        return Act::kBehaviorSuccess;
    } else if constexpr (K == kHakomeK) {
        if (act == HakomeKAct::ATTACK_WARP)
            SetAct(blackboard, HakomeKAct::FLYING_ATTACK, kLongActTime);
        else
            SetAct(blackboard, HakomeKAct::STAND, AngleBehindTime(blackboard, kWarpStandPerDegree, kHakomeKStandBase));
        SetMode(blackboard, HakomeKMode::FLYING);
        return Act::kBehaviorSuccess;
    } else if constexpr (K == kJishouK) {
        blackboard.GetInt(KeysF::KindCounter) = 0;
        blackboard.GetInt(KeysF::BackOffCount) = 0;
        blackboard.GetInt(KeysF::WarpPressure) = 0;
        SetMode(blackboard, JishouKMode::NECK_KNIFE);
        return Base::Run(blackboard);
    } else if constexpr (K == kKubitsuriG) {
        SetAct(blackboard, KubitsuriGAct::STAND, AngleBehindTime(blackboard, kWarpStandPerDegree, kKubitsuriStandBase));
        return Act::kBehaviorSuccess;
    } else if constexpr (K == kKubitsuriK) {
        using namespace KubitsuriKAct;
        blackboard.GetInt(KeysF::WarpPressure) = 0;
        if (act == HANGED_HURL_ATTACK_WARP || act == HANGED_HURL_ATTACK_MOVE_WARP) {
            SetAct(blackboard, HANGED_HURL_ATTACK, kLongActTime);
            blackboard.GetInt(KeysF::AttackPressure) = 0;
        } else if (act == HANG_UP_GRAPPLE_WARP) {
            SetAct(blackboard, HANG_UP_GRAPPLE, kLongActTime);
            blackboard.GetInt(KeysF::AttackPressure) = 0;
        } else {
            SetAct(blackboard, STAND, AngleBehindTime(blackboard, kWarpStandPerDegree, kKubitsuriStandBase));
        }
        return Act::kBehaviorSuccess;
    } else {
        // JISHOU_G, YUUKON_K and TOBIORI_K: the selection over their follow-ups.
        return Base::Run(blackboard);
    }
}

template class WarpRandomLeaf<kHakomeG>;
template class WarpRandomLeaf<kHakomeK>;
template class WarpRandomLeaf<kJishouG>;
template class WarpRandomLeaf<kJishouK>;
template class WarpRandomLeaf<kKubitsuriG>;
template class WarpRandomLeaf<kKubitsuriK>;
template class WarpRandomLeaf<kYuukonK>;
template class WarpTransition<kHakomeG, Leaf>;
template class WarpTransition<kHakomeK, Leaf>;
template class WarpTransition<kKubitsuriG, Leaf>;
template class WarpTransition<kKubitsuriK, Leaf>;
template class WarpTransition<kJishouG, Act::PriorityBehaviorSelector>;
template class WarpTransition<kJishouK, Act::PriorityBehaviorSelector>;
template class WarpTransition<kYuukonK, Act::PriorityBehaviorSelector>;
template class WarpTransition<kTobioriK, Act::RandomBehaviorSelector>;

}  // namespace CharacterAct::GroupF
