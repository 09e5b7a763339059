#include "host/media/source_reader.h"

#include <algorithm>
#include <atomic>

namespace host::media {

namespace {

std::atomic<SourceReaderFactory> g_factory{nullptr};

// Size and rate of the null reader's frames.
constexpr int32_t kNullWidth = 64;
constexpr int32_t kNullHeight = 36;
constexpr int64_t kNullFrameDuration = 333333;  // 1/30 s
constexpr int64_t kNullFrames = 30;              // kNullMovieDuration of frames
// Black in studio range: Y 16, U and V 128.
constexpr uint8_t kBlackLuma = 16;
constexpr uint8_t kNeutralChroma = 128;

class NullSourceReader final : public SourceReader {
public:
    explicit NullSourceReader(int64_t frames) : m_frames(frames) {}

    bool GetStreamKind(int32_t index, StreamKind* kind) override
    {
        if (index != 0 || kind == nullptr)
            return false;
        *kind = StreamKind::kVideo;
        return true;
    }
    bool GetVideoFormat(int32_t index, VideoFormat* format) override
    {
        if (index != 0 || format == nullptr)
            return false;
        format->width = kNullWidth;
        format->height = kNullHeight;
        format->rateNumerator = 30;
        format->rateDenominator = 1;
        format->fourCc = kFourCcNv12;
        return true;
    }
    bool GetAudioFormat(int32_t, AudioFormat*) override { return false; }
    Result ReadSample(int32_t index, Sample* sample, bool* endOfStream) override
    {
        if (index != 0 || sample == nullptr || endOfStream == nullptr)
            return kInvalidArgument;
        *endOfStream = m_frame >= m_frames;
        if (*endOfStream)
            return kOk;
        sample->time = m_frame * kNullFrameDuration;
        sample->duration = kNullFrameDuration;
        const size_t luma = size_t{kNullWidth} * kNullHeight;
        sample->data.assign(luma + luma / 2, kNeutralChroma);
        std::fill(sample->data.begin(), sample->data.begin() + static_cast<std::ptrdiff_t>(luma),
                  kBlackLuma);
        ++m_frame;
        return kOk;
    }
    Result SetPosition(int64_t time) override
    {
        m_frame = time <= 0 ? 0 : (time + kNullFrameDuration - 1) / kNullFrameDuration;
        return kOk;
    }

private:
    int64_t m_frames;
    int64_t m_frame = 0;  // the next frame's number
};

}  // namespace

std::unique_ptr<SourceReader> CreateNullSourceReader(ByteStream* /*stream*/)
{
    return std::make_unique<NullSourceReader>(kNullFrames);
}

std::unique_ptr<SourceReader> CreateNullSourceReaderFor(int64_t duration)
{
    // Frames beyond this many would take longer than any caller waits.
    constexpr int64_t kMostFrames = int64_t{1} << 40;
    int64_t frames = duration <= 0 ? 1 : duration / kNullFrameDuration + (duration % kNullFrameDuration != 0 ? 1 : 0);
    if (frames > kMostFrames)
        frames = kMostFrames;
    return std::make_unique<NullSourceReader>(frames);
}

std::unique_ptr<SourceReader> CreateSourceReader(ByteStream* stream)
{
    SourceReaderFactory factory = g_factory.load(std::memory_order_acquire);
    return factory != nullptr ? factory(stream) : CreateNullSourceReader(stream);
}

void SetSourceReaderFactory(SourceReaderFactory factory)
{
    g_factory.store(factory, std::memory_order_release);
}

}  // namespace host::media
