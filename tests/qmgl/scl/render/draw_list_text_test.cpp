#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/scl/render/bump_block.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutDrawList;
using qmgl::scl::S_BUMP_BLOCK;

TEST(BumpBlock, AllocateAlignsAndRefusesWhatDoesNotFit)
{
    alignas(16) uint8_t memory[64];
    struct Case {
        const char* name;
        uint64_t used;
        uint64_t size;
        uint64_t bytes;
        uint64_t alignment;
        int64_t offset;  // -1: null
        uint64_t usedAfter;
    };
    const Case cases[] = {
        {"aligned step then fit", 40, 64, 16, 16, 48, 64},
        {"step made, bytes refused", 40, 60, 20, 16, -1, 48},
        {"step itself does not fit", 40, 44, 1, 16, -1, 40},
        {"already aligned", 32, 64, 32, 16, 32, 64},
        {"alignment 1", 3, 8, 5, 1, 3, 8},
        {"one byte too many", 0, 16, 17, 16, -1, 0},
    };
    for (const Case& c : cases) {
        S_BUMP_BLOCK block{memory, c.used, c.size};
        void* p = block.Allocate(c.bytes, c.alignment);
        if (c.offset < 0)
            EXPECT_EQ(p, nullptr) << c.name;
        else
            EXPECT_EQ(p, memory + c.offset) << c.name;
        EXPECT_EQ(block.used, c.usedAfter) << c.name;
    }
    S_BUMP_BLOCK empty{};
    EXPECT_EQ(empty.Allocate(0, 16), nullptr);
}

