// The render side of a shot: the capture draw at the end of its frame's 3D
// pass, and the read-back into the ring one drawn frame later.
#include <cmath>
#include <cstring>
#include <new>

#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace Game::Photograph {
namespace {

// Every plane of every pushed target, to opaque black.
constexpr uint32_t kCaptureClearFlags = 15;
constexpr uint32_t kCaptureClearColour = 0xFF000000u;
constexpr uint32_t kCaptureVertexColour = 0xFFFFFFFFu;
// The device's built-in 2D program that copies a texture.
constexpr uint32_t kCaptureCopyProgram = 3;
// Half the source window the photo is cut from (588 x 412 pixels).
constexpr float kWindowHalfWidth = 294.0f;
constexpr float kWindowHalfHeight = 206.0f;
// The sampler bits (filtering) the window copy turns off on the screen target.
constexpr uint16_t kScreenSamplerFilterMask = 0xFC00;
// The allocation tag of a queued photograph.
constexpr qmgl::S_ALLOCATION_TAG kPhotographCallbackTag{48, 0};

class PhotographCallback final : public Graphics::DrawCallback {
public:
    explicit PhotographCallback(const PhotoInfo& info) : m_info(info) {}
    void OnEndDraw3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame) override
    {
        if (m_drawn)
            return;
        m_drawn = true;
        if (PhotographManager* manager = PhotographManager::GetInstance())
            manager->DrawPhotograph(renderer, frame, m_info);
    }

private:
    PhotoInfo m_info;
    bool m_drawn = false;
};

void Begin2DCopy(qmgl::CGraphicsDevice* device, qmgl::CTexture* source)
{
    Graphics::Select2DProgram(device, kCaptureCopyProgram);
    Graphics::SetTargetBlendEnable(device, 0, false);
    Graphics::SetAlphaTest(device, false);
    device->SetPixelTexture(0, &source->Record());
}

// The 3D image onto the screen target, turned by `roll` about its centre.
void DrawRolledScene(Graphics::Renderer* renderer, qmgl::CGraphicsDevice* device, qmgl::CTexture* screen,
                     qmgl::CTexture* scene, float roll)
{
    if (!renderer->PushTarget(screen, false, kCaptureClearFlags, kCaptureClearColour))
        return;
    if (scene != nullptr && device->Begin2D()) {
        const float w = screen->Record().width;
        const float h = screen->Record().height;
        const float cx = w / 2.0f;
        const float cy = h / 2.0f;
        const float c = std::cos(roll);
        const float s = std::sin(roll);
        const float x[4] = {0.0f, w, 0.0f, w};
        const float y[4] = {0.0f, 0.0f, h, h};
        float corners[8];
        for (int i = 0; i < 4; ++i) {
            const float dx = x[i] - cx;
            const float dy = y[i] - cy;
            corners[2 * i] = cx + (dx * c - dy * s);
            corners[2 * i + 1] = cy + (dx * s + dy * c);
        }
        const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        Begin2DCopy(device, scene);
        device->DrawQuadEx(corners, uv, kCaptureVertexColour, 0.0f);
        device->End2D();
    }
    renderer->PopTarget();
}

}  // namespace

bool AddPhotographCallback(Graphics::RenderFrame* frame, const PhotoInfo& info)
{
    if (frame == nullptr)
        return false;
    void* memory = frame->GetAllocator().Allocate(sizeof(PhotographCallback), &kPhotographCallbackTag);
    if (memory == nullptr)
        return false;
    frame->AddDrawCallback(::new (memory) PhotographCallback(info));
    return true;
}

void PhotographManager::DrawPhotograph(Graphics::Renderer* renderer, Graphics::RenderFrame* frame,
                                       const PhotoInfo& info)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!TexturesReady() || m_textures->GetPhotoTarget() == nullptr || m_textures->FreeCaptures().count == 0) {
        ++m_drops.noCaptureTarget;
        return;
    }
    if (m_requests.GetFreeCount() == 0) {
        ++m_drops.noRequest;
        return;
    }
    qmgl::CTexture* capture = m_textures->FreeCaptures().Pop();
    bool pushed = false;
    RenderCapture(renderer, frame, info, capture, &pushed);
    if (!pushed) {
        ++m_drops.failedPush;
        m_textures->FreeCaptures().Push(capture);
        return;
    }
    EncodeRequest* request = m_requests.New();
    request->captureTarget = capture;
    request->framesToWait = 1;
    request->info = info;
    m_requestQueue.push_back(request);
}

