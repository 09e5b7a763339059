// What the audio stand-in's FFmpeg decoders share: FFmpeg's log kept off
// stderr, one decoder context with its packet and frame, and decoded
// frames turned into the interleaved samples the voices and the sound
// library take. Private to host/audio; FFmpeg's own headers stay in the
// .cpp files.
#pragma once
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace host::audio {

// Sets FFmpeg's log level to quiet, once per process: a decoder that
// meets a bad packet reports it through its result, not on stderr.
void QuietFfmpegLog();

// A decoder of FFmpeg's and what it decodes with, freed together.
class FfmpegDecoding {
public:
    FfmpegDecoding() = default;
    ~FfmpegDecoding();
    FfmpegDecoding(const FfmpegDecoding&) = delete;
    FfmpegDecoding& operator=(const FfmpegDecoding&) = delete;

    // Makes the context of the decoder for `codecId` (an AVCodecID) with
    // `setupBytes` bytes of set-up, zeroed, for the caller to fill through
    // Context() before Open. False when the library has no such decoder.
    bool Allocate(int codecId, uint32_t setupBytes);
    bool Open();
    AVCodecContext* Context() const { return m_context; }
    // Hands the decoder one packet (copied, with the zero tail decoders read
    // into); false when it refuses it.
    bool Send(const uint8_t* packet, uint32_t bytes);
    // Tells the decoder no more packets come.
    bool SendEnd();
    // Appends the next decoded frame's samples, channels interleaved, as
    // floats in -1..1, and gives its channel count. 1: a frame; 0: none
    // ready; -1: the library failed, or gave a sample format the decoders
    // here never give.
    int Receive(std::vector<float>* out, uint32_t* channels);
    // Forgets what earlier packets left behind.
    void Flush();

private:
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<uint8_t> m_padded;
};

}  // namespace host::audio
