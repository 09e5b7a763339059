// The ghosts that lingering fragments call up (the fragment manager's
// update step 4): fragments gathered at a kind-70 ghost, or at a kind-40/41
// ghost they called up, bring a ghost of kind 40 or 41 near it; fragments
// gathered at a kind-60 ghost bring one of kind 65 or 66 near the player.
// The fragments bind to the new ghost, which is let go, fading out, once
// none is bound to it any more.
#include <algorithm>
#include <cmath>
#include <vector>

#include "character/character_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/player/player_object.h"
#include "game/battle/fragment.h"
#include "item/put/put_item.h"
#include "qmx/math/random.h"

namespace Game::Battle {
namespace {

// The ghost kinds of the two families and the kinds that call them up.
constexpr int32_t kCallerKind = 70;
constexpr int32_t kCalledKindA = 40;
constexpr int32_t kCalledKindB = 41;
constexpr int32_t kNearPlayerCaller = 60;
constexpr int32_t kNearPlayerKindA = 65;
constexpr int32_t kNearPlayerKindB = 66;
// More kind-40/41 enemies than this and no new one is called up.
constexpr int32_t kMaxCalledEnemies = 4;
// With fragments of this type, kinds 65 and 66 are called up while fewer
// than kMaxNearPlayerGhosts of them live.
constexpr int32_t kCrowdFragmentType = 4;
constexpr int32_t kMaxNearPlayerGhosts = 5;
// New ghosts take the first free id of [10000, 19999); 19999 means none.
constexpr uint16_t kFirstCalledId = 10000;
constexpr uint16_t kCalledIdEnd = 19999;
// The new ghost stands 100 + 200r from its anchor.
constexpr float kCalledDistanceBase = 100.0f;
constexpr float kCalledDistanceSpan = 200.0f;
constexpr float kCalledPi = 3.14159265f;
// Life of a called-up ghost per bound fragment (at least one's worth).
constexpr int32_t kLifePerFragment = 50;
// Fragment states in which a fragment lingers (scattering, drifting).
constexpr int32_t kScatteringState = 2;
constexpr int32_t kDriftingState = 5;
// Character flag bits the calling and letting go touch.
constexpr uint32_t kCalledFlagDrawn = 0x1;
constexpr uint32_t kCalledFlagCalled = 0x2;
constexpr uint32_t kCalledFlagKeepsAnimation = 0x4;
constexpr uint32_t kCalledNotLiving = 0x100 | 0x200;
// A let-go ghost fades out over this many seconds.
constexpr float kLetGoFadeSeconds = 1.0f;

bool IsLingering(const Game::Battle::Fragment* f)
{
    return f->state == kScatteringState || f->state == kDriftingState;
}

int32_t SourceKind(const Game::Battle::Fragment* f)
{
    return f->GetSource() != nullptr ? f->GetSource()->GetType() : -1;
}

bool IsCalledKind(int32_t kind)
{
    return kind == kCalledKindA || kind == kCalledKindB;
}

// Enemies of kinds 40 and 41.
std::vector<Character::CharacterObject*> CalledEnemies()
{
    std::vector<Character::CharacterObject*> out;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if (IsCalledKind(c->GetType()) && (c->flags & Character::kCharacterFlagIsEnemy) != 0)
            out.push_back(c);
    return out;
}

// 66 when int(2r) is 0, else 65.
int32_t PickNearPlayerKind()
{
    return static_cast<int32_t>(2.0f * qmx::math::RandomFloat()) == 0 ? kNearPlayerKindB : kNearPlayerKindA;
}

// A point 100-300 from `anchor` in a random direction about the vertical.
Math::Vector4 PointNear(const Math::Vector4& anchor)
{
    const float d = kCalledDistanceBase + kCalledDistanceSpan * qmx::math::RandomFloat();
    const float a = 2.0f * kCalledPi * qmx::math::RandomFloat() - kCalledPi;
    return Math::Vector4{anchor.x + d * std::sin(a), anchor.y, anchor.z + d * std::cos(a), 1.0f};
}

// The ghost let go: drawn again and faded out (once), and no longer called.
void LetGo(Character::CharacterHandle* handle)
{
    Character::CharacterObject* ghost = handle->character;
    if ((ghost->flags & kCalledFlagDrawn) == 0) {
        ghost->flags |= kCalledFlagDrawn;
        ghost->flags &= ~kCalledFlagCalled;
        if ((ghost->flags & kCalledFlagKeepsAnimation) == 0)
            ghost->animationSwitch = 0;
        ghost->fade0.StartFadeOut(kLetGoFadeSeconds, 0.0f);
    }
    Character::CharacterHandle::Unlink(handle);
    handle->character = nullptr;
}

// Fragments of a kind-70 source bind to a ghost it called up, those of a
// kind-60 source to a kind-65/66 ghost, those of kinds 40 and 41 to a ghost
// of their family.
bool BindsTo(const Game::Battle::Fragment* f, int32_t callerKind)
{
    const int32_t kind = SourceKind(f);
    if (callerKind == kCallerKind || callerKind == kNearPlayerCaller)
        return kind == callerKind;
    return IsCalledKind(kind);
}

void Track(Character::CharacterHandle* handle, Character::CharacterObject* ghost)
{
    handle->character = ghost;
    if (ghost != nullptr)
        Character::CharacterHandle::Link(handle);
}

}  // namespace

bool FragmentManager::IsSpawnedGhostInUse(const Character::CharacterObject* character) const
{
    bool used = false;
    ForEachFragment([&](const Game::Battle::Fragment* f) { used = used || f->GetSpawnedGhost() == character; });
    return used;
}

Character::CharacterObject* FragmentManager::PutCalledGhost(int32_t kind, const Math::Vector4& anchor,
                                                            int32_t spawnParameter, int32_t bindSourceKind,
                                                            int32_t* bound)
{
    *bound = 0;
    const uint16_t id = Character::CharacterManager::FindFreeId(kind, kFirstCalledId, kCalledIdEnd);
    if (id == kCalledIdEnd)
        return nullptr;
    const Math::Vector4 position = PointNear(anchor);
    const Item::PutObject put = Item::PutItem::PutAtPosition(Item::kPutKindCharacter, kind, id, position,
                                                             GetYawTowardsPlayer(position), spawnParameter);
    Character::CharacterObject* ghost = put.character;
    if (ghost == nullptr)
        return nullptr;
    Character::CharacterObject::Update(ghost, Character::CharacterUpdateContext{});
    ghost->flags |= kCalledFlagCalled;
    ghost->flags &= ~kCalledFlagDrawn;
    if ((ghost->flags & kCalledFlagKeepsAnimation) == 0)
        ghost->animationSwitch = 1;
    ForEachFragment([&](Game::Battle::Fragment* f) {
        if (!BindsTo(f, bindSourceKind) || !f->IsPastLifetime() || f->GetSpawnedGhost() != nullptr || !IsLingering(f))
            return;
        f->SetSpawnedGhost(ghost);
        // The first goes to the ghost's first gather point, the others to
        // random ones.
        f->SendToGhost(ghost, *bound == 0 ? 0 : -1);
        ++*bound;
    });
    return ghost;
}

Character::CharacterObject* FragmentManager::SpawnFragmentGhost(Character::CharacterObject* source)
{
    if (source == nullptr)
        return nullptr;
    const int32_t sourceKind = source->GetType();
    if (!IsCalledKind(sourceKind) && sourceKind != kCallerKind)
        return nullptr;
    const int32_t kind = sourceKind == kCallerKind ? kCalledKindA : sourceKind;
    int32_t bound = 0;
    Character::CharacterObject* ghost =
        PutCalledGhost(kind, source->GetWorldMatrix().r[3], source->GetResourceInstance(), sourceKind, &bound);
    if (ghost == nullptr)
        return nullptr;
    const int32_t life = kLifePerFragment * std::max(bound, 1);
    ghost->hitPoints = life;
    ghost->maxHitPoints = life;
    return ghost;
}

Character::CharacterObject* FragmentManager::SpawnNearPlayerGhost(Character::CharacterObject* source, int32_t type)
{
    if (source == nullptr || source->GetType() != kNearPlayerCaller)
        return nullptr;
    int32_t count65 = 0;
    int32_t count66 = 0;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if ((c->flags & kCalledNotLiving) != 0)
            continue;
        count65 += c->GetType() == kNearPlayerKindA ? 1 : 0;
        count66 += c->GetType() == kNearPlayerKindB ? 1 : 0;
    }
    int32_t kind = -1;
    if (type == kCrowdFragmentType) {
        if (count65 + count66 < kMaxNearPlayerGhosts)
            kind = PickNearPlayerKind();
    } else if (count65 == 0 && count66 == 0) {
        kind = PickNearPlayerKind();
    } else if (count66 == 0) {
        kind = kNearPlayerKindB;
    } else if (count65 == 0) {
        kind = kNearPlayerKindA;
    }
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (kind < 0 || Player::GetPlayerObject() == nullptr || player == nullptr)
        return nullptr;
    int32_t bound = 0;
    return PutCalledGhost(kind, player->GetWorldMatrix().r[3], 0, kNearPlayerCaller, &bound);
}

