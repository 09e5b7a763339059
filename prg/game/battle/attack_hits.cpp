#include "game/battle/attack_hits.h"

#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "game/buddy/buddy_work.h"
#include "game/player/player_object.h"

namespace Game::Battle {
namespace {

// The joint whose position the hit direction is taken from.
constexpr int32_t kHitJoint = 2;
constexpr float kMinimumHorizontalSquared = 1.1920929e-05f;

// The damage left after the character's defence (percent); a defence above
// 100 leaves 0, not a negative damage that would heal.
int32_t ReduceByDefence(const Character::CharacterObject* c, int32_t damage)
{
    const int32_t d = c->damageReduction;
    if (d > 0)
        damage -= static_cast<int32_t>(static_cast<int64_t>(damage) * d / 100);
    return damage < 0 ? 0 : damage;
}

// The horizontal unit direction from the attacker to the victim's joint 2,
// its w the difference of the w parts; zero when the two stand one above
// the other.
Math::Vector4 HitDirection(const Character::CharacterObject* c, const Math::Vector4& attacker)
{
    Math::Matrix44 m;
    const Math::Vector4 joint = Character::ReadJointMatrix(Character::ModelOf(*c), kHitJoint, &m)
                                    ? m.r[3]
                                    : c->GetWorldMatrix().r[3];
    const float hx = joint.x - attacker.x;
    const float hz = joint.z - attacker.z;
    const float squared = hx * hx + hz * hz;
    if (squared <= kMinimumHorizontalSquared)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const float length = std::sqrt(squared);
    return Math::Vector4{hx / length, 0.0f, hz / length, joint.w - attacker.w};
}

}  // namespace

void ApplyAttackOnPlayer(Player::PlayerObject* player, const Math::Vector4& point, uint32_t flags, int32_t damage,
                         float wetnessChange)
{
    if (player == nullptr)
        return;
    Character::CharacterObject* c = player->GetCharacter();
    if (c == nullptr)
        return;
    const int32_t reduced = ReduceByDefence(c, damage);
    if (reduced == 0)
        return;
    Character::CharacterObject::SetFlagBit5(c, true);
    c->pendingDamage = player->IsInvulnerable() ? 0 : reduced;
    player->SetHitDirection(HitDirection(c, point));
    player->SetPendingWetness(wetnessChange);
    player->SetAttackCode(static_cast<int32_t>(flags));
    player->NotifyFinderHit();
}

void ApplyAttackOnCompanion(Buddy::BuddyWork* companion, const Math::Vector4& point, uint32_t flags,
                            int32_t damage, float wetnessChange)
{
    if (companion == nullptr || companion->character == nullptr)
        return;
    Character::CharacterObject* c = companion->character;
    const int32_t reduced = ReduceByDefence(c, damage);
    if (reduced == 0)
        return;
    Character::CharacterObject::SetFlagBit5(c, true);
    c->pendingDamage = reduced;
    companion->hitDirection = HitDirection(c, point);
    companion->pendingWetness = wetnessChange;
    companion->hitKindBits = static_cast<int32_t>(flags);
}

}  // namespace Game::Battle
