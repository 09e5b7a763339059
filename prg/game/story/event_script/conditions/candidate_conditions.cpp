// The candidate conditions 106-120, which the selection opcodes ask of each
// character or placed object they offer; and the call through the
// candidate form. Conditions that read character state are false for a
// placed object.
#include <cmath>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/screen_rect.h"
#include "game/story/event_script/script_tally.h"
#include "item/item_object.h"
#include "qmgl/core/math/matrix_translation.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::HasStateBit;
using Conditions::Operand;


// The candidate's 8-byte key, whichever it is.
struct CandidateKey {
    int32_t value = 0;
    int16_t kind = 0;
    uint16_t id = 0;
    bool operator==(const CandidateKey&) const = default;
};

CandidateKey KeyOf(const Character::CharacterKey& key) { return CandidateKey{key.type, key.category, key.id}; }

CandidateKey KeyOf(const Candidate& candidate)
{
    if (candidate.character != nullptr)
        return KeyOf(candidate.character->GetKey());
    if (candidate.item != nullptr)
        return KeyOf(candidate.item->key.ToCharacterKey());
    return CandidateKey{};
}

CandidateKey KeyOf(const Character::CharacterObject& character) { return KeyOf(character.GetKey()); }

bool HasPosition(const Candidate& candidate) { return candidate.character != nullptr || candidate.item != nullptr; }

Math::Vector4 PositionOf(const Candidate& candidate)
{
    if (candidate.character != nullptr)
        return Conditions::CharacterPosition(*candidate.character);
    return Math::TranslationPoint(candidate.item->world);
}

bool IsPlayer(const Candidate& candidate)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    return player != nullptr && HasPosition(candidate) && KeyOf(candidate) == KeyOf(*player);
}

bool CandidateStateBit(const Candidate& candidate, int32_t bit)
{
    return candidate.character != nullptr && HasStateBit(*candidate.character, bit);
}

bool IsCandidateKind(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    return HasPosition(candidate) && KeyOf(candidate).kind == Operand(thread, pc, 2);
}

bool IsCandidateType(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    return IsCandidateKind(thread, candidate, pc) && KeyOf(candidate).value == Operand(thread, pc, 3);
}

bool IsCandidateKey(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    return IsCandidateType(thread, candidate, pc) &&
           KeyOf(candidate).id == static_cast<uint16_t>(Operand(thread, pc, 4));
}

bool IsCandidatePlayer(ScriptThread*, const Candidate& candidate, const uint8_t**) { return IsPlayer(candidate); }

bool IsCandidateCompanion(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    const Character::CharacterObject* companion = Buddy::GetBuddyCharacter();
    return companion != nullptr && HasPosition(candidate) && KeyOf(candidate) == KeyOf(*companion);
}

bool IsCandidateBit8(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return CandidateStateBit(candidate, Conditions::kStateBit8);
}

bool IsCandidateGhostReady(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return candidate.character != nullptr && Ghost::GhostManager::GetInstance()->HasGhostState2(candidate.character);
}

bool IsCandidateInBox(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    const EventBox* box = DataManage::GetInstance()->GetBox(Operand(thread, pc, 3));
    return box != nullptr && HasPosition(candidate) && BoxContains(*box, PositionOf(candidate));
}

bool IsCandidateEnemy(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return CandidateStateBit(candidate, Character::kCharacterBitEnemy);
}
bool IsCandidateBit5(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return CandidateStateBit(candidate, Conditions::kStateBit5);
}
bool IsCandidateBit6(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return CandidateStateBit(candidate, Conditions::kStateBit6);
}
bool IsCandidateBit7(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    return CandidateStateBit(candidate, Conditions::kStateBit7);
}

bool IsCandidateNear(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr || !HasPosition(candidate) || IsPlayer(candidate))
        return false;
    const Math::Vector4 a = PositionOf(candidate);
    const Math::Vector4 b = Conditions::CharacterPosition(*player);
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= static_cast<float>(Operand(thread, pc, 2));
}

bool IsCandidateInScreenRect(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    if (!HasPosition(candidate) || IsPlayer(candidate))
        return false;
    return IsOnScreenInRect(PositionOf(candidate),
                            CentredScreenRect(Operand(thread, pc, 2), Operand(thread, pc, 3), 1.0f));
}

// The state in which the character's update step is held at zero.
bool IsCandidateFrozen(ScriptThread*, const Candidate& candidate, const uint8_t**)
{
    const Character::CharacterObject* c = candidate.character;
    return c != nullptr && c->stopTimer > 0.0f && !(c->stopOverride > 0.0f);
}

struct CandidateRow {
    int32_t condition;
    CandidateHandler handler;
};

}  // namespace

void InstallCandidateConditions(HandlerEntry* table)
{
    static constexpr CandidateRow kRows[] = {
        {106, IsCandidateKind},      {107, IsCandidateType},    {108, IsCandidateKey},
        {109, IsCandidatePlayer},    {110, IsCandidateCompanion}, {111, IsCandidateBit8},
        {112, IsCandidateGhostReady}, {113, IsCandidateInBox},  {114, IsCandidateEnemy},
        {115, IsCandidateBit5},      {116, IsCandidateBit6},    {117, IsCandidateBit7},
        {118, IsCandidateNear},      {119, IsCandidateInScreenRect}, {120, IsCandidateFrozen},
    };
    for (const CandidateRow& row : kRows)
        table[ConditionEntry(row.condition)].candidate = row.handler;
}

bool TestCandidateCondition(int32_t k, ScriptThread* thread, const Candidate& candidate, const uint8_t** pc)
{
    const CandidateHandler test = FindCandidateHandler(k);
    if (test == nullptr)
        return false;
    TallyConditionTested(kFirstCandidateCondition + k);
    return test(thread, candidate, pc);
}

}  // namespace Game::Story::EventScript
