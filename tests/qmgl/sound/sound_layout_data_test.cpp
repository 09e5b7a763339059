#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"
#include "support/recording_allocator.h"
#include "support/sound/sound_layout_writer.h"

namespace {

using qmgl::CSoundLayoutData;
using testsupport::SoundLayoutSpec;

CSoundLayoutData* LoadBytes(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    static const uint8_t empty = 0;
    stream.Open(bytes.empty() ? &empty : bytes.data(), 0, bytes.size());
    return CSoundLayoutData::Load(&stream, allocator);
}

void SoundLayoutDataPut32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Reads every byte that the accessors hand out, so that the sanitizer sees
// any pointer past the block.
uint32_t SoundLayoutDataTouch(const CSoundLayoutData& data)
{
    uint32_t sum = 0;
    auto bytes = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            sum += b[i];
    };
    for (int32_t i = 0; i < data.GetReverbPresetCount(); ++i)
        bytes(data.GetReverbPreset(i), 48);
    for (int32_t i = 0; i < data.GetAmbientDefaultCount(); ++i)
        bytes(data.GetAmbientDefault(i), 8);
    for (int32_t i = 0; i < data.GetSourceCount(); ++i)
        bytes(data.GetSource(i), 48);
    for (int32_t i = 0; i < data.GetZoneCount(); ++i)
        bytes(data.GetZone(i), 48);
    for (int32_t i = 0; i < data.GetAreaCount(); ++i) {
        const qmgl::S_SOUND_AREA_RECORD* area = data.GetArea(i);
        bytes(area, 48);
        for (int32_t e = 0; e < area->channelCount; ++e)
            bytes(CSoundLayoutData::GetChannelEntry(area, e), 16);
    }
    if (const auto* options = data.GetListenerOptions())
        bytes(options, sizeof(*options));
    if (const auto* config = data.GetStreamConfig())
        for (int32_t c = 0; c < config->channelCount; ++c)
            bytes(data.GetStreamChannelDefault(c), 16);
    for (int32_t key : {-5, 0, 3, 7, 400})
        sum += uint32_t(data.FindSource(key) + data.FindZone(key) + data.FindArea(key));
    return sum;
}

