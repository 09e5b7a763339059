#include "game/representation/representation_dying.h"

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace Game::Representation {
namespace {

// Percent of life at which the beat starts, and at which it is fastest;
// the intervals there in frames of 1/30 s.
constexpr float kDyingStart = 25.0f;
constexpr float kDyingSlowFrames = 70.0f;
constexpr float kDyingFast = 5.0f;
constexpr float kDyingFastFrames = 25.0f;
// The reading without a player character, or of one without a maximum.
constexpr float kFullLife = 100.0f;

constexpr CueRecord kDyingBeat = {23, 152, -1, 11};

}  // namespace

RepresentationDying::RepresentationDying()
    : RepresentationBase(kDyingStart, kDyingSlowFrames, kDyingFast, kDyingFastFrames)
{
}

RepresentationDying* RepresentationDying::GetInstance()
{
    return System::SingletonPtr<RepresentationDying>::GetInstance();
}

void RepresentationDying::Reset()
{
    m_timer = 0.0f;
    m_interval = 0.0f;
}

void RepresentationDying::StopCue()
{
    Reset();
    RepresentationBase::StopCue();
}

float RepresentationDying::MeasureLife()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Character::CharacterObject* character = player != nullptr ? player->GetCharacter() : nullptr;
    if (character == nullptr)
        return kFullLife;
    // A character without a maximum reads as full life, not as a division by 0.
    if (character->maxHitPoints <= 0)
        return kFullLife;
    return static_cast<float>(character->hitPoints) / static_cast<float>(character->maxHitPoints) * 100.0f;
}

void RepresentationDying::Update(float seconds)
{
    if (IsFrozen())
        return;
    Beat(MeasureLife(), seconds, &m_timer, &m_interval, kDyingBeat);
}

}  // namespace Game::Representation
