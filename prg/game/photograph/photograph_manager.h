// Game::Photograph::PhotographManager: everything between the shutter and
// the album. A shot queued on a frame record (AddPhotographCallback) is drawn
// into a capture target at the end of that frame's 3D pass, read back into
// memory by the update after the next drawn frame, and kept in a ring of the
// last 16 photos; stored images become display textures through handles.
//
// All memory comes from pools made at creation (the photograph arena), and
// the two queues are fixed rings inside the manager: a photo allocates
// nothing but its callback in the frame record's own allocator.
//
// Thread rules: Initialize, Update, DrawPhotograph and the texture set-ups
// run on the render thread; the update thread reads the ring, deletes photos
// and takes and releases handles. One lock (PhotographLock) covers the ring,
// the request queue, the pools and the texture stacks; it is taken before
// any device lock and never held across a call back into the game.
// GetPhotoInfo's pointer form is for single-threaded use (tests, the album
// while the render side is idle); other readers take the copy.
#pragma once
#include <cstdint>
#include <mutex>

#include "game/photograph/fix_allocator.h"
#include "game/photograph/photo_info.h"
#include "game/photograph/pointer_ring.h"

namespace Graphics {
class Renderer;
class RenderFrame;
}  // namespace Graphics

namespace qmgl {
class CTexture;
}

namespace Game::Photograph {

class PhotographTextureResource;
class TextureContext;

struct PhotoDataContainer {
    ImageBuffer image;
    ImageBuffer thumbnail;
    PhotoInfo info;
};

struct EncodeRequest {
    qmgl::CTexture* captureTarget = nullptr;  // taken off the free stack
    int32_t framesToWait = 1;
    PhotoInfo info;
};

// Photos the ring keeps, and the pool sizes.
constexpr uint64_t kPhotoRingCapacity = 16;
constexpr int32_t kEncodeRequestCount = 4;
constexpr int32_t kPhotoContainerCount = 16;
constexpr int32_t kTextureHandleCount = 68;

// Shots that never reached the ring, and photos recycled to make room. The
// player is never told; tests read these.
struct PhotoDropCounts {
    int32_t failedPush = 0;       // the photo target could not be pushed
    int32_t noCaptureTarget = 0;  // no set-up texture resource or free capture target
    int32_t noRequest = 0;        // the request pool was empty
    int32_t failedLock = 0;       // the capture target could not be read back
    int32_t recycled = 0;         // the oldest photo made room for a new one
};

class PhotographManager {
public:
    // Makes the pools and queues the texture resource (CreatePools).
    PhotographManager();
    ~PhotographManager();
    PhotographManager(const PhotographManager&) = delete;
    PhotographManager& operator=(const PhotographManager&) = delete;

    // Destroys a previous manager, builds a new one and publishes it.
    static void Initialize();
    // The manager, or null before Initialize and after the singletons are invalidated.
    static PhotographManager* GetInstance();

    // --- render thread ---
    // After present: every read-back request that has waited its frame.
    void Update(Graphics::Renderer* renderer);
    // The capture draw of one queued shot (end of the frame's 3D pass).
    void DrawPhotograph(Graphics::Renderer* renderer, Graphics::RenderFrame* frame, const PhotoInfo& info);
    // The decode set-up: a free texture of `kind` holding the image, or null
    // when none is free, the texture resource is not set up or the image is
    // not held (state 0) any more.
    qmgl::CTexture* FillDisplayTexture(const ImageBuffer* image, uint8_t kind);
    void ReturnDisplayTexture(uint8_t kind, qmgl::CTexture* texture);

