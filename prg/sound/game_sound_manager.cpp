#include "sound/game_sound_manager.h"

#include <cmath>

#include "system/singleton_ptr.h"
#include "qmgl/core/math/vector_ops.h"
#include "sound/game_sound_services.h"
#include "sound/sound_system.h"

namespace Sound {

GameSoundManager* GameSoundManager::GetInstance()
{
    return System::SingletonPtr<GameSoundManager>::GetInstance();
}

GameSeManager& GameSoundManager::GetSeManager()
{
    return GetInstance()->m_se;
}

BgmControl& GameSoundManager::GetBgmControl()
{
    return GetInstance()->m_bgm;
}

VoiceControl& GameSoundManager::GetVoiceControl()
{
    return GetInstance()->m_voice;
}

GameSoundManager::GameSoundManager() : m_se(this), m_bgm(this), m_voice(this)
{
}

GameSoundManager::~GameSoundManager() = default;

void GameSoundManager::Update(float dt)
{
    UpdateListener(dt);
    m_se.Update(dt);
    m_bgm.Update(dt);
    m_voice.Update(dt);
    PlayerSoundFacts player;
    if (QueryPlayerObject(&player))
        m_characterPitch = player.slowSound != 0 ? kSlowCharacterPitch : 0.0f;
}

void GameSoundManager::UpdateListener(float dt)
{
    const SoundCharacter* player = QueryPlayerCharacter();
    SoundViewFacts view;
    if (player == nullptr || !QueryActiveView(&view))
        return;
    const CharacterSoundFacts facts = QueryCharacterFacts(player);
    Math::Matrix44 head = facts.record.world;
    QueryCharacterBone(player, kListenerBone, &head);
    Math::Vector4 front, top;
    if (m_listenerMode == kListenerModePlayerHead) {
        Math::Vector3NormalizeSafe(&front, Math::Vector4{head.r[2].x, head.r[2].y, head.r[2].z, 0.0f});
        Math::Vector3NormalizeSafe(&top, Math::Vector4{head.r[1].x, head.r[1].y, head.r[1].z, 0.0f});
    } else {
        const Math::Vector4 d{view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z,
                              view.target.w - view.eye.w};
        if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f || d.w != 0.0f) {
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
            front = Math::Vector4{d.x / length, d.y / length, d.z / length, d.w / length};
        } else {
            front = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        }
        top = view.up;
    }
    Math::Vector4 position;
    switch (m_listenerMode) {
    case kListenerModeCamera:
        position = view.eye;
        break;
    case kListenerModePoint:
        position = m_listenerPoint;
        break;
    default:
        position = head.r[3];
        break;
    }
    SoundSystem* system = SoundSystem::GetInstance();
    Math::Vector4 velocity;
    if (dt > 0.0f) {
        const Math::Vector4& previous = system->GetListener().position;
        velocity = Math::Vector4{(position.x - previous.x) / dt, (position.y - previous.y) / dt,
                                 (position.z - previous.z) / dt, (position.w - previous.w) / dt};
        const float speedSquared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
        if (speedSquared >= kListenerMaxSpeed * kListenerMaxSpeed) {
            const float scale = kListenerMaxSpeed / std::sqrt(speedSquared);
            velocity = Math::Vector4{velocity.x * scale, velocity.y * scale, velocity.z * scale,
                                     velocity.w * kListenerMaxSpeed};
        }
    }
    system->SetListener(&position, &front, &top, &velocity);
}

}  // namespace Sound
