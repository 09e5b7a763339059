// The music-stream and voice players of the sound system. The voice player
// has nothing to play yet: it has the life cycle the sound system drives
// (Init with the sound device, Update every step, Shutdown before the
// device goes). The music player is sound/bgm_stream_control.h.
//
// Thread rules: update thread, as the sound system that owns them.
#pragma once
#include "sound/bgm_control.h"
#include "sound/bgm_stream_control.h"

namespace qmgl {
class CSoundDeviceResource;
class CSoundStreamVoicePoolResource;
}  // namespace qmgl

namespace Sound {

class VoiceSystem {
public:
    void Init(qmgl::CSoundDeviceResource* device, qmgl::CSoundStreamVoicePoolResource* pool)
    {
        m_device = device;
        m_pool = pool;
    }
    void Update(float /*dt*/) {}
    void Shutdown()
    {
        m_device = nullptr;
        m_pool = nullptr;
    }
    qmgl::CSoundStreamVoicePoolResource* GetStreamPool() const { return m_pool; }

private:
    qmgl::CSoundDeviceResource* m_device = nullptr;      // not owned
    qmgl::CSoundStreamVoicePoolResource* m_pool = nullptr;  // not owned
};

}  // namespace Sound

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
