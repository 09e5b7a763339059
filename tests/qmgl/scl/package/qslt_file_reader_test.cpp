// The texture-list reader on the GPU stand-in: the version x format table,
// pixels copied row by row through a pitch wider than the row size, the
// sampler bits, sprite sheets with their rectangles and shared textures,
// exact names, a table of
// hostile files that open to fewer entries or read no texture, leaking
// nothing, and one of data too short to fill the first level, refused before
// a texture is made.
#include "qmgl/scl/package/qslt_file_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/gpu/call.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/resource/texture_part.h"
#include "support/scl/qslt_writer.h"

namespace {

using qmgl::scl::CQSLTFileReader;
using testsupport::QsltEntry;
using testsupport::QsltSpec;

struct Rig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator heap;
    std::vector<uint8_t> bytes;
    qmgl::CByteArrayInputStream stream;
    CQSLTFileReader reader{device.device, &heap};

    bool Open(const QsltSpec& spec)
    {
        bytes = testsupport::WriteQslt(spec);
        return OpenBytes();
    }
    bool OpenBytes()
    {
        stream.Open(bytes.data(), 0, bytes.size());
        return reader.Open(&stream, 0, nullptr, nullptr, false);
    }
    ~Rig()
    {
        reader.Close();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
};

// Bytes of one row of an 8 x 8 level by format index: eight four-byte
// texels, or two 4 x 4 blocks of 8 bytes (indices 1 and 4) or of 16.
uint32_t QsltRowBytesOf8Wide(uint32_t formatIndex)
{
    if (formatIndex >= 1 && formatIndex <= 6)
        return formatIndex == 1 || formatIndex == 4 ? 16 : 32;
    return 32;
}

// An 8 x 8 texture whose data fills its level exactly.
QsltEntry QsltFileReaderEntry(const std::string& name, uint32_t formatIndex = 0)
{
    QsltEntry e;
    e.name = name;
    e.texture.formatIndex = formatIndex;
    e.texture.width = 8;
    e.texture.height = 8;
    e.texture.rowSize = QsltRowBytesOf8Wide(formatIndex);
    // Formats 4-6 copy one block of data: the level's two rows of blocks.
    if (formatIndex >= 4 && formatIndex <= 6)
        e.texture.pixels = testsupport::QsltPattern(2 * QsltRowBytesOf8Wide(formatIndex), formatIndex);
    return e;
}

TEST(QsltReader, VersionAndFormatTable)
{
    const int32_t codes[qmgl::scl::kQsltFormatCount] = {1, 6, 7, 8, 16, 17, 18, 87, 88};
    for (const char* version : {"0011", "0012", "0013"}) {
        const bool newer = std::string(version) != "0011";
        for (uint32_t index = 0; index < qmgl::scl::kQsltFormatCount; ++index) {
            SCOPED_TRACE(std::string(version) + " index " + std::to_string(index));
            Rig rig;
            QsltSpec spec;
            spec.version = version;
            spec.entries = {QsltFileReaderEntry("t", index)};
            ASSERT_TRUE(rig.Open(spec));
            const bool valid = index < 7 || newer;
            EXPECT_EQ(qmgl::scl::QsltTextureFormat(index, rig.reader.GetVersion()), valid ? codes[index] : -1);
            qmgl::CTexture* texture = rig.reader.ReadTexture(rig.reader.FindProperty("t"));
            // The device has no engine formats 87 and 88 yet: it makes no texture of them.
            const bool made = valid && index < 7;
            ASSERT_EQ(texture != nullptr, made);
            if (texture != nullptr) {
                EXPECT_EQ(texture->Record().EngineFormat(), codes[index]);
                texture->ReleaseReference();
            }
        }
    }
    EXPECT_EQ(qmgl::scl::QsltTextureFormat(9, 13), -1);
}

TEST(QsltReader, PixelsGoRowByRowThroughAWiderPitch)
{
    // The copy on its own: rows of 16 bytes into a pitch of 24.
    const std::vector<uint8_t> source = testsupport::QsltPattern(16 * 3, 5);
    std::vector<uint8_t> target(24 * 3, 0xEE);
    ASSERT_TRUE(qmgl::scl::CopyQsltRows(target.data(), target.size(), 24, source.data(), source.size(), 16, 3));
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(std::memcmp(target.data() + 24 * row, source.data() + 16 * row, 16), 0) << row;
        EXPECT_EQ(target[24 * row + 16], 0xEE) << row;  // padding untouched
    }
    EXPECT_FALSE(qmgl::scl::CopyQsltRows(target.data(), target.size(), 12, source.data(), source.size(), 16, 3));
    EXPECT_FALSE(qmgl::scl::CopyQsltRows(target.data(), 24 * 2, 24, source.data(), source.size(), 16, 3));

