// The layout system's readers: TGA decoding of a 2048 x 2048 image, raw and
// run-length encoded, against a memcpy of the same file bytes (and, for the
// run-length image, of the decoded bytes); and string
// measurement of a 10,000-character text against a plain loop over a flat
// advance array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../memcpy_reference.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/package/tga_texture.h"
#include "qmgl/scl/text/font_metrics.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/scl/n1g_writer.h"
#include "support/scl/tga_writer.h"

namespace {

constexpr uint16_t kSide = 2048;
constexpr int32_t kCharacters = 10000;

// A 2048 x 2048 32-bit image of short horizontal runs (so that the
// run-length form holds both packet kinds).
std::vector<uint8_t> Pixels()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (size_t i = 0; i < pixels.size() / 4; ++i) {
        const uint8_t v = static_cast<uint8_t>((i / 7) * 37);
        pixels[i * 4 + 0] = v;
        pixels[i * 4 + 1] = static_cast<uint8_t>(v + 1);
        pixels[i * 4 + 2] = static_cast<uint8_t>(v + 2);
        pixels[i * 4 + 3] = 255;
    }
    return pixels;
}

const std::vector<uint8_t>& Image(bool runLength)
{
    static const std::vector<uint8_t> raw = [] {
        testsupport::TgaImage image;
        image.width = kSide;
        image.height = kSide;
        image.data = Pixels();
        return image.Build();
    }();
    static const std::vector<uint8_t> packed = [] {
        testsupport::TgaImage image;
        image.type = 10;
        image.width = kSide;
        image.height = kSide;
        image.data = testsupport::TgaEncodeRuns(Pixels(), 4);
        return image.Build();
    }();
    return runLength ? packed : raw;
}

struct Heap {
    Heap() : block(256ull << 20) { allocator.Initialize(block.data(), block.size(), 4, 4, 16); }
    std::vector<uint8_t> block;
    qmgl::CMemoryAllocator allocator;
};

void RunDecode(benchmark::State& state, bool runLength)
{
    static Heap heap;
    const std::vector<uint8_t>& file = Image(runLength);
    std::vector<uint8_t> surface(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::scl::CTGALoader loader(&stream, &heap.allocator);
        if (!loader.ReadHeader() || !loader.ReadPixels(surface.data(), surface.size(), kSide * 4, 0))
            state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_TgaDecodeRaw(benchmark::State& state)
{
    RunDecode(state, false);
}
void BM_TgaMemcpyRaw(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, Image(false));
}
void BM_TgaDecodeRunLength(benchmark::State& state)
{
    RunDecode(state, true);
}
void BM_TgaMemcpyRunLength(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, Image(true));
}
// The fairer reference for the run-length image: a copy of the bytes the
// decoder has to produce, which no decoder can beat.
void BM_TgaMemcpyRunLengthDecoded(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, Pixels());
}
BENCHMARK(BM_TgaDecodeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaMemcpyRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaDecodeRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaMemcpyRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaMemcpyRunLengthDecoded)->Unit(benchmark::kMillisecond);

struct Text {
    Text()
    {
        std::u16string letters;
        for (char16_t c = u'a'; c <= u'z'; ++c)
            letters += c;
        const std::vector<uint8_t> bytes =
            testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(letters, 8, 12, 9)).Build();
        fontBlock = bytes;
        qmgl::CByteArrayInputStream stream;
        stream.Open(fontBlock.data(), 0, fontBlock.size());
        font = qmgl::scl::LoadN1GFont(&stream, &heap.allocator);
        for (int32_t i = 0; i < kCharacters; ++i) {
            units.push_back(static_cast<char16_t>(u'a' + i % 26));
            faces.push_back(0);
        }
        units.push_back(0);
        for (int32_t c = 0; c < 65536; ++c)
            advances.push_back(font->GetGlyph(0, static_cast<uint32_t>(c)).advance);
    }
    Heap heap;
    std::vector<uint8_t> fontBlock;
    qmgl::scl::CN1GFont* font = nullptr;
    std::u16string units;
    std::vector<int32_t> faces;
    std::vector<int8_t> advances;
};

Text& GetText()
{
    static Text text;
    return text;
}

void BM_MeasureString(benchmark::State& state)
{
    Text& text = GetText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qmgl::scl::MeasureString(text.units.data(), text.faces.data(), text.font, 1.25f, 1, 1.0f, false));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCharacters);
}

// The same sum over a flat advance table: what one would write with the
// advances already unpacked.
void BM_MeasureFlatAdvances(benchmark::State& state)
{
    Text& text = GetText();
    for (auto _ : state) {
        int32_t sum = 0;
        const char16_t* p = text.units.data();
        int32_t n = 0;
        for (; p[n] != 0; ++n)
            sum += static_cast<int32_t>(1.25f * static_cast<float>(text.advances[p[n]]));
        benchmark::DoNotOptimize(static_cast<int32_t>(std::round(static_cast<float>(sum))) + (n - 1));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(BM_MeasureString);
BENCHMARK(BM_MeasureFlatAdvances);

}  // namespace