void PhotographManager::RenderCapture(Graphics::Renderer* renderer, Graphics::RenderFrame* frame,
                                      const PhotoInfo& info, qmgl::CTexture* capture, bool* pushed)
{
    qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
    qmgl::CTexture* photo = m_textures->GetPhotoTarget();
    if (device == nullptr || capture == nullptr || capture->GetRenderTarget(0) == nullptr)
        return;
    Graphics::RenderStateSnapshot state(device);
    qmgl::CTexture* screen = renderer->GetScreenTarget();
    if (screen != nullptr)
        DrawRolledScene(renderer, device, screen, frame != nullptr ? frame->sceneTarget : nullptr, info.rollAngle);
    const qmgl::CRenderTarget* current = device->GetRenderTarget(0);
    const float w0 = current != nullptr && current->GetWidth() > 0 ? static_cast<float>(current->GetWidth())
                                                                    : static_cast<float>(kPhotoWidth);
    const float h0 = current != nullptr && current->GetHeight() > 0 ? static_cast<float>(current->GetHeight())
                                                                     : static_cast<float>(kPhotoHeight);
    if (!renderer->PushTarget(photo, false, kCaptureClearFlags, kCaptureClearColour)) {
        state.Restore();
        return;
    }
    *pushed = true;
    if (screen != nullptr && device->Begin2D()) {
        uint16_t& sampler = screen->Record().sampler0;
        const uint16_t filter = sampler & kScreenSamplerFilterMask;
        sampler = static_cast<uint16_t>(sampler & ~kScreenSamplerFilterMask);
        Begin2DCopy(device, screen);
        const float whole[4] = {0.0f, 0.0f, static_cast<float>(kPhotoWidth), static_cast<float>(kPhotoHeight)};
        const float window[4] = {0.5f - kWindowHalfWidth / w0, 0.5f - kWindowHalfHeight / h0,
                                 0.5f + kWindowHalfWidth / w0, 0.5f + kWindowHalfHeight / h0};
        device->DrawQuad(whole, window, kCaptureVertexColour, 0.0f);
        device->End2D();
        sampler = static_cast<uint16_t>(sampler | filter);
    }
    device->BlitToRenderTarget(0, nullptr, capture->GetRenderTarget(0), nullptr);
    renderer->PopTarget();
    state.Restore();
}

void PhotographManager::Update(Graphics::Renderer*)
{
    ++m_frames;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (uint64_t i = 0; i < m_requestQueue.size();) {
        EncodeRequest* request = m_requestQueue[i];
        if (!ProcessEncodeRequest(request)) {
            ++i;
            continue;
        }
        m_requestQueue.erase(i);
        if (TexturesReady())
            m_textures->FreeCaptures().Push(request->captureTarget);
        m_requests.Delete(request);
    }
}

void PhotographManager::MakeRoomInRing()
{
    if (m_ring.size() >= kPhotoRingCapacity || m_pixels.GetFreeCount() == 0 || m_containers.GetFreeCount() == 0 ||
        m_thumbnails.GetFreeCount() == 0) {
        if (!m_ring.empty()) {
            FreePhoto(m_ring.front());
            m_ring.pop_front();
            ++m_drops.recycled;
        }
    }
}

bool PhotographManager::PushPhoto(const PhotoInfo& info, const uint8_t* pixels, uint64_t size)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    MakeRoomInRing();
    uint8_t* thumbnail = static_cast<uint8_t*>(m_thumbnails.Allocate());
    uint8_t* image = static_cast<uint8_t*>(m_pixels.Allocate());
    PhotoDataContainer* photo = m_containers.New();
    if (thumbnail == nullptr || image == nullptr || photo == nullptr || pixels == nullptr) {
        m_thumbnails.Free(thumbnail);
        m_pixels.Free(image);
        m_containers.Delete(photo);
        return false;
    }
    const uint64_t full = static_cast<uint64_t>(kPhotoImageBytes);
    std::memset(image, 0, full);
    std::memcpy(image, pixels, size < full ? size : full);
    photo->image.Set(image, kPhotoImageBytes);
    photo->thumbnail.Reset(kImageHeld, thumbnail, 0);
    CopyPhotoInfo(info, &photo->info);
    m_ring.push_back(photo);
    return true;
}

bool PhotographManager::ProcessEncodeRequest(EncodeRequest* request)
{
    if (request->framesToWait > 0) {
        --request->framesToWait;
        return false;
    }
    MakeRoomInRing();
    uint8_t* thumbnail = static_cast<uint8_t*>(m_thumbnails.Allocate());
    uint8_t* pixels = static_cast<uint8_t*>(m_pixels.Allocate());
    PhotoDataContainer* photo = m_containers.New();
    qmgl::CTexture* capture = request->captureTarget;
    uint8_t* mapped = nullptr;
    const uint32_t pitch =
        thumbnail != nullptr && pixels != nullptr && photo != nullptr && capture != nullptr
            ? capture->LockSurface(&mapped, 0, 0)
            : 0;
    // A surface that cannot be mapped, or is narrower than a row, drops the
    // photo with every buffer back in its pool.
    if (mapped == nullptr || pitch < static_cast<uint32_t>(kPhotoRowBytes)) {
        if (mapped != nullptr)
            capture->UnlockSurface(0);
        m_thumbnails.Free(thumbnail);
        m_pixels.Free(pixels);
        m_containers.Delete(photo);
        ++m_drops.failedLock;
        return true;
    }
    photo->image.Reset(kImageFree, pixels, 0);
    photo->thumbnail.Reset(kImageFree, thumbnail, 0);
    // Row by row at the mapped pitch: the surface's rows may have a gap.
    for (int32_t y = 0; y < kPhotoHeight; ++y)
        std::memcpy(pixels + static_cast<uint64_t>(y) * kPhotoRowBytes,
                    mapped + uint64_t{static_cast<uint32_t>(y)} * pitch, kPhotoRowBytes);
    photo->image.Set(pixels, kPhotoImageBytes);
    capture->UnlockSurface(0);
    photo->thumbnail.SetState(kImageHeld);
    CopyPhotoInfo(request->info, &photo->info);
    m_ring.push_back(photo);
    return true;
}

}  // namespace Game::Photograph
