// Plain records of the audio stand-in: formats, buffers, devices, sends and
// effect chains. Every voice runs at kSampleRate and every processing pass
// covers kPassFrames frames.
#pragma once
#include <cstdint>

namespace host::audio {

class EffectProcessor;
class Voice;

// The rate of every voice and of the device.
constexpr uint32_t kSampleRate = 48000;
// Frames of one processing pass: 10 ms at the device rate.
constexpr uint32_t kPassFrames = 480;
// The most channels a voice or an effect handles.
constexpr uint32_t kMaxChannels = 64;
// Operation set 0 applies a change at once; CommitChanges(0) commits all.
constexpr uint32_t kCommitNow = 0;
constexpr uint32_t kCommitAll = 0;

// Format tags.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatAdpcm = 2;  // MS-ADPCM, 4 bits per sample
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatWma2 = 0x161;     // xWMA: the voice decodes the packets
constexpr uint16_t kFormatWmaPro = 0x162;   // xWMA, WMA Pro packets
constexpr uint16_t kFormatExtensible = 0xFFFE;  // `subFormat` says what the samples are

// Lowest and highest source rate a source voice accepts.
constexpr uint32_t kMinSourceRate = 1000;
constexpr uint32_t kMaxSourceRate = 200000;
// Coefficient pairs of an MS-ADPCM format.
constexpr uint32_t kAdpcmCoefficientPairs = 7;

// The sub-format of extensible integer PCM, byte for byte.
constexpr uint8_t kSubFormatPcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct WaveFormat {
    uint16_t formatTag = kFormatFloat;
    uint16_t channels = 0;
    uint32_t sampleRate = kSampleRate;
    uint16_t bitsPerSample = 32;
    uint32_t channelMask = 0;  // speaker bits; 0 = unspecified
    // The fields of the wider format records; a plain format leaves them 0.
    uint16_t blockAlign = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t extraSize = 0;
    uint16_t validBitsPerSample = 0;  // extensible
    uint8_t subFormat[16] = {};       // extensible
    uint16_t samplesPerBlock = 0;     // MS-ADPCM
    uint16_t coefficientCount = 0;    // MS-ADPCM
    int16_t coefficients[kAdpcmCoefficientPairs][2] = {};
};

// Speaker bits of a channel mask.
constexpr uint32_t kSpeakerFrontLeft = 0x1;
constexpr uint32_t kSpeakerFrontRight = 0x2;
constexpr uint32_t kSpeakerFrontCenter = 0x4;
constexpr uint32_t kSpeakerLowFrequency = 0x8;
constexpr uint32_t kSpeakerBackLeft = 0x10;
constexpr uint32_t kSpeakerBackRight = 0x20;
constexpr uint32_t kSpeakerSideLeft = 0x200;
constexpr uint32_t kSpeakerSideRight = 0x400;

// Flags of a buffer handed to an effect.
enum class BufferFlags : uint32_t {
    Silent = 0,  // the samples are to be treated as zeros
    Valid = 1,
};

// One block handed to an effect: `data` holds frameCount x channels
// interleaved floats (the channels of the format the effect was locked with),
// in place for input and output.
struct ProcessBuffer {
    float* data = nullptr;
    uint32_t validFrames = 0;
    BufferFlags flags = BufferFlags::Silent;
};

// Device states of the enumerator.
constexpr uint32_t kDeviceStateActive = 1;
constexpr uint32_t kDeviceStateDisabled = 2;
constexpr uint32_t kDeviceStateNotPresent = 4;
constexpr uint32_t kDeviceStateUnplugged = 8;
// The property id of a device's mixing format.
constexpr uint32_t kPropertyDeviceFormat = 0;

constexpr uint32_t kDeviceIdCapacity = 128;

struct DeviceDetails {
    char id[kDeviceIdCapacity] = {};
    char displayName[kDeviceIdCapacity] = {};
    uint32_t role = 0;
    WaveFormat outputFormat;
};

struct VoiceDetails {
    uint32_t creationFlags = 0;
    uint32_t inputChannels = 0;
    uint32_t inputSampleRate = 0;
};

struct SendDescriptor {
    uint32_t flags = 0;
    Voice* output = nullptr;
};

// count 0 with a null list: no sends; a null list pointer to a create call
// means "the default": the mastering voice.
struct SendList {
    uint32_t count = 0;
    const SendDescriptor* sends = nullptr;
};

struct EffectDescriptor {
    EffectProcessor* effect = nullptr;
    bool initialState = true;
    uint32_t outputChannels = 0;
};

struct EffectChain {
    uint32_t count = 0;
    const EffectDescriptor* effects = nullptr;
};

// A buffer of source samples; the caller keeps the bytes alive until the
// voice has played them or was flushed. Frames count from the buffer's
// start; a length of 0 means "to the end of the buffer".
struct SourceBuffer {
    uint32_t flags = 0;
    uint32_t bytes = 0;
    const uint8_t* data = nullptr;
    uint32_t playBegin = 0;
    uint32_t playLength = 0;
    uint32_t loopBegin = 0;
    uint32_t loopLength = 0;
    uint32_t loopCount = 0;  // extra plays of the loop region; kLoopInfinite: for ever
    void* context = nullptr;
};
constexpr uint32_t kEndOfStream = 0x40;
constexpr uint32_t kLoopInfinite = 255;

// What xWMA buffers a source voice was given, as asked (the packets
// themselves are decoded and played).
struct WmaCounters {
    uint32_t buffers = 0;
    uint64_t playBegin = 0;     // sum of the buffers' PlayBegin
    uint64_t playLength = 0;    // sum of the frames each buffer plays
    uint64_t decodedBytes = 0;  // sum of each buffer's last cumulative table entry
};

struct VoiceState {
    void* currentContext = nullptr;
    uint32_t buffersQueued = 0;
    uint64_t samplesPlayed = 0;
};

struct PerformanceData {
    uint64_t passes = 0;
    uint32_t activeSourceVoices = 0;
    uint32_t totalVoices = 0;
};

}  // namespace host::audio
