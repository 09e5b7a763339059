// Finding the last entry (index 999) of a 1,000-entry message file: the
// view, made once as a loaded file makes it, reads the index of entries it
// built from the chain (every header and null unit checked against the
// image); the reference reads a bare offset index built once at set-up,
// with the same check of the index against its size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "layout/message/msg_file_view.h"
#include "support/layout/fmsg_writer.h"

namespace {

constexpr int32_t kEntries = 1000;
constexpr int32_t kLastEntry = 999;
constexpr int kLookups = 100000;

struct MessageImage {
    std::vector<uint16_t> storage;  // 2-byte aligned, as loaded images are
    uint64_t size = 0;
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(storage.data()); }
};

MessageImage MakeImage()
{
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < kEntries; ++i) {
        const std::string text = "message text number " + std::to_string(i);
        texts.emplace_back(text.begin(), text.end());
    }
    const std::vector<uint8_t> bytes = testsupport::BuildFmsg(texts);
    MessageImage image;
    image.storage.resize((bytes.size() + 1) / 2);
    std::memcpy(image.storage.data(), bytes.data(), bytes.size());
    image.size = bytes.size();
    return image;
}

const std::u16string kExpected = u"message text number 999";

bool IsExpected(const char16_t* text)
{
    return text != nullptr && std::u16string(text) == kExpected;
}

void BM_MsgFileViewLookup(benchmark::State& state)
{
    const MessageImage image = MakeImage();
    const Message::MsgFileView view(image.Bytes(), image.size);
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            const char16_t* text = view.GetText(kLastEntry);
            if (text == nullptr || text[20] != u'9') {
                state.SkipWithError("wrong text");
                return;
            }
            benchmark::DoNotOptimize(text);
            benchmark::ClobberMemory();
        }
    }
    if (!IsExpected(view.GetText(kLastEntry)))
        state.SkipWithError("wrong text");
}
BENCHMARK(BM_MsgFileViewLookup)->Unit(benchmark::kMillisecond);

void BM_OffsetIndex(benchmark::State& state)
{
    const MessageImage image = MakeImage();
    // Built once: the offset of every entry's text.
    std::vector<uint32_t> offsets;
    int32_t at = 0;
    std::memcpy(&at, image.Bytes() + 16, 4);
    for (int32_t i = 0; i < kEntries; ++i) {
        offsets.push_back(static_cast<uint32_t>(at) + 8);
        int32_t step = 0;
        std::memcpy(&step, image.Bytes() + at + 4, 4);
        at += step;
    }
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            // An index from a caller is checked against the index, as the view checks it.
            const char16_t* text = static_cast<size_t>(kLastEntry) < offsets.size()
                                       ? reinterpret_cast<const char16_t*>(image.Bytes() + offsets[kLastEntry])
                                       : nullptr;
            if (text == nullptr || text[20] != u'9') {
                state.SkipWithError("wrong text");
                return;
            }
            benchmark::DoNotOptimize(text);
            benchmark::ClobberMemory();
        }
    }
    if (!IsExpected(reinterpret_cast<const char16_t*>(image.Bytes() + offsets[kLastEntry])))
        state.SkipWithError("wrong text");
}
BENCHMARK(BM_OffsetIndex)->Unit(benchmark::kMillisecond);

}  // namespace
