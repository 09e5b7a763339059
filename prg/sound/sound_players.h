// The music-stream and voice players of the sound system: the music player
// is sound/bgm_stream_control.h, the voice player sound/voice_system.h.
//
// Thread rules: update thread, as the sound system that owns them.
#pragma once
#include "sound/bgm_control.h"
#include "sound/bgm_stream_control.h"
#include "sound/voice_system.h"

namespace Sound {

class GameSoundManager;

// The voice part of the game sound manager: nothing to play yet.
class GameSoundPart {
public:
    explicit GameSoundPart(GameSoundManager* owner) : m_owner(owner) {}
    void Init() {}
    void Update(float /*dt*/) {}
    void Shutdown() {}
    GameSoundManager* GetOwner() const { return m_owner; }

private:
    GameSoundManager* m_owner;
};

class VoiceControl : public GameSoundPart {
public:
    using GameSoundPart::GameSoundPart;
};

}  // namespace Sound
