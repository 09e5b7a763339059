// Sound::StreamsetDataResource: a ".g1l" stream container ("_L1G") that the
// game plays as a stream (music, ambient streams). Only the first 32 bytes
// of the file, the container header, are read into memory; the engine
// stream-set object made from them streams the rest from the file while it
// plays. The stream set is ready exactly when GetStreamSet() is not null.
//
// Both the build of the stream-set object (it opens the file) and the
// destruction of a stream set the library may still play from happen on the
// stream-set manager's thread (sound/streamset_resource_manager.h): the
// loader hands a loaded header to it, and the last release queues the
// resource there instead of deleting it.
//
// Thread rules: made and released on the update thread; Parse and the
// destructor run on the manager's thread; users read GetStreamSet() without
// a lock and act only once it is not null.
#pragma once
#include <atomic>
#include <cstdint>

#include "system/resource/file/file_data.h"
#include "system/resource/resource_bases.h"

namespace qmgl {
class IMemoryAllocator;
class CSoundDeviceResource;
class CSoundStreamResource;
}  // namespace qmgl

namespace Sound {

// Bytes of a stream file read into memory: the whole container header must
// lie within them.
constexpr uint64_t kStreamsetHeaderBytes = 32;
// Byte offsets of the container's total-size and header-size words.
constexpr uint64_t kStreamsetTotalSizeWord = 8;
constexpr uint64_t kStreamsetHeaderSizeWord = 12;

// What one parse attempt came to.
enum class StreamsetParse {
    kBuilt,    // the stream set exists
    kRetry,    // nothing built; the next pass tries again
    kRefused,  // the header can never be used; the set stays not ready
};

// The length the header stream may cover in `held` bytes of a container
// image, or 0 when the header cannot be used: fewer bytes than the size
// words, or a header that is larger than the 32 bytes read or than the
// bytes held. The total-size word is clamped to the bytes held.
uint64_t StreamsetHeaderLength(const uint8_t* bytes, uint64_t held);

// The parse step on a header image: builds the engine stream set of the
// file at `path` (streamed from it) into *out, or leaves *out null.
// kRefused when the header can never be used (StreamsetHeaderLength 0),
// kRetry when the device did not build it.
StreamsetParse BuildStreamset(qmgl::CSoundDeviceResource* device, const uint8_t* bytes,
                              uint64_t held, const char* path, qmgl::IMemoryAllocator* allocator,
                              qmgl::CSoundStreamResource** out);

class StreamsetDataResource final : public System::NonGraphicsResource, public System::FileData {
public:
    // The loader hands a loaded header to the stream-set manager.
    static constexpr bool kStreamsetSetup = true;

    // Reads the first 32 bytes of `path`; `device` is referenced.
    StreamsetDataResource(const char* path, qmgl::CSoundDeviceResource* device);
    ~StreamsetDataResource() override;

    // The last reference went: queued on the manager for destruction (or
    // destroyed at once when no manager exists any more).
    void Destroy() override;
    // The update-side parse is never used: stream sets parse on the
    // manager's thread through ParseStreamset.
    void Parse() override {}
    StreamsetParse ParseStreamset();

    // Ready once not null. Counted: the library holds further references
    // while it plays from it.
    qmgl::CSoundStreamResource* GetStreamSet() const
    {
        return m_streamSet.load(std::memory_order_acquire);
    }
    qmgl::CSoundDeviceResource* GetDevice() const { return m_device; }
    // Ready to go: no stream set, or only this resource still holds it.
    bool CanBeDestroyed() const;
    // Destructs the object and returns its memory to the file-handle arena.
    void DestroyInPlace();

private:
    qmgl::CSoundDeviceResource* m_device = nullptr;
    // Written by the manager's thread, read by users on the update thread.
    std::atomic<qmgl::CSoundStreamResource*> m_streamSet{nullptr};
};

}  // namespace Sound