    // Through a texture: 3 x 4 of format 0, rows of 12 bytes in a pitch of 16.
    Rig rig;
    QsltSpec spec;
    QsltEntry e;
    e.name = "rows";
    e.texture.width = 3;
    e.texture.rowSize = 12;
    spec.entries = {e};
    ASSERT_TRUE(rig.Open(spec));
    qmgl::CTexture* texture = rig.reader.ReadTexture(rig.reader.FindProperty("rows"));
    ASSERT_NE(texture, nullptr);
    uint8_t* pixels = nullptr;
    const uint32_t pitch = texture->LockSurface(&pixels, 0, 0);
    ASSERT_NE(pixels, nullptr);
    ASSERT_GT(pitch, 12u);
    const std::vector<uint8_t> written = testsupport::QsltPattern(12 * 4, 0);
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_EQ(std::memcmp(pixels + uint64_t{pitch} * row, written.data() + 12 * row, 12), 0) << row;
    texture->UnlockSurface(0);
    texture->ReleaseReference();
}

TEST(QsltReader, SamplerValuesGoToTheirBitsAndKeepTheMiddle)
{
    Rig rig;
    QsltSpec spec;
    QsltEntry e = QsltFileReaderEntry("s");
    e.texture.samplers[0] = 0xFFFFFFFD;  // 2 bits used: 1
    e.texture.samplers[1] = 2;
    e.texture.samplers[2] = 3;
    e.texture.samplers[3] = 1;
    spec.entries = {e};
    ASSERT_TRUE(rig.Open(spec));
    qmgl::CTexture* plain = rig.device.device->CreateTexture2D(8, 8, 1, 1, 0);
    ASSERT_NE(plain, nullptr);
    const uint16_t before = plain->Record().sampler0;
    plain->ReleaseReference();
    qmgl::CTexture* texture = rig.reader.ReadTexture(rig.reader.FindProperty("s"));
    ASSERT_NE(texture, nullptr);
    const uint16_t word = texture->Record().sampler0;
    EXPECT_EQ(word & 0x3u, 1u);
    EXPECT_EQ((word >> 2) & 0x3u, 2u);
    EXPECT_EQ((word >> 10) & 0x3u, 3u);
    EXPECT_EQ((word >> 12) & 0x3u, 1u);
    EXPECT_EQ(word & 0x3F0u, before & 0x3F0u);
    EXPECT_EQ(word & 0xC000u, 0u);
    texture->ReleaseReference();
}

