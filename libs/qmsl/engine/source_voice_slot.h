// A slot of the engine's eight source voices for the movie player: its
// operations forward to the voice it holds, arguments unchanged.
#pragma once
#include <cstdint>

#include "host/audio/voice.h"

namespace qmsl {

class QmslSourceVoiceSlot {
public:
    host::audio::Result SetVolume(float volume, uint32_t operationSet = 0)
    {
        return m_voice->SetVolume(volume, operationSet);
    }
    host::audio::Result Start(uint32_t flags = 0, uint32_t operationSet = 0)
    {
        return m_voice->Start(flags, operationSet);
    }
    host::audio::Result Stop(uint32_t flags = 0, uint32_t operationSet = 0)
    {
        return m_voice->Stop(flags, operationSet);
    }
    host::audio::Result SubmitSourceBuffer(const host::audio::SourceBuffer* buffer)
    {
        return m_voice->SubmitSourceBuffer(buffer);
    }
    host::audio::Result FlushSourceBuffers() { return m_voice->FlushSourceBuffers(); }
    host::audio::Result Discontinuity() { return m_voice->Discontinuity(); }
    void GetState(host::audio::VoiceState* out) const { m_voice->GetState(out); }

    host::audio::SourceVoice* Voice() const { return m_voice; }

private:
    friend class CQmslEngine;
    host::audio::SourceVoice* m_voice = nullptr;  // null: the slot is free
};

// What other modules call a slot's voice.
using CQmslExternalVoice = QmslSourceVoiceSlot;

}  // namespace qmsl
