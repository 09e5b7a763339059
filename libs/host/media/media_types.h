// host::media: the stand-in for the platform's movie decoding. A source
// reader reads timed samples of a movie's video and audio streams from a
// byte stream; a capability query says what the video processor can do;
// a blit turns a decoded frame into 32-bit pixels.
//
// The decoding reader (ffmpeg_source_reader.h) is what the program
// installs; until a factory is installed the reader is the null reader,
// which opens any stream and plays a fixed short time of black frames, as
// tests that need no decoding keep it. Tests install scripted readers too
// (SetSourceReaderFactory).
#pragma once
#include <cstdint>
#include <vector>

namespace host::media {

// Results at this boundary, in the platform's 32-bit form.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);
constexpr Result kNotImplemented = static_cast<Result>(0x80004001u);
constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
constexpr bool Succeeded(Result r) { return r >= 0; }

// FourCC of the decoded video the readers deliver: 8-bit Y plane, then
// interleaved U/V at half resolution.
constexpr uint32_t kFourCcNv12 = 0x3231564E;

enum class StreamKind : int32_t { kVideo, kAudio, kOther };

struct VideoFormat {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t rateNumerator = 0;
    uint32_t rateDenominator = 1;
    uint32_t fourCc = kFourCcNv12;
};

// Audio format tags.
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

struct AudioFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extensionSize = 0;  // 22 for the extensible tag
    uint16_t subFormat = 0;      // the extensible tag's sub-format (a format tag)
};

// One decoded sample; times in 100 ns units.
struct Sample {
    int64_t time = 0;
    int64_t duration = 0;
    std::vector<uint8_t> data;
};

}  // namespace host::media
