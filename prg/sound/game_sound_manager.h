// Sound::GameSoundManager: the game's front door to sound. It owns the
// sound-effect part (Sound::GameSeManager), the music part and the voice
// part, places the 3D listener once per update step, runs the three parts'
// updates and derives the pitch offset that slows character sounds while
// the player is in its slow state.
//
// Listener modes: 0 the player's head position with the view's
// orientation, 1 the player's head with the head's own orientation, 2 the
// view's eye, 3 a fixed point with the view's orientation.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_players.h"

namespace Sound {

constexpr int32_t kListenerModeDefault = 0;
constexpr int32_t kListenerModePlayerHead = 1;
constexpr int32_t kListenerModeCamera = 2;
constexpr int32_t kListenerModePoint = 3;
// Octaves character sounds drop while the player is slowed (bits 0xC0149A02).
constexpr float kSlowCharacterPitch = -2.3218999f;
// Listener speeds are capped at this length, units per second.
constexpr float kListenerMaxSpeed = 1000.0f;
// The bone of the player's model the listener sits on.
constexpr int32_t kListenerBone = 2;

class GameSoundManager {
public:
    // Get-or-create (held by a System::SingletonPtr).
    static GameSoundManager* GetInstance();
    static GameSeManager& GetSeManager();
    static BgmControl& GetBgmControl();
    static VoiceControl& GetVoiceControl();

    GameSoundManager();
    virtual ~GameSoundManager();
    GameSoundManager(const GameSoundManager&) = delete;
    GameSoundManager& operator=(const GameSoundManager&) = delete;

    void SetListenerDefault() { m_listenerMode = kListenerModeDefault; }
    void SetListenerCamera() { m_listenerMode = kListenerModeCamera; }
    void SetListenerPlayerHead() { m_listenerMode = kListenerModePlayerHead; }
    void SetListenerPoint(const Math::Vector4& position)
    {
        m_listenerMode = kListenerModePoint;
        m_listenerPoint = position;
    }
    int32_t GetListenerMode() const { return m_listenerMode; }
    float GetCharacterPitch() const { return m_characterPitch; }

    void Update(float dt);
    void UpdateListener(float dt);

private:
    GameSeManager m_se;
    BgmControl m_bgm;
    VoiceControl m_voice;
    int32_t m_listenerMode = kListenerModeDefault;
    Math::Vector4 m_listenerPoint;
    float m_characterPitch = 0.0f;
};

}  // namespace Sound