    // --- update thread ---
    uint64_t GetPhotoCount();
    // Index 0 is the oldest photo. Null (false) for an index not below the count.
    const PhotoInfo* GetPhotoInfo(uint64_t index);
    bool GetPhotoInfo(uint64_t index, PhotoInfo* out);
    const PhotoRecord* GetPhotoRecord(uint64_t index) { return GetPhotoInfo(index); }
    const ImageBuffer* GetPhotoImage(uint64_t index);
    const ImageBuffer* GetPhotoThumbnail(uint64_t index);
    // Removes the photo at `index`; the later ones move up. Nothing past the count.
    void DeletePhoto(uint64_t index);
    // Tests and tools: a photo straight into the ring, as a finished
    // read-back leaves it (the oldest makes room when the ring is full).
    // `pixels` holds the full image; false when no buffers could be had.
    bool PushPhoto(const PhotoInfo& info, const uint8_t* pixels, uint64_t size);
    // A handle whose texture is filled on the render side, or null when no
    // handle is free. `image` must outlive the handle; kind 0 detail, 1 grid.
    TextureContext* AcquirePhotoTexture(const ImageBuffer* image, int32_t kind);
    void ReturnHandle(TextureContext* handle);

    // --- inspection ---
    PhotographTextureResource* GetTextureResource() const { return m_textures; }
    PhotoDropCounts GetDropCounts();
    uint64_t GetRequestCount();
    int32_t GetFreeCaptureTargetCount();
    int32_t GetFreeRequestCount();
    int32_t GetFreeHandleCount();
    int32_t GetFreePixelBufferCount();
    int32_t GetFreeContainerCount();
    int32_t GetFreeThumbnailCount();
    const FixAllocator& GetPixelPool() const { return m_pixels; }
    const FixAllocator& GetThumbnailPool() const { return m_thumbnails; }
    const FixAllocator& GetRequestPool() const { return m_requests; }
    const FixAllocator& GetContainerPool() const { return m_containers; }
    const FixAllocator& GetHandlePool() const { return m_handles; }
    uint64_t GetFrameCount() const { return m_frames; }

    std::mutex& Mutex() { return m_mutex; }

private:
    void CreatePools();
    // Read-back of one request; true when it is finished. Under the lock.
    bool ProcessEncodeRequest(EncodeRequest* request);
    // Gives the photo's buffers and container back to their pools. Under the lock.
    void FreePhoto(PhotoDataContainer* photo);
    // Recycles the oldest photo when the ring or a pool is full. Under the lock.
    void MakeRoomInRing();
    bool TexturesReady() const;
    void RenderCapture(Graphics::Renderer* renderer, Graphics::RenderFrame* frame, const PhotoInfo& info,
                       qmgl::CTexture* capture, bool* pushed);

    std::mutex m_mutex;  // the ring, the request queue, the pools and the texture stacks
    PhotographTextureResource* m_textures = nullptr;  // one reference, null without a set-up queue
    InstanceAllocator<EncodeRequest> m_requests;
    InstanceAllocator<PhotoDataContainer> m_containers;
    InstanceAllocator<TextureContext> m_handles;
    FixAllocator m_pixels;
    FixAllocator m_thumbnails;
    PointerRing<EncodeRequest, kEncodeRequestCount> m_requestQueue;  // oldest first
    PointerRing<PhotoDataContainer, kPhotoRingCapacity> m_ring;     // oldest first
    PhotoDropCounts m_drops;
    uint64_t m_frames = 0;
};

// The manager's lock, or nothing for a null manager.
class PhotographLock {
public:
    explicit PhotographLock(PhotographManager* manager)
        : m_lock(manager != nullptr ? std::unique_lock<std::mutex>(manager->Mutex()) : std::unique_lock<std::mutex>())
    {
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

// Forwards to the manager (nothing without one).
void DeletePhoto(uint64_t index);

// Queues a photo of this frame on the update-side record: a callback in the
// record's allocator draws it at the end of the frame's 3D pass. False,
// queueing nothing, when the callback cannot be had.
bool AddPhotographCallback(Graphics::RenderFrame* frame, const PhotoInfo& info);

}  // namespace Game::Photograph

namespace Game {

// Builds the photograph manager (start-up, render thread).
void InitializePhotographManager();

}  // namespace Game
