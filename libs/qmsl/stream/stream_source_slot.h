// StreamSourceSlot: where a stream player keeps the one stream source it
// plays. Attaching probes the first bytes of the stream to tell its format
// ("QOVS"/Ogg Vorbis, "QMAC" AAC, xWMA, WAVE, tried in that order) and builds
// that source in the slot's own storage, never on the heap, with the slot's
// streaming buffer as its read-ahead ring.
//
// Thread rules: every call into the attached source is made holding Lock();
// the slot's operations take it themselves. The stream player's control
// thread attaches and detaches; the feeder's thread reads through Source()
// holding the lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/audio/result.h"
#include "qmgl/core/native_critical_section.h"

namespace qmsl {

class CQmslStrFile;
class CQmslStreamSource;
struct StreamInfo;

// Start position modes of Seek.
enum StreamSeekMode : uint32_t {
    kSeekSamples = 0,
    kSeekMilliseconds = 1,
    kSeekFraction = 2,  // the value's bits are a float
};

// Bytes of a stream looked at to tell its format.
constexpr uint32_t kStreamProbeBytes = 256;

class StreamSourceSlot {
public:
    StreamSourceSlot() = default;
    ~StreamSourceSlot();
    StreamSourceSlot(const StreamSourceSlot&) = delete;
    StreamSourceSlot& operator=(const StreamSourceSlot&) = delete;

    // kErrorFail while a source is attached; a pointer with size 0 is refused.
    host::audio::Result SetBuffer(uint8_t* buffer, uint32_t size);
    host::audio::Result Attach(CQmslStrFile* file, uint64_t offset);
    // 1 when nothing was attached, else 0.
    host::audio::Result Detach();
    host::audio::Result Seek(uint32_t mode, uint32_t value);
    // False when no source is attached; the record is zeroed first.
    bool GetSourceInfo(StreamInfo* out);
    host::audio::Result StopSource();

    // The format query: a temporary slot without a ring. 0, -4 when no
    // source opens, -5 for a missing or closed file or a null record.
    static int32_t Probe(CQmslStrFile* file, StreamInfo* out, uint64_t offset);

    qmgl::NativeCriticalSection& Lock() { return m_lock; }
    // Null when nothing is attached. Hold Lock() while using it.
    CQmslStreamSource* Source() const { return m_source; }

private:
    // Builds the source whose probe accepts the stream's first bytes.
    CQmslStreamSource* Select(CQmslStrFile* file, uint64_t offset);
    void DestroySource();

    qmgl::NativeCriticalSection m_lock;
    uint8_t* m_buffer = nullptr;
    uint32_t m_bufferSize = 0;
    CQmslStreamSource* m_source = nullptr;
    static constexpr size_t kStorageBytes = 24 * 1024;
    alignas(std::max_align_t) unsigned char m_storage[kStorageBytes];
};

}  // namespace qmsl