TEST(SoundLayoutDataTest, AFullLayoutLoadsIntoOneBlockAndEveryTableAnswers)
{
    testsupport::RecordingAllocator allocator;
    const SoundLayoutSpec spec = testsupport::FullSoundLayoutSpec();
    CSoundLayoutData* data = LoadBytes(testsupport::WriteSoundLayout(spec), &allocator);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetReferenceCount(), 1);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_EQ(allocator.GetAllocationTag(data)->category, 15);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data->GetBody()) % 64, 0u);
    EXPECT_GE(data->GetBody(), reinterpret_cast<const uint8_t*>(data) + sizeof(CSoundLayoutData));

    EXPECT_EQ(data->GetBankSlotCount(), 4);
    ASSERT_EQ(data->GetReverbPresetCount(), 2);
    EXPECT_FLOAT_EQ(data->GetReverbPreset(1)->values[2], 2.5f);
    EXPECT_FLOAT_EQ(data->GetReverbPreset(0)->values[10], 5000.0f);
    EXPECT_EQ(data->GetReverbPreset(2), nullptr);
    EXPECT_EQ(data->GetReverbPreset(-1), nullptr);
    EXPECT_EQ(data->GetHeader()->defaultReverbPreset, 0);
    EXPECT_EQ(data->GetHeader()->defaultReverbTimeMs, 1000);
    ASSERT_NE(data->GetAmbientDefault(3), nullptr);
    EXPECT_EQ(data->GetAmbientDefault(3)->sound, 3);
    EXPECT_EQ(data->GetAmbientDefault(4), nullptr);

    ASSERT_EQ(data->GetSourceCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(data->GetSource(i), nullptr);
        EXPECT_EQ(data->GetSource(i)->shapeKind, i);
        EXPECT_EQ(data->GetSource(i)->sound, i + 10);
        EXPECT_EQ(qmgl::SourceShape(data->GetSource(i)->shapeKind), static_cast<qmgl::SoundShape>(i));
    }
    EXPECT_EQ(data->GetSource(5), nullptr);
    const auto* point = reinterpret_cast<const qmgl::S_SOUND_SHAPE_POINT*>(qmgl::ShapePayload(data->GetSource(0)));
    EXPECT_FLOAT_EQ(point->position[2], 3.0f);
    ASSERT_EQ(data->GetZoneCount(), 3);
    EXPECT_EQ(qmgl::ZoneShape(data->GetZone(2)->shapeKind), qmgl::SoundShape::Prism);
    EXPECT_EQ(data->GetZone(1)->reverbPreset, 1);
    ASSERT_EQ(data->GetAreaCount(), 5);
    const qmgl::S_SOUND_CHANNEL_ENTRY* entry = CSoundLayoutData::GetChannelEntry(data->GetArea(3), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->channel, 1);
    EXPECT_EQ(entry->flags, 2);
    EXPECT_FLOAT_EQ(entry->gain, 0.25f);
    EXPECT_EQ(CSoundLayoutData::GetChannelEntry(data->GetArea(3), 2), nullptr);

    int32_t count = -7;
    const void* block = data->GetSourceBlock(1, &count);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(static_cast<const uint8_t*>(block)[0], 9);
    count = -7;
    EXPECT_EQ(data->GetSourceBlock(0, &count), nullptr);
    EXPECT_EQ(count, -7);
    EXPECT_NE(data->GetAreaBlock(2, nullptr), nullptr);
    EXPECT_NE(data->GetZoneBlock(0, &count), nullptr);
    const void* extra = data->GetExtraBlock(&count);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(static_cast<const uint8_t*>(extra)[7], 8);

    ASSERT_NE(data->GetListenerOptions(), nullptr);
    EXPECT_EQ(data->GetListenerOptions()->flags, 3);
    EXPECT_EQ(data->GetListenerOptions()->lists[1][2], 2);
    ASSERT_NE(data->GetStreamConfig(), nullptr);
    EXPECT_EQ(data->GetStreamConfig()->sourceCount, 4);
    ASSERT_NE(data->GetStreamChannelDefault(0), nullptr);
    EXPECT_EQ(data->GetStreamChannelDefault(0)->fadeMs, 500u);
    EXPECT_EQ(data->GetStreamChannelDefault(2), nullptr);

    data->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(SoundLayoutDataTest, KeyLookupsSearchEachMapByItsOwnCount)
{
    testsupport::RecordingAllocator allocator;
    SoundLayoutSpec spec = testsupport::FullSoundLayoutSpec();
    spec.areaKeys.clear();
    CSoundLayoutData* data = LoadBytes(testsupport::WriteSoundLayout(spec), &allocator);
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> find;
        int32_t key;
        int32_t expected;
    };
    const auto source = [&](int32_t k) { return data->FindSource(k); };
    const auto zone = [&](int32_t k) { return data->FindZone(k); };
    const auto area = [&](int32_t k) { return data->FindArea(k); };
    const Case cases[] = {
        {"empty map", area, 1, -1},
        {"one entry, its key", zone, 7, 2},
        {"one entry, below", zone, 6, -1},
        {"one entry, above", zone, 8, -1},
        {"many, smallest", source, -5, 0},
        {"many, largest", source, 400, 4},
        {"many, middle", source, 10, 2},
        {"many, between keys", source, 4, -1},
        {"many, past the end", source, 401, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.find(c.key), c.expected) << c.name;
    data->ReleaseReference();
}

