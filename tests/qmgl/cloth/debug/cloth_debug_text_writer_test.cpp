// The cloth debug dump writer: a byte-exact dump read back by a small
// reader, field cuts, an empty report, a stream that fails part way, and
// the strand part's record.
#include "qmgl/cloth/debug/cloth_debug_text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/output_stream.h"
#include "../strand_rig.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothProfiler;
using qmgl::DebugTextWriter;

// Keeps what is written; refuses every byte past `limit` (when set).
class RecordingStream final : public qmgl::COutputStream {
public:
    std::vector<uint8_t> bytes;
    size_t limit = SIZE_MAX;
    bool WriteByte(uint8_t byte) override
    {
        if (bytes.size() >= limit)
            return false;
        bytes.push_back(byte);
        return true;
    }
};

// The expected bytes, built field by field.
struct Expected {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Text(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    void Field(const std::string& s)
    {
        std::vector<uint8_t> f(128, 0);
        std::memcpy(f.data(), s.data(), std::min<size_t>(s.size(), 128));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
};

// A reader of the dump: fields in order, failing (empty) past the end.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;
    uint64_t Read(int size)
    {
        if (at + size > bytes.size()) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint64_t{bytes[at + i]} << (8 * i);
        at += size;
        return v;
    }
    void Skip(size_t size)
    {
        if (at + size > bytes.size())
            ok = false;
        else
            at += size;
    }
    std::string Tag()
    {
        if (at + 4 > bytes.size()) {
            ok = false;
            return {};
        }
        at += 4;
        return std::string(bytes.begin() + static_cast<long>(at - 4), bytes.begin() + static_cast<long>(at));
    }
    std::string Field()
    {
        if (at + 128 > bytes.size()) {
            ok = false;
            return {};
        }
        const char* p = reinterpret_cast<const char*>(bytes.data() + at);
        at += 128;
        return std::string(p, strnlen(p, 128));
    }
    float F32()
    {
        const uint32_t v = static_cast<uint32_t>(Read(4));
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
};

// Ticks from a script, one per profiler read.
struct TickScript {
    std::vector<uint64_t> ticks;
    size_t next = 0;
    static uint64_t Read(void* user)
    {
        auto* s = static_cast<TickScript*>(user);
        return s->next < s->ticks.size() ? s->ticks[s->next++] : s->ticks.back();
    }
};

uint64_t TimerRate()
{
    const int64_t rate = qmgl::GetTimerTickRate();
    return rate > 0 ? static_cast<uint64_t>(rate) : 0;
}

TEST(DebugTextWriter, GoldenDumpOfOneRecord)
{
    testsupport::RecordingAllocator allocator;
    {
        CClothProfiler* profiler = CClothProfiler::Create(&allocator);
        ASSERT_NE(profiler, nullptr);
        TickScript script{{0, 10, 30, 100, 100, 150}};
        qmgl::ProfileTickSource source;
        source.ticks = &TickScript::Read;
        source.user = &script;
        source.frequency = 1000;
        profiler->SetTickSource(source);
        ASSERT_TRUE(profiler->Start(1, 1, 3));
        profiler->BeginFrame();
        profiler->BeginScope(16);
        profiler->EndScope(16);
        profiler->EndFrame();
        profiler->BeginFrame();
        profiler->EndFrame();
        const uint32_t marks = profiler->GetMarkCount();

        RecordingStream stream;
        DebugTextWriter writer(&stream, &allocator);
        ASSERT_TRUE(writer.BeginRecord(profiler, 7));
        writer.WriteString("UseBending", "Use");
        writer.WriteNumber("NodeNum", 6.0f);
        writer.WriteProfileReport(profiler, false);
        EXPECT_EQ(writer.GetItemCount(), 2u);
        EXPECT_EQ(writer.GetRecordKind(), 7u);
        EXPECT_FALSE(writer.Failed());

        Expected e;
        e.U32(10);
        e.U32(0);
        e.U64(TimerRate());
        for (uint32_t v : {1u, 1u, 3u, 2u, marks, 7u})
            e.U32(v);
        e.Text("S:--");
        e.Field("UseBending");
        e.Field("Use");
        e.Text("D:--");
        e.Field("NodeNum");
        e.F32(6.0f);
        e.U32(2);
        e.U32(0);
        e.U64(0);
        // The frame: 100 and 50 ticks; mean 75, variance 6250 - 5625.
        e.U32(0);
        e.U32(2);
        e.U64(150);
        e.U64(75);
        e.U64(100);
        e.U64(625);
        // Scope 16 once, 20 ticks.
        e.U32(16);
        e.U32(1);
        e.U64(20);
        e.U64(20);
        e.U64(20);
        e.U64(0);
        EXPECT_EQ(stream.bytes, e.bytes);
        EXPECT_EQ(stream.bytes.size(), 16u + 24u + 260u + 136u + 16u + 2u * 40u);

        // The same dump through the reader.
        Reader r{stream.bytes};
        EXPECT_EQ(r.Read(4), 10u);
        r.Read(4);
        EXPECT_EQ(r.Read(8), TimerRate());
        EXPECT_EQ(r.Read(4), 1u);
        r.Read(4);
        EXPECT_EQ(r.Read(4), 3u);
        r.Skip(12);
        EXPECT_EQ(r.Tag(), "S:--");
        EXPECT_EQ(r.Field(), "UseBending");
        EXPECT_EQ(r.Field(), "Use");
        EXPECT_EQ(r.Tag(), "D:--");
        EXPECT_EQ(r.Field(), "NodeNum");
        EXPECT_FLOAT_EQ(r.F32(), 6.0f);
        EXPECT_EQ(r.Read(4), 2u);
        EXPECT_TRUE(r.ok);
        profiler->ReleaseReference();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(DebugTextWriter, FieldsAreCutAndEmptyReportsHoldTheRoot)
{
    testsupport::RecordingAllocator allocator;
    CClothProfiler* profiler = CClothProfiler::Create(&allocator);
    ASSERT_NE(profiler, nullptr);
    ASSERT_TRUE(profiler->Start(0, 2, 1));
    RecordingStream stream;
    DebugTextWriter writer(&stream, &allocator);
    ASSERT_TRUE(writer.BeginRecord(profiler, 6));
    const std::string exact(128, 'a');
    const std::string longer(200, 'b');
    writer.WriteString(exact.c_str(), longer.c_str());
    writer.WriteString("", "x");
    writer.WriteProfileReport(profiler, false);
    const size_t items = 16 + 24;
    ASSERT_EQ(stream.bytes.size(), items + 2 * 260 + 16 + 40);
    // 128 bytes fill the field with no terminator; longer texts are cut.
    EXPECT_EQ(std::string(stream.bytes.begin() + items + 4, stream.bytes.begin() + items + 132), exact);
    EXPECT_EQ(std::string(stream.bytes.begin() + items + 132, stream.bytes.begin() + items + 260),
              std::string(128, 'b'));
    EXPECT_EQ(stream.bytes[items + 260], 'S');
    for (size_t i = 0; i < 128; ++i)
        EXPECT_EQ(stream.bytes[items + 260 + 4 + i], 0) << i;
    // No frame recorded: one root entry of zeros.
    Reader r{stream.bytes};
    r.at = items + 2 * 260;
    EXPECT_EQ(r.Read(4), 1u);
    r.Skip(12);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(r.Read(4), 0u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.Read(8), 0u);
    EXPECT_TRUE(r.ok);
    profiler->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(DebugTextWriter, StreamFailingMidRecordIsReported)
{
    testsupport::RecordingAllocator allocator;
    CClothProfiler* profiler = CClothProfiler::Create(&allocator);
    ASSERT_NE(profiler, nullptr);
    ASSERT_TRUE(profiler->Start(1, 1, 0));
    RecordingStream stream;
    stream.limit = 16 + 24 + 100;
    DebugTextWriter writer(&stream, &allocator);
    qmgl::IClothDebugWriter& generic = writer;
    ASSERT_TRUE(writer.BeginRecord(profiler, 7));
    EXPECT_FALSE(generic.Failed());
    writer.WriteString("Name", "Value");
    EXPECT_TRUE(generic.Failed());
    writer.WriteNumber("Later", 1.0f);
    writer.WriteProfileReport(profiler, false);
    EXPECT_EQ(stream.bytes.size(), stream.limit);
    // A writer without a stream writes nothing and opens no record.
    DebugTextWriter idle(nullptr, &allocator);
    EXPECT_FALSE(idle.BeginRecord(profiler, 7));
    EXPECT_FALSE(idle.Failed());
    profiler->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(DebugTextWriter, StrandPartWritesItsRecordOnlyWithAProfiler)
{
    strandtest::Rig rig;
    ASSERT_TRUE(rig.Strands({3, 3}, 1.0f));
    rig.part->Parameters().UseTorsion = 1;
    rig.part->Parameters().BendingCoef = 0.5f;
    RecordingStream stream;
    DebugTextWriter writer(&stream, &rig.allocator);
    rig.part->WriteDebugText(&writer);
    EXPECT_EQ(stream.bytes.size(), 16u);  // no profiler: no record
    rig.part->WriteDebugText(nullptr);
    ASSERT_TRUE(rig.part->StartProfiling(4));
    ASSERT_TRUE(rig.part->UpdateFromMatrices(1.0f / 60.0f, nullptr, 0));
    rig.part->WriteDebugText(&writer);

    Reader r{stream.bytes};
    r.at = 16;
    EXPECT_EQ(r.Read(4), 1u);
    EXPECT_EQ(r.Read(4), 1u);
    EXPECT_EQ(r.Read(4), 4u);
    EXPECT_EQ(r.Read(4), 1u);  // one frame
    r.Read(4);
    EXPECT_EQ(r.Read(4), 7u);
    struct Item {
        const char* tag;
        const char* name;
        const char* text;
        float number;
    };
    const Item items[] = {
        {"D:--", "NodeNum", nullptr, 6.0f},         {"S:--", "UseBending", "No", 0},
        {"S:--", "UseTorsion", "Use", 0},           {"S:--", "UseFriction", "No", 0},
        {"S:--", "UseRepulsion", "No", 0},          {"D:--", "BendingCoef", nullptr, 0.5f},
        {"D:--", "RootBendingCoef", nullptr, 0.0f},
    };
    for (const Item& item : items) {
        EXPECT_EQ(r.Tag(), item.tag) << item.name;
        EXPECT_EQ(r.Field(), item.name);
        if (item.text != nullptr)
            EXPECT_EQ(r.Field(), item.text) << item.name;
        else
            EXPECT_FLOAT_EQ(r.F32(), item.number) << item.name;
    }
    const uint64_t n = r.Read(4);
    EXPECT_GE(n, 2u);  // the frame and the passes' scopes
    r.Skip(12);
    EXPECT_EQ(r.Read(4), 0u);  // the root first
    EXPECT_EQ(r.Read(4), 1u);
    r.at += 32 + 40 * (n - 1);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.at, stream.bytes.size());
}

}  // namespace
