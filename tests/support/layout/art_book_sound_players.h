// The art book player's two music players as the tests see them: channels
// 0 and 1 (the BGM stream control's, or two of the test's own) over
// scripted stream players. A start is the channel's pending request (the
// channels are not stepped, so a start stays pending until taken); stops
// and part volumes are what reached the scripted players.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "prg/sound/scripted_bgm_player.h"
#include "sound/bgm/bgm_channel.h"

namespace testsupport {

struct BgmStart {
    int32_t id;
    uint32_t startMs;
    bool loop;
    float gain;
};

class ArtBookSoundPlayers {
public:
    // Two channels of the test's own.
    ArtBookSoundPlayers()
    {
        m_own[0].UsePlayer(&m_ownScripted[0]);
        m_own[1].UsePlayer(&m_ownScripted[1]);
        Attach(&m_own[0], &m_ownScripted[0], &m_own[1], &m_ownScripted[1]);
    }
    // Channels that exist elsewhere (the sound system's), already on the
    // scripted players.
    void Attach(Sound::BgmChannel* main, soundtest::ScriptedBgmPlayer* mainPlayer, Sound::BgmChannel* second,
                soundtest::ScriptedBgmPlayer* secondPlayer)
    {
        m_channels[0] = main;
        m_channels[1] = second;
        m_scripted[0] = mainPlayer;
        m_scripted[1] = secondPlayer;
    }
    Sound::BgmChannel* Channel(int32_t channel) const { return m_channels[channel]; }
    soundtest::ScriptedBgmPlayer& Scripted(int32_t channel) const { return *m_scripted[channel]; }

    // The pending start, taken (the channel forgets it); none without one.
    std::optional<BgmStart> TakeStart(int32_t channel)
    {
        Sound::BgmChannel* c = m_channels[channel];
        if (c->GetPendingId() == -1)
            return std::nullopt;
        const Sound::BgmPlayParam& p = c->GetPendingParam();
        const BgmStart start{c->GetPendingId(), p.startMs, p.loop != 0, p.gain};
        c->ClearPending();
        return start;
    }
    // The fade times of the stops so far, taken.
    std::vector<uint32_t> TakeStops(int32_t channel)
    {
        std::vector<uint32_t> fades;
        for (const qmsl::StreamStopParams& stop : m_scripted[channel]->stops)
            fades.push_back(stop.fadeMs);
        m_scripted[channel]->stops.clear();
        return fades;
    }
    // The stream player reports a running stream (or nothing).
    void SetPlaying(int32_t channel, bool playing)
    {
        m_scripted[channel]->state = playing ? Sound::kBgmStatePlaying : 0;
    }
    float LayerGain(int32_t channel, int32_t layer) const { return m_channels[channel]->GetLayerGain(layer); }

private:
    Sound::BgmChannel m_own[2];
    soundtest::ScriptedBgmPlayer m_ownScripted[2];
    Sound::BgmChannel* m_channels[2] = {};
    soundtest::ScriptedBgmPlayer* m_scripted[2] = {};
};

}  // namespace testsupport