TEST(QsltReader, ASheetTakesItsPixelSizeAndCornersFromItsGroups)
{
    struct Case {
        const char* what;
        float u0, v0, u1, v1;
        int32_t width, height;  // 0: no sheet
    };
    const Case cases[] = {
        {"the default groups: the whole texture", 0.0f, 0.0f, 1.0f, 1.0f, 8, 8},
        {"the left half", 0.0f, 0.0f, 0.5f, 1.0f, 4, 8},
        {"the lower right quarter", 0.5f, 0.5f, 1.0f, 1.0f, 4, 4},
        {"a flipped row rounds to its size", 0.75f, 0.0f, 0.0f, 0.25f, 6, 2},
        {"no width", 0.5f, 0.0f, 0.5f, 1.0f, 0, 0},
        {"no height", 0.0f, 0.25f, 1.0f, 0.25f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        QsltSpec spec;
        QsltEntry sheet = QsltFileReaderEntry("sheet");
        testsupport::SetQsltSheetRect(&sheet, c.u0, c.v0, c.u1, c.v1);
        spec.entries = {sheet};
        ASSERT_TRUE(rig.Open(spec));
        qmgl::scl::CTexturePart* part = rig.reader.ReadSpriteSheet("sheet", nullptr);
        if (c.width == 0) {
            EXPECT_EQ(part, nullptr);
            continue;
        }
        ASSERT_NE(part, nullptr);
        EXPECT_STREQ(part->GetName(), "sheet");
        int32_t width = 0;
        int32_t height = 0;
        part->GetPixelSize(&width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        const float corners[8] = {c.u0, c.v0, c.u1, c.v0, c.u0, c.v1, c.u1, c.v1};
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(part->GetCorners()[i], corners[i]) << i;
        part->ReleaseReference();
    }
}

TEST(QsltReader, OnlySheetEntriesGiveSheets)
{
    Rig rig;
    QsltSpec spec;
    QsltEntry sheet = QsltFileReaderEntry("sheet");
    testsupport::SetQsltSheetRect(&sheet, 0.0f, 0.0f, 1.0f, 1.0f);
    QsltEntry unreadable = QsltFileReaderEntry("unreadable");
    unreadable.dataOffsetOverride = 1 << 20;  // past the file's end
    testsupport::SetQsltSheetRect(&unreadable, 0.0f, 0.0f, 1.0f, 1.0f);
    spec.entries = {QsltFileReaderEntry("plain"), sheet, unreadable};
    ASSERT_TRUE(rig.Open(spec));
    EXPECT_EQ(rig.reader.ReadSpriteSheet("plain", nullptr), nullptr) << "a texture, not a sheet";
    EXPECT_EQ(rig.reader.ReadSpriteSheet("she", nullptr), nullptr) << "no such name";
    EXPECT_EQ(rig.reader.ReadSpriteSheet(nullptr, nullptr), nullptr);
    EXPECT_EQ(rig.reader.ReadSpriteSheet("unreadable", nullptr), nullptr) << "its texture cannot be read";
    EXPECT_EQ(rig.reader.GetCachedSheetCount(), 0u);
    rig.reader.Close();
    EXPECT_EQ(rig.reader.ReadSpriteSheet("sheet", nullptr), nullptr) << "a closed reader";
}

TEST(QsltReader, SheetsOfOneTextureReadItOnceAndOutliveTheClose)
{
    Rig rig;
    testsupport::RecordingAllocator sheetHeap;
    QsltSpec spec;
    QsltEntry left = QsltFileReaderEntry("sheet_left");
    testsupport::SetQsltSheetRect(&left, 0.0f, 0.0f, 0.5f, 1.0f);
    QsltEntry right = QsltFileReaderEntry("sheet_right");
    testsupport::SetQsltSheetRect(&right, 0.5f, 0.0f, 1.0f, 1.0f);
    right.shareDataOf = 0;
    spec.entries = {left, right};
    const uint64_t before = rig.device.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures);
    ASSERT_TRUE(rig.Open(spec));
    qmgl::scl::CTexturePart* a = rig.reader.ReadSpriteSheet("sheet_left", nullptr);
    const uint64_t oneTexture = rig.device.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures);
    qmgl::scl::CTexturePart* b = rig.reader.ReadSpriteSheet("sheet_right", &sheetHeap);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_GT(oneTexture, before);
    EXPECT_EQ(rig.device.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), oneTexture)
        << "the second sheet read no texture of its own";
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    EXPECT_EQ(rig.reader.GetCachedSheetCount(), 1u);
    EXPECT_EQ(sheetHeap.LiveCount(), 1) << "the sheet given an allocator is made there";
    const qmgl::scl::S_TEXTURE_READ_PROPERTY* p = rig.reader.FindProperty("sheet_right");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->index, 1u);

    // The reader lets its cached texture go; the two sheets keep it.
    rig.reader.Close();
    ASSERT_EQ(a->GetTexture()->GetReferenceCount(), 2);
    EXPECT_EQ(a->GetTextureData()->width, 8);
    int32_t width = 0;
    int32_t height = 0;
    b->GetPixelSize(&width, &height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 8);
    a->ReleaseReference();
    EXPECT_EQ(rig.device.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), oneTexture);
    b->ReleaseReference();
    EXPECT_EQ(rig.device.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), before)
        << "the last sheet takes the texture with it";
    EXPECT_EQ(sheetHeap.LiveCount(), 0);
}

TEST(QsltReader, OnlyExactNamesMatch)
{
    Rig rig;
    QsltSpec spec;
    spec.version = "0012";
    spec.entries = {QsltFileReaderEntry("button_01"), QsltFileReaderEntry("button_01")};
    ASSERT_TRUE(rig.Open(spec));
    EXPECT_EQ(rig.reader.FindProperty("button"), nullptr);
    EXPECT_EQ(rig.reader.FindProperty("button_012"), nullptr);
    ASSERT_NE(rig.reader.FindProperty("button_01"), nullptr);
    EXPECT_EQ(rig.reader.FindProperty("button_01")->index, 0u);
    // Version 12 entries are textures with the default groups.
    EXPECT_EQ(rig.reader.GetProperty(1)->kind, qmgl::scl::kQsltTexture);
    EXPECT_EQ(rig.reader.GetProperty(1)->groupA[2], 0x3F800000u);
    EXPECT_FALSE(rig.OpenBytes());  // already open
}