TEST(SoundLayoutDataTest, KeyMapIndicesOutsideTheTablesReachNoRecord)
{
    // The lookups hand out the index a key map stores; what keeps a bad one
    // from a table is that every accessor taking an index refuses it.
    testsupport::RecordingAllocator allocator;
    SoundLayoutSpec spec = testsupport::FullSoundLayoutSpec();  // 5 sources, 3 zones, 5 areas
    spec.sourceKeys = {{-5, -2}, {3, 5}, {10, INT32_MAX}};
    spec.zoneKeys = {{7, 3}};
    spec.areaKeys = {{1, 5}, {2, INT32_MIN}};
    CSoundLayoutData* data = LoadBytes(testsupport::WriteSoundLayout(spec), &allocator);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->FindSource(3), 5);
    int32_t count = -7;
    for (int32_t key : {-5, 3, 10}) {
        const int32_t index = data->FindSource(key);
        EXPECT_EQ(data->GetSource(index), nullptr) << key;
        EXPECT_EQ(data->GetSourceBlock(index, &count), nullptr) << key;
    }
    EXPECT_EQ(data->GetZone(data->FindZone(7)), nullptr);
    EXPECT_EQ(data->GetZoneBlock(data->FindZone(7), &count), nullptr);
    for (int32_t key : {1, 2}) {
        const int32_t index = data->FindArea(key);
        EXPECT_EQ(data->GetArea(index), nullptr) << key;
        EXPECT_EQ(data->GetAreaBlock(index, &count), nullptr) << key;
    }
    EXPECT_EQ(count, -7) << "no count goes out without a block";
    SoundLayoutDataTouch(*data);
    data->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(SoundLayoutDataTest, FileHeadersAreRefusedBeforeAnyAllocation)
{
    const std::vector<uint8_t> good = testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"version", [](std::vector<uint8_t>& b) { b[7] = '1'; }},
        {"short header", [](std::vector<uint8_t>& b) { b.resize(63); }},
        {"total below both headers", [](std::vector<uint8_t>& b) { SoundLayoutDataPut32(b, 8, 64 + 127); }},
        {"total below the file header", [](std::vector<uint8_t>& b) { SoundLayoutDataPut32(b, 8, 10); }},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(LoadBytes(bytes, &allocator), nullptr) << c.name;
        EXPECT_EQ(allocator.FreeCount(), 0) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST(SoundLayoutDataTest, BodyHeadersAreCheckedAndARefusedBodyIsFreed)
{
    struct Case {
        const char* name;
        std::function<void(SoundLayoutSpec&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"version 0x00040000", [](SoundLayoutSpec&) {}, true},
        {"version 0x0004FFFF", [](SoundLayoutSpec& s) { s.bodyVersion = 0x0004FFFF; }, true},
        {"version 0x00041234", [](SoundLayoutSpec& s) { s.bodyVersion = 0x00041234; }, true},
        {"version 0x00030000", [](SoundLayoutSpec& s) { s.bodyVersion = 0x00030000; }, false},
        {"version 0x00050000", [](SoundLayoutSpec& s) { s.bodyVersion = 0x00050000; }, false},
        {"size field above the bytes", [](SoundLayoutSpec& s) { s.bodySizeExtra = 4; }, false},
        {"size field below the bytes", [](SoundLayoutSpec& s) { s.bodySizeExtra = -4; }, true},
        {"nine sections", [](SoundLayoutSpec& s) { s.sectionCount = 9; }, false},
        {"eleven sections", [](SoundLayoutSpec& s) { s.sectionCount = 11; }, false},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        SoundLayoutSpec spec = testsupport::FullSoundLayoutSpec();
        c.change(spec);
        CSoundLayoutData* data = LoadBytes(testsupport::WriteSoundLayout(spec), &allocator);
        EXPECT_EQ(data != nullptr, c.accepted) << c.name;
        if (data != nullptr)
            data->ReleaseReference();
        else
            EXPECT_EQ(allocator.FreeCount(), 1) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST(SoundLayoutDataTest, ByteSwappedBodiesPassTheHeaderCheckWhenTheViewSaysSo)
{
    uint8_t body[16] = {'S', 'L', 'O', 'D', 0x00, 0x04, 0x12, 0x34, 0, 0, 0, 16, 0, 0, 0, 10};
    const qmgl::S_SOUND_LAYOUT_VIEW swapped{body, 16, true};
    EXPECT_TRUE(CSoundLayoutData::IsValidBody(swapped));
    EXPECT_FALSE(CSoundLayoutData::IsValidBody(qmgl::S_SOUND_LAYOUT_VIEW{body, 16, false}));
    EXPECT_FALSE(CSoundLayoutData::IsValidBody(qmgl::S_SOUND_LAYOUT_VIEW{body, 15, true}));
    EXPECT_FALSE(CSoundLayoutData::IsValidBody(qmgl::S_SOUND_LAYOUT_VIEW{nullptr, 16, true}));
    EXPECT_FALSE(CSoundLayoutData::IsValidBody(qmgl::S_SOUND_LAYOUT_VIEW{body, 0, true}));
    body[15] = 11;
    EXPECT_FALSE(CSoundLayoutData::IsValidBody(swapped));
}

TEST(SoundLayoutDataTest, RecordsThatPointOutsideTheBodyRefuseTheWholeFile)
{
    testsupport::SoundLayoutPlaces places;
    const std::vector<uint8_t> good =
        testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec(), &places);
    const size_t body = 64;
    const uint32_t bodySize = uint32_t(good.size() - body);
    // Record fields, from the record start.
    auto at = [&](uint32_t record, size_t field) { return body + record + field; };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"preset table past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 40, bodySize - 40); }},
        {"negative preset count", [&](auto& b) { SoundLayoutDataPut32(b, body + 36, uint32_t(-1)); }},
        {"ambient table past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 56, 0x10000000); }},
        {"extra block past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 64, bodySize + 1); }},
        {"source offset table past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 72, 0x3FFFFFFF); }},
        {"source key map past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 84, bodySize - 8); }},
        {"zone count negative", [&](auto& b) { SoundLayoutDataPut32(b, body + 88, uint32_t(-2)); }},
        {"listener options past the end", [&](auto& b) { SoundLayoutDataPut32(b, body + 104, bodySize - 4); }},
        {"stream channels past the end", [&](auto& b) {
             SoundLayoutDataPut32(b, body + Get32(b, body + 108) + 4, 0x7FFFFFFF);
         }},
        {"stream sources negative", [&](auto& b) { SoundLayoutDataPut32(b, body + Get32(b, body + 108), uint32_t(-1)); }},
        {"record offset past the end", [&](auto& b) {
             SoundLayoutDataPut32(b, body + Get32(b, body + 76), bodySize - 16);
         }},
        {"record offset off the word grid", [&](auto& b) {
             SoundLayoutDataPut32(b, body + Get32(b, body + 76), places.sources[0] + 2);
         }},
        {"line set point count past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[1], 48), 0x01000000); }},
        {"line set segment index", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[1], 64 + 3 * 16 + 4), 3); }},
        {"slab vertex count negative", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[3], 48), uint32_t(-3)); }},
        {"prism triangle index", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[4], 112 + 4 * 8 + 8), 4); }},
        {"prism grid past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[4], 100), 0x7FFF); }},
        {"prism cell offset past the end", [&](auto& b) {
             SoundLayoutDataPut32(b, at(places.sources[4], 112 + 4 * 8 + 2 * 12), 0x7FFFFFF0);
         }},
        {"prism cell names a missing triangle", [&](auto& b) {
             const uint32_t cell = Get32(b, at(places.sources[4], 112 + 4 * 8 + 2 * 12));
             SoundLayoutDataPut32(b, at(places.sources[4], cell), 2);
         }},
        {"prism cell list without its end", [&](auto& b) {
             // Every word from the cell on becomes a valid triangle index.
             const uint32_t cell = Get32(b, at(places.sources[4], 112 + 4 * 8 + 2 * 12));
             for (size_t p = at(places.sources[4], cell); p + 4 <= b.size(); p += 4)
                 SoundLayoutDataPut32(b, p, 0);
         }},
        {"area channel entries past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.areas[0], 20), 0x00FFFFFF); }},
        {"area channel count negative", [&](auto& b) { SoundLayoutDataPut32(b, at(places.areas[0], 20), uint32_t(-1)); }},
        {"source block past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.sources[1], 32), bodySize); }},
        {"zone block past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.zones[0], 36), bodySize); }},
        {"area block past the end", [&](auto& b) { SoundLayoutDataPut32(b, at(places.areas[2], 28), bodySize); }},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        CSoundLayoutData* data = LoadBytes(bytes, &allocator);
        EXPECT_EQ(data, nullptr) << c.name;
        if (data != nullptr)
            data->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST(SoundLayoutDataTest, RecordsWithTooFewPointsStillLoadForTheSceneToMark)
{
    SoundLayoutSpec spec;
    testsupport::SoundSourceSpec one;
    one.shape = testsupport::LineSetShape({{1, 2, 3, 1}}, {});
    spec.sources.push_back(one);
    testsupport::SoundSourceSpec line;
    line.shape = testsupport::SlabShape({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, 1);
    spec.sources.push_back(line);
    testsupport::SoundSourceSpec two;
    two.shape = testsupport::PrismShape({0, 0, 0, 1}, {1, 1, 1}, {{0, 0}, {1, 0}}, {}, 1, 1);
    spec.sources.push_back(two);
    testsupport::SoundSourceSpec odd;
    odd.shape.kind = 7;
    spec.sources.push_back(odd);
    testsupport::RecordingAllocator allocator;
    CSoundLayoutData* data = LoadBytes(testsupport::WriteSoundLayout(spec), &allocator);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSourceCount(), 4);
    EXPECT_EQ(data->GetListenerOptions(), nullptr);
    EXPECT_EQ(data->GetStreamConfig(), nullptr);
    EXPECT_EQ(data->GetExtraBlock(nullptr), nullptr);
    EXPECT_EQ(qmgl::SourceShape(data->GetSource(3)->shapeKind), qmgl::SoundShape::None);
    data->ReleaseReference();
}

TEST(SoundLayoutDataTest, ShortReadsAndAllocationFailuresLeaveNothingBehind)
{
    const std::vector<uint8_t> good = testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec());
    testsupport::RecordingAllocator allocator;
    allocator.FailNext(1);
    EXPECT_EQ(LoadBytes(good, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    EXPECT_EQ(LoadBytes(cut, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(allocator.FreeCount(), 1);
}

// Every 4-byte prefix of a full layout, its sizes made to match: each one
// is refused or, when accepted, every record it hands out lies inside it.
TEST(SoundLayoutDataTest, EveryTruncationAtAFieldBoundaryIsRefusedOrStaysInside)
{
    const std::vector<uint8_t> good = testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec());
    int accepted = 0;
    for (size_t length = 64; length <= good.size(); length += 4) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + ptrdiff_t(length));
        SoundLayoutDataPut32(bytes, 8, uint32_t(length));
        if (length >= 64 + 12)
            SoundLayoutDataPut32(bytes, 64 + 8, uint32_t(length - 64));
        testsupport::RecordingAllocator allocator;
        CSoundLayoutData* data = LoadBytes(bytes, &allocator);
        if (data != nullptr) {
            ++accepted;
            SoundLayoutDataTouch(*data);
            data->ReleaseReference();
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << length;
    }
    // The last attached block is the only thing a cut can lose unseen.
    EXPECT_GE(accepted, 1);
    EXPECT_LE(accepted, 3);
}

}  // namespace
