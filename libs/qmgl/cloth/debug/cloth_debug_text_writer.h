// The cloth debug dump as a stream of fixed-size little-endian records: a
// 16-byte stream header {u32 kind 10, u32 0, u64 timer ticks per second},
// then per part a 24-byte record header {ids 0-2 of its profiler, frame
// count, mark count, record kind}, its items (strings of 260 bytes "S:--"
// + 128-byte name + 128-byte text, numbers of 136 bytes "D:--" + name +
// f32) and its profile report {u32 n, 12 zero bytes, n entries of 40 bytes:
// u32 key, u32 frames present, u64 total, mean, largest and variance of the
// per-frame tick sums}. Names and texts are cut to 128 bytes; one of
// exactly 128 bytes has no terminator. No padding between records.
//
// The first short write marks the writer failed; later writes do nothing
// and Failed() tells the caller. One thread at a time: the dump runs when
// no part update is in flight.
#pragma once
#include <cstdint>

#include "qmgl/cloth/debug/cloth_debug_text.h"

namespace qmgl {

class CClothProfiler;
class COutputStream;
class IMemoryAllocator;

class DebugTextWriter final : public IClothDebugWriter {
public:
    static constexpr uint32_t kStreamKind = 10;
    static constexpr uint32_t kHeaderBytes = 16;
    static constexpr uint32_t kRecordBytes = 24;
    static constexpr uint32_t kFieldBytes = 128;
    static constexpr uint32_t kStringBytes = 4 + 2 * kFieldBytes;
    static constexpr uint32_t kNumberBytes = 4 + kFieldBytes + 4;
    static constexpr uint32_t kReportHeadBytes = 16;
    static constexpr uint32_t kReportNodeBytes = 40;

    // Writes the stream header when `stream` is not null. The report nodes
    // come from `allocator` (null: the engine context's).
    explicit DebugTextWriter(COutputStream* stream, IMemoryAllocator* allocator = nullptr);

    // The record header from `profiler`; false, with nothing written,
    // without one or without a stream.
    bool BeginRecord(CClothProfiler* profiler, int32_t kind);
    void WriteString(const char* name, const char* value);
    void WriteNumber(const char* name, float value);
    // The profiler's statistics (building them marks the trace's paired
    // begins). Nothing when the report cannot be started.
    void WriteProfileReport(CClothProfiler* profiler, bool fold);
    void Detach() { m_stream = nullptr; }

    bool Failed() const override { return m_failed; }
    uint32_t GetRecordKind() const { return m_recordKind; }
    uint32_t GetItemCount() const { return m_itemCount; }

    // The generic debug-writer calls: a record needs a profiler to head
    // it, so OpenRecord opens none; items are written as above.
    DebugTextWriter* AsTextWriter() override { return this; }
    bool OpenRecord(uint32_t kind, const void* owner) override;
    void AddNumber(const char* name, int64_t value) override { WriteNumber(name, static_cast<float>(value)); }
    void AddString(const char* name, const char* value) override { WriteString(name, value); }
    void CloseRecord() override {}

private:
    void Put(const void* data, uint64_t bytes);
    void PutField(const char* text);

    COutputStream* m_stream;
    IMemoryAllocator* m_allocator;
    uint32_t m_recordKind = 0;
    uint32_t m_itemCount = 0;
    bool m_failed = false;
};

}  // namespace qmgl