TEST(QsltReader, HostileFilesYieldFewerEntriesOrNoTexture)
{
    struct Case {
        const char* what;
        QsltSpec spec;
        size_t cutTo;        // 0: whole file
        bool opens;
        uint32_t entries;    // properties after Open
        bool firstTexture;   // entry 0 reads a texture
    };
    auto with = [](auto change) {
        QsltSpec spec;
        spec.entries = {QsltFileReaderEntry("a"), QsltFileReaderEntry("b")};
        change(spec);
        return spec;
    };
    std::vector<Case> cases = {
        {"whole", with([](QsltSpec&) {}), 0, true, 2, true},
        {"bad magic", with([](QsltSpec& s) { s.magic = "QSLX"; }), 0, false, 0, false},
        {"bad version", with([](QsltSpec& s) { s.version = "0014"; }), 0, false, 0, false},
        {"short header", with([](QsltSpec&) {}), 63, false, 0, false},
        {"huge count", with([](QsltSpec& s) { s.countOverride = 0x7FFFFFFF; }), 0, true, 0, false},
        {"count one more", with([](QsltSpec& s) { s.countOverride = 3; }), 0, true, 0, false},
        {"huge name length", with([](QsltSpec& s) { s.entries[1].nameLengthOverride = 0xFFFFFFF0; }), 0, true, 1, true},
        {"names block short", with([](QsltSpec& s) { s.namesSizeOverride = 3; }), 0, true, 1, true},
        {"cut in the names", with([](QsltSpec&) {}), 64 + 2 * 76 + 3, true, 1, false},
        {"data offset outside", with([](QsltSpec& s) { s.entries[0].dataOffsetOverride = 0xFFFFFF00; }), 0, true, 2,
         false},
        {"data size past the end",
         with([](QsltSpec& s) { s.entries[0].texture.dataSizeOverride = 0x7FFFFFFF; }), 0, true, 2, false},
        {"rows larger than the data", with([](QsltSpec& s) { s.entries[0].texture.dataSizeOverride = 16; }), 0, true,
         2, false},
        {"row size over the pitch", with([](QsltSpec& s) {
             s.entries[0].texture.rowSize = 4096;
             s.entries[0].texture.pixels.assign(4096 * 8, 1);
         }),
         0, true, 2, false},
        {"zero width", with([](QsltSpec& s) { s.entries[0].texture.width = 0; }), 0, true, 2, false},
        {"negative height", with([](QsltSpec& s) { s.entries[0].texture.height = -8; }), 0, true, 2, false},
        {"format index 9", with([](QsltSpec& s) { s.entries[0].texture.formatIndex = 9; }), 0, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.bytes = testsupport::WriteQslt(c.spec);
        if (c.cutTo != 0)
            rig.bytes.resize(c.cutTo);
        ASSERT_EQ(rig.OpenBytes(), c.opens);
        EXPECT_EQ(rig.reader.GetPropertyCount(), c.entries);
        qmgl::CTexture* texture = rig.reader.ReadTexture(rig.reader.GetProperty(0));
        EXPECT_EQ(texture != nullptr, c.firstTexture);
        if (texture != nullptr)
            texture->ReleaseReference();
    }
}

TEST(QsltReader, DataThatCannotFillTheFirstLevelIsRefusedBeforeATextureIsMade)
{
    struct Case {
        const char* what;
        uint32_t formatIndex;
        void (*change)(testsupport::QsltTexture&);
    };
    const Case cases[] = {
        // No row size and no data: the rows alone fit any width and height.
        {"row size and data size zero", 0,
         [](testsupport::QsltTexture& t) {
             t.rowSizeOverride = 0;
             t.dataSizeOverride = 0;
         }},
        {"row size a texel short", 0, [](testsupport::QsltTexture& t) { t.rowSize = 28; }},
        {"data a row short", 0, [](testsupport::QsltTexture& t) { t.dataSizeOverride = 32 * 7; }},
        {"block row size a block short", 1, [](testsupport::QsltTexture& t) { t.rowSize = 8; }},
        {"wide block row size a block short", 3, [](testsupport::QsltTexture& t) { t.rowSize = 16; }},
        {"block row size zero", 2, [](testsupport::QsltTexture& t) { t.rowSizeOverride = 0; }},
        {"block data a row short", 2, [](testsupport::QsltTexture& t) { t.dataSizeOverride = 32; }},
        {"one block a block short", 4, [](testsupport::QsltTexture& t) { t.pixels.resize(24); }},
        {"one wide block a row short", 5, [](testsupport::QsltTexture& t) { t.pixels.resize(32); }},
        {"one block of no data", 6, [](testsupport::QsltTexture& t) { t.dataSizeOverride = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        QsltSpec spec;
        QsltEntry e = QsltFileReaderEntry("t", c.formatIndex);
        c.change(e.texture);
        spec.entries = {e};
        ASSERT_TRUE(rig.Open(spec));
        const uint64_t made = rig.device.DeviceCalls(host::gpu::Call::CreateTexture2D);
        qmgl::CTexture* texture = rig.reader.ReadTexture(rig.reader.FindProperty("t"));
        EXPECT_EQ(texture, nullptr);
        if (texture != nullptr)
            texture->ReleaseReference();
        EXPECT_EQ(rig.device.DeviceCalls(host::gpu::Call::CreateTexture2D), made) << "nothing is allocated";
    }
}

}  // namespace
