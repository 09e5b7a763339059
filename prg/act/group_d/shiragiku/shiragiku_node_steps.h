// What SHIRAGIKU's decision nodes share: the face-cover test, the fake
// test, the current-act test and the urges the range selectors raise.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}

namespace CharacterAct::SHIRAGIKU_ComBehavior {

// The face cover (equipment 17) exists and has not faded out.
bool IsFaceCovered(const Act::Blackboard& blackboard);
// The character is a fake in its act modes (11 or 12).
bool IsFakeActing(const Act::Blackboard& blackboard);
// The current act is one of `acts`.
bool IsCurrentActIn(const Act::Blackboard& blackboard, const int32_t* acts, int32_t count);
template <int32_t N>
bool IsCurrentActIn(const Act::Blackboard& blackboard, const int32_t (&acts)[N])
{
    return IsCurrentActIn(blackboard, acts, N);
}

// The attack and summon urges before a range selector's rise.
struct Urges {
    int32_t attack;
    int32_t summon;
};
// What one range decision adds to the attack, summon and doll urges.
struct UrgeSteps {
    int32_t attack;
    int32_t summon;
    int32_t doll;
};
// Reads the attack and summon urges, then raises the three urges by the
// steps (saturating).
Urges RaiseUrges(Act::Blackboard& blackboard, const UrgeSteps& steps);

// A range child's weight: a base plus, for some, an urge from before the
// rise.
enum class UrgeTerm : int32_t { kNone, kAttack, kSummon };
struct BandWeight {
    int32_t base;
    UrgeTerm term;
};
int32_t WeightOf(const BandWeight& weight, const Urges& urges);
template <int32_t N>
void BandWeights(const BandWeight (&table)[N], const Urges& urges, int32_t (&out)[N])
{
    for (int32_t i = 0; i < N; ++i)
        out[i] = WeightOf(table[i], urges);
}

// HIDE_PEEK's side and the number of dolls to create: 1 with half the
// chance (min(int(2 r), 1), one draw).
int32_t DrawCoin();

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