TEST(BumpBlock, CompareDrawDepthUsesTheTolerance)
{
    struct Case {
        float a;
        float b;
        int32_t expected;
    };
    const Case cases[] = {{1.0f, 1.001f, 0}, {1.0f, 1.01f, 2}, {1.01f, 1.0f, 1}, {-5.0f, -5.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::scl::CompareDrawDepth(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// A display of one list with scratch memory and a few text records.
class TextList {
public:
    TextList(uint64_t extraBytes, uint32_t records)
    {
        display = qmgl::scl::CLayoutDisplay::Create(&heap);
        qmgl::scl::S_DRAW_RING_SETUP setup;
        setup.count = 1;
        setup.nodesPerList = 4;
        setup.extraBytes = extraBytes;
        setup.recordReserve = records;
        if (display != nullptr && display->SetupRing(nullptr, setup)) {
            list = display->AcquireForBuild();
            list->Open(-1);
        }
    }
    ~TextList()
    {
        if (display != nullptr) {
            display->ReleaseBuild(false);
            qmgl::CSafeResource::Release(display);
        }
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    testsupport::RecordingAllocator heap;
    qmgl::scl::CLayoutDisplay* display = nullptr;
    CLayoutDrawList* list = nullptr;
};

class DrawListTextLines final : public qmgl::scl::ITextLineSource {
public:
    explicit DrawListTextLines(std::vector<uint32_t> ends) : m_ends(std::move(ends)) {}
    bool IsExhausted() override { return m_next >= m_ends.size(); }
    uint32_t GetLineEnd() override { return m_ends[m_next++]; }

private:
    std::vector<uint32_t> m_ends;
    size_t m_next = 0;
};

std::vector<uint8_t> Glyphs(uint32_t count)
{
    std::vector<uint8_t> bytes(count * CLayoutDrawList::kGlyphRecordSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST(DrawListText, RunCopiesStringGlyphsAndExtraWithoutGaps)
{
    TextList text(512, 4);
    ASSERT_NE(text.list, nullptr);
    const char16_t string[] = u"abc";
    qmgl::scl::S_TEXT_STYLE style{};
    style.text = string;
    style.scaleX = 2.0f;
    const std::vector<uint8_t> glyphs = Glyphs(5);
    const uint8_t extra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const void* main = &text;
    ASSERT_TRUE(text.list->AddTextRun(main, nullptr, nullptr, &style, glyphs.data(), 5, extra, 8, 9, -3, nullptr));
    const uint8_t* base = text.list->GetBumpBlock().base;
    EXPECT_EQ(text.list->GetBumpBlock().used, 8u + 100 + 8);
    ASSERT_EQ(text.list->GetTextRecordCount(), 1u);
    const qmgl::scl::S_TEXT_RUN_RECORD& r = *text.list->GetTextRecord(0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(r.style.text), base);
    EXPECT_EQ(std::memcmp(base, string, sizeof(string)), 0);
    EXPECT_EQ(r.text, base + 8);
    EXPECT_EQ(r.length, 5u);
    EXPECT_EQ(std::memcmp(r.text, glyphs.data(), glyphs.size()), 0);
    EXPECT_EQ(r.second, base + 108);
    EXPECT_EQ(r.secondLength, 8u);
    EXPECT_EQ(std::memcmp(r.second, extra, 8), 0);
    EXPECT_EQ(r.selector, 1);
    EXPECT_EQ(r.mainSource, main);
    EXPECT_EQ(r.style.scaleX, 2.0f);
    EXPECT_EQ(r.byteOption, 9);
    EXPECT_EQ(r.intOption, -3);
}

TEST(DrawListText, OneRecordPerLineAndOnlyTheFirstSelected)
{
    TextList text(512, 4);
    ASSERT_NE(text.list, nullptr);
    const std::vector<uint8_t> glyphs = Glyphs(12);
    DrawListTextLines lines({4, 9, 12});
    ASSERT_TRUE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, glyphs.data(), 12, nullptr, 0, 0, 0, &lines));
    ASSERT_EQ(text.list->GetTextRecordCount(), 3u);
    const uint8_t* glyphCopy = text.list->GetBumpBlock().base;
    const uint32_t starts[] = {0, 4, 9};
    const uint32_t lengths[] = {4, 5, 3};
    for (uint32_t i = 0; i < 3; ++i) {
        const qmgl::scl::S_TEXT_RUN_RECORD& r = *text.list->GetTextRecord(i);
        EXPECT_EQ(r.text, glyphCopy + starts[i] * CLayoutDrawList::kGlyphRecordSize) << i;
        EXPECT_EQ(r.length, lengths[i]) << i;
        EXPECT_EQ(r.selector, i == 0 ? 1 : 0) << i;
    }
    // Exhausted at once: no record, still true.
    DrawListTextLines none({});
    EXPECT_TRUE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, glyphs.data(), 12, nullptr, 0, 0, 0, &none));
    EXPECT_EQ(text.list->GetTextRecordCount(), 3u);
}

TEST(DrawListText, ShortagesRefuseTheRun)
{
    TextList text(64, 2);
    ASSERT_NE(text.list, nullptr);
    const std::vector<uint8_t> glyphs = Glyphs(4);
    // 80 glyph bytes in a 64-byte block: refused, nothing used.
    EXPECT_FALSE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, glyphs.data(), 4, nullptr, 0, 0, 0, nullptr));
    EXPECT_EQ(text.list->GetBumpBlock().used, 0u);
    // One free record and a run of two lines: the first line stays.
    ASSERT_TRUE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, glyphs.data(), 1, nullptr, 0, 0, 0, nullptr));
    DrawListTextLines two({1, 2});
    EXPECT_FALSE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, glyphs.data(), 2, nullptr, 0, 0, 0, &two));
    EXPECT_EQ(text.list->GetTextRecordCount(), 2u);
    // A line source that points past its glyphs gives an empty line, not a read past them.
    text.list->Clear();
    DrawListTextLines wild({1000});
    EXPECT_TRUE(text.list->AddTextRun(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, &wild));
    EXPECT_EQ(text.list->GetTextRecord(0)->length, 0u);
}

}  // namespace
