// The layout text path: the text writer's layout of 10,000 characters
// (under its earlier name: the writer once re-measured the whole line for
// every character; it keeps the width now, with its step history and private
// copy of the commands besides) against an incremental-width layout written
// here, on lines of 40 and of 1,000 code units, with byte-identical command
// lists; and the glyph atlas filling 1,000 glyphs against a memcpy of the
// same pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../device/device_bench_rig.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_writer.h"

namespace {

using namespace qmgl::scl;

constexpr uint64_t kArenaBytes = 64ull << 20;
constexpr int32_t kCharacters = 10000;
constexpr int8_t kAdvance = 10;
constexpr uint8_t kCell = 16;
constexpr int32_t kGlyphs = 1000;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// One sub-font: every code unit maps to glyph 1, a 16 x 16 grey cell of advance 10.
std::vector<uint8_t> BuildFont()
{
    const size_t subFont = 36;
    const size_t records = subFont + kN1GMapSize;
    const size_t bitmaps = records + 2 * kN1GGlyphRecordSize;
    std::vector<uint8_t> bytes(bitmaps + kCell * kCell, 0);
    std::memcpy(bytes.data(), "_N1G0000", 8);
    Put32(bytes, 8, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 20, static_cast<uint32_t>(bitmaps));
    Put32(bytes, 28, 1);
    Put32(bytes, 32, static_cast<uint32_t>(subFont));
    for (uint32_t unit = 0; unit < kN1GMapEntries; ++unit) {
        const uint16_t one = 1;
        std::memcpy(bytes.data() + subFont + 2 * unit, &one, 2);
    }
    uint8_t* glyph = bytes.data() + records + kN1GGlyphRecordSize;
    glyph[0] = kCell;
    glyph[1] = kCell;
    glyph[3] = kCell;
    glyph[4] = kAdvance;
    const uint32_t locator = uint32_t{kN1GEncodingBytes} << kN1GEncodingShift;
    std::memcpy(glyph + 8, &locator, 4);
    std::memset(bytes.data() + bitmaps, 0x80, kCell * kCell);
    return bytes;
}

class BenchContext {
public:
    BenchContext() : m_memory(std::malloc(kArenaBytes))
    {
        m_allocator.Initialize(m_memory, kArenaBytes, 4, 4, 16);
        m_holder = CAllocatorHolder::Create(&m_allocator, &m_allocator);
        const std::vector<uint8_t> bytes = BuildFont();
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        m_font = LoadN1GFont(&stream, &m_allocator);
    }
    ~BenchContext()
    {
        if (m_font != nullptr)
            m_font->ReleaseReference();
        CAllocatorHolder::Drop(m_holder);
        m_allocator.Finalize();
        std::free(m_memory);
    }
    BenchContext(const BenchContext&) = delete;
    BenchContext& operator=(const BenchContext&) = delete;
    CAllocatorHolder* Holder() const { return m_holder; }
    qmgl::IMemoryAllocator* Allocator() { return &m_allocator; }
    CN1GFont* Font() const { return m_font; }

private:
    void* m_memory;
    qmgl::CMemoryAllocator m_allocator;
    CAllocatorHolder* m_holder = nullptr;
    CN1GFont* m_font = nullptr;
};

std::vector<char16_t> Text()
{
    std::vector<char16_t> text;
    for (int32_t n = 0; n < kCharacters; ++n)
        text.push_back(static_cast<char16_t>(u'a' + n % 26));
    return text;
}

// Walked node by node: by index, each read walks the list from its start.
std::vector<uint8_t> Bytes(const prvt::S_SCL_LIST_EX<S_TEXT_COMMAND>& list)
{
    std::vector<uint8_t> bytes;
    for (prvt::ListNode* node = list.First(); node != nullptr; node = list.Next(node)) {
        const auto* raw = reinterpret_cast<const uint8_t*>(list.ValueOf(node));
        bytes.insert(bytes.end(), raw, raw + sizeof(S_TEXT_COMMAND));
    }
    return bytes;
}

// The writer's layout into `list`; false when a character failed.
bool WriterLayout(BenchContext& context, CTextWriter& writer, prvt::S_SCL_LIST_EX<S_TEXT_COMMAND>& list,
                  prvt::S_SCL_ARRAY_EX<uint8_t>& payload, const std::vector<char16_t>& text, int32_t lineUnits)
{
    list.Clear();
    if (!writer.Init(context.Holder(), context.Font(), nullptr, nullptr, nullptr, nullptr))
        return false;
    writer.SetOutput(&list, &payload);
    writer.SetParameters(S_TEXT_PARAM{});
    writer.SetBox(lineUnits * kAdvance, 1 << 20);
    bool ok = true;
    for (char16_t c : text)
        ok = writer.PutChar(c, -1) && ok;
    writer.Finish(false);
    return ok;
}

// The same layout with a running width: one glyph look-up per character.
bool IncrementalLayout(const CN1GFont* font, prvt::S_SCL_LIST_EX<S_TEXT_COMMAND>& list,
                       const std::vector<char16_t>& text, int32_t lineUnits)
{
    list.Clear();
    const int32_t box = lineUnits * kAdvance;
    int32_t width = 0;
    bool ok = true;
    for (char16_t c : text) {
        const int32_t advance = font->GetGlyph(0, c).advance;
        if (width != 0 && width + advance > box) {
            ok = list.Add(MakeTextCommand(kTextNewLine)) && ok;
            width = 0;
        }
        width += advance;
        ok = list.Add(MakeCharacterCommand(c, 0)) && ok;
    }
    return ok;
}

void BM_TextLayoutWholeLineMeasure(benchmark::State& state)
{
    BenchContext context;
    const std::vector<char16_t> text = Text();
    const int32_t lineUnits = static_cast<int32_t>(state.range(0));
    CTextWriter writer;
    prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> list, reference;
    prvt::S_SCL_ARRAY_EX<uint8_t> payload;
    list.SetHolder(context.Holder());
    reference.SetHolder(context.Holder());
    payload.SetAllocator(context.Holder());
    list.Reserve(kCharacters + 1024);
    reference.Reserve(kCharacters + 1024);
    payload.Reserve(16);
    if (!WriterLayout(context, writer, list, payload, text, lineUnits) ||
        !IncrementalLayout(context.Font(), reference, text, lineUnits) || Bytes(list) != Bytes(reference)) {
        state.SkipWithError("the layouts differ");
        return;
    }
    for (auto _ : state) {
        if (!WriterLayout(context, writer, list, payload, text, lineUnits))
            state.SkipWithError("a character failed");
        benchmark::DoNotOptimize(list.GetCount());
    }
    // The timed layouts re-use the writer (Init through the same holder),
    // which the check above did not see: the last of them must match too.
    if (Bytes(list) != Bytes(reference))
        state.SkipWithError("a repeated layout differs");
    state.SetItemsProcessed(state.iterations() * kCharacters);
    writer.Reset();
    list.Release();
    reference.Release();
    payload.Release();
}
BENCHMARK(BM_TextLayoutWholeLineMeasure)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TextLayoutIncrementalWidth(benchmark::State& state)
{
    BenchContext context;
    const std::vector<char16_t> text = Text();
    const int32_t lineUnits = static_cast<int32_t>(state.range(0));
    prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> list;
    list.SetHolder(context.Holder());
    list.Reserve(kCharacters + 1024);
    for (auto _ : state) {
        if (!IncrementalLayout(context.Font(), list, text, lineUnits))
            state.SkipWithError("an add failed");
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    list.Release();
}
BENCHMARK(BM_TextLayoutIncrementalWidth)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Rasterising 1,000 glyphs of 16 x 16 into the locked texture; the lock and
// unlock (whole-texture staging copies of the stand-in) are not timed.
void BM_GlyphAtlasFill(benchmark::State& state)
{
    // A device (and its engine context) of this benchmark's own: one kept
    // for the program's life would be every later benchmark's context.
    devicebench::BenchDevice rig;
    BenchContext context;
    qmgl::CGraphicsDevice* device = rig.device;
    qmgl::CTexture* texture = device != nullptr ? device->CreateTexture2D(1024, 1024, 1, 1, 1) : nullptr;
    CGlyphAtlas* atlas = CGlyphAtlas::Create(context.Font(), 1024, context.Allocator(), 2, false);
    if (texture == nullptr || atlas == nullptr) {
        state.SkipWithError("no texture or atlas");
        return;
    }
    atlas->SetTextures(texture, nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // Rotation mode with one texture: set it again as current each pass.
        atlas->SetTextures(texture, nullptr, nullptr);
        const bool locked = atlas->Lock();
        state.ResumeTiming();
        bool ok = locked;
        for (int32_t n = 0; ok && n < kGlyphs; ++n)
            ok = atlas->GetGlyphSlot(0x100u + static_cast<uint32_t>(n)) != nullptr;
        state.PauseTiming();
        atlas->Unlock();
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError("a glyph did not fit");
    }
    state.SetBytesProcessed(state.iterations() * kGlyphs * kCell * kCell * 4);
    atlas->ReleaseReference();
    texture->ReleaseReference();
}
BENCHMARK(BM_GlyphAtlasFill)->Unit(benchmark::kMicrosecond);

// The same pixels, already expanded to 32 bits, copied row by row into a
// 1024-pixel-wide surface at the same cell positions.
void BM_MemcpyGlyphPixels(benchmark::State& state)
{
    constexpr uint32_t kPitch = 1024 * 4;
    constexpr uint32_t kStride = kCell + 2;
    std::vector<uint8_t> surface(size_t{kPitch} * 1024, 0);
    std::vector<uint32_t> cell(kCell * kCell, 0x80808080u);
    for (auto _ : state) {
        for (int32_t n = 0; n < kGlyphs; ++n) {
            const uint32_t x = 2 + (n % 56) * kStride;
            const uint32_t y = 2 + (n / 56) * kStride;
            for (uint32_t row = 0; row < kCell; ++row)
                std::memcpy(surface.data() + (y + row) * kPitch + x * 4, cell.data() + row * kCell, kCell * 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kGlyphs * kCell * kCell * 4);
}
BENCHMARK(BM_MemcpyGlyphPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