void FragmentManager::UpdateCalledGhosts()
{
    if (m_spawnedGhostA.character == nullptr) {
        Game::Battle::Fragment* lingering = nullptr;
        ForEachFragment([&](Game::Battle::Fragment* f) {
            if (lingering == nullptr && SourceKind(f) == kCallerKind && f->IsExpired() &&
                f->GetSpawnedGhost() == nullptr && IsLingering(f))
                lingering = f;
        });
        const std::vector<Character::CharacterObject*> enemies = CalledEnemies();
        const int32_t n = static_cast<int32_t>(enemies.size());
        Character::CharacterObject* source = nullptr;
        if (lingering != nullptr && n <= kMaxCalledEnemies) {
            source = lingering->GetSource();
        } else {
            bool calledLingering = false;
            ForEachFragment([&](const Game::Battle::Fragment* f) {
                calledLingering = calledLingering || (IsCalledKind(SourceKind(f)) && f->IsExpired() &&
                                                      f->GetSpawnedGhost() == nullptr && IsLingering(f));
            });
            if (calledLingering && n >= 1 && n <= kMaxCalledEnemies) {
                const int32_t pick =
                    n > 1 ? std::min(static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(n)), n - 1) : 0;
                source = enemies[static_cast<size_t>(pick)];
            }
        }
        if (source != nullptr)
            Track(&m_spawnedGhostA, SpawnFragmentGhost(source));
    } else if (!IsSpawnedGhostInUse(m_spawnedGhostA.character)) {
        LetGo(&m_spawnedGhostA);
    }

    if (m_spawnedGhostB.character == nullptr) {
        Game::Battle::Fragment* lingering = nullptr;
        ForEachFragment([&](Game::Battle::Fragment* f) {
            if (lingering == nullptr && SourceKind(f) == kNearPlayerCaller && f->IsExpired() && IsLingering(f))
                lingering = f;
        });
        if (lingering != nullptr)
            Track(&m_spawnedGhostB, SpawnNearPlayerGhost(lingering->GetSource(), lingering->GetMode()));
    } else if (!IsSpawnedGhostInUse(m_spawnedGhostB.character)) {
        LetGo(&m_spawnedGhostB);
    }
}

}  // namespace Game::Battle
