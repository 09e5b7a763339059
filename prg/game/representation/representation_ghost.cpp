#include "game/representation/representation_ghost.h"

#include <cmath>
#include <limits>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/representation/representation_manager.h"

namespace Game::Representation {
namespace {

// Distances in units of 100 world units: the start of the beat and its
// fastest point; the intervals there in frames of 1/30 s.
constexpr float kGhostStart = 15.0f;
constexpr float kGhostSlowFrames = 120.0f;
constexpr float kGhostFast = 3.0f;
constexpr float kGhostFastFrames = 30.0f;
constexpr float kDistanceUnit = 100.0f;
// The player's joint the distance is measured from.
constexpr int32_t kMeasureJoint = 1;
// Hostile characters, and the flag that hides one from the cue.
constexpr uint32_t kHostileFlag = 0x10;
constexpr uint32_t kIgnoredFlag = 0x100;
constexpr float kNoGhost = std::numeric_limits<float>::max();

constexpr CueRecord kGhostBeat = {24, 152, -1, -1};

}  // namespace

RepresentationGhost::RepresentationGhost()
    : RepresentationBase(kGhostStart, kGhostSlowFrames, kGhostFast, kGhostFastFrames), m_nearestDistance(kNoGhost)
{
}

RepresentationGhost* RepresentationGhost::GetInstance()
{
    return System::SingletonPtr<RepresentationGhost>::GetInstance();
}

void RepresentationGhost::Reset()
{
    m_nearestDistance = kNoGhost;
    m_timer = 0.0f;
    m_interval = 0.0f;
}

void RepresentationGhost::StopCue()
{
    Reset();
    RepresentationBase::StopCue();
}

void RepresentationGhost::Update(float seconds)
{
    if (IsFrozen() || RepresentationManager::GetInstance()->IsActive(kDying))
        return;
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const Math::Vector4 from = Character::CharacterObject::GetJointPosition(player, kMeasureJoint);
    float nearest = kNoGhost;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        if ((c->flags & kHostileFlag) == 0 || (c->flags & kIgnoredFlag) != 0)
            continue;
        const Math::Vector4& at = c->GetWorldMatrix().r[3];
        const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
        nearest = std::fmin(nearest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    m_nearestDistance = nearest / kDistanceUnit;
    Beat(m_nearestDistance, seconds, &m_timer, &m_interval, kGhostBeat);
}

}  // namespace Game::Representation
