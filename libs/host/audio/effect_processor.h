// The interface through which voices run effects: an intrusively counted
// object locked to one input and one output format, processing each pass's
// block in place. Effects that change the channel count get a buffer large
// enough for the larger of the two.
//
// Thread rules: LockForProcess, UnlockForProcess and Process run under the
// engine's graph lock (the processing thread or the caller of RunPasses);
// SetParameters and GetParameters come from any thread that calls the
// voice's effect operations. An effect keeps its own hand-off between them.
#pragma once
#include <cstdint>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"

namespace host::audio {

class EffectProcessor {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    virtual Result IsFormatSupported(const WaveFormat& input, const WaveFormat& output) = 0;
    virtual Result LockForProcess(const WaveFormat& input, const WaveFormat& output,
                                  uint32_t maxFrames) = 0;
    virtual void UnlockForProcess() = 0;
    // `enabled` is the chain entry's state; the effect decides what a
    // disabled block means for it.
    virtual void Process(ProcessBuffer& buffer, bool enabled) = 0;

    // Effects without parameters answer kErrorInvalidCall.
    virtual Result SetParameters(const void* data, uint32_t bytes) = 0;
    virtual Result GetParameters(void* data, uint32_t bytes) = 0;

protected:
    virtual ~EffectProcessor() = default;
};

}  // namespace host::audio
