// The bitmap writer and the screen-capture draw callback.
#include "graphics/screen_capture.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "host/os/local_time.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_setup_queue.h"

namespace Graphics {
namespace {

// Format codes of four 8-bit channels, linear and sRGB.
constexpr uint32_t kCaptureFormatLinear = 1;
constexpr uint32_t kCaptureFormatSrgb = 9;
constexpr uint32_t kCaptureFormatMask = 0x7F;
// The allocation tag of a queued capture.
constexpr qmgl::S_ALLOCATION_TAG kCaptureTag{48, 0};
// The built-in 2D program that copies a texture.
constexpr uint32_t kCaptureCopyProgram = 3;
constexpr uint32_t kCaptureOpaqueWhite = 0xFFFFFFFFu;
// Colour only, to transparent black: a source that copies nothing still
// writes defined pixels.
constexpr uint32_t kCaptureClearColourFlag = 0x1;
constexpr uint32_t kCaptureClearColour = 0;

void PutWord16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutWord32(uint8_t* at, uint32_t value)
{
    PutWord16(at, value);
    PutWord16(at + 2, value >> 16);
}

class TextureBitmapSource final : public BitmapSource {
public:
    explicit TextureBitmapSource(qmgl::CTexture* texture) : m_texture(texture) {}
    int32_t GetWidth() const override { return m_texture->Record().width; }
    int32_t GetHeight() const override { return m_texture->Record().height; }
    uint32_t GetFormat() const override { return m_texture->Record().packed & kCaptureFormatMask; }
    uint32_t Map(const uint8_t** rows) override
    {
        uint8_t* mapped = nullptr;
        const uint32_t pitch = m_texture->LockSurface(&mapped, 0, 0);
        *rows = mapped;
        return mapped != nullptr ? pitch : 0;
    }
    void Unmap() override { m_texture->UnlockSurface(0); }

private:
    qmgl::CTexture* m_texture;
};

bool CanWriteBitmap(const BitmapSource* source)
{
    const uint32_t format = source->GetFormat();
    return (format == kCaptureFormatLinear || format == kCaptureFormatSrgb) && source->GetWidth() > 0 &&
           source->GetHeight() > 0;
}

// One row of the file, from the engine's default allocator.
class BitmapRowBuffer {
public:
    explicit BitmapRowBuffer(uint64_t bytes)
    {
        qmgl::CEngineContext* context = qmgl::GetEngineContext();
        m_allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (m_allocator != nullptr)
            m_row = static_cast<uint8_t*>(m_allocator->Allocate(bytes, &kCaptureTag));
    }
    ~BitmapRowBuffer()
    {
        if (m_row != nullptr)
            m_allocator->Free(m_row);
    }
    BitmapRowBuffer(const BitmapRowBuffer&) = delete;
    BitmapRowBuffer& operator=(const BitmapRowBuffer&) = delete;
    uint8_t* Get() const { return m_row; }

private:
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_row = nullptr;
};

uint64_t BitmapRowBytes(const BitmapSource* source)
{
    return uint64_t{static_cast<uint32_t>(source->GetWidth())} * 4;
}

// Header and rows through `row` (BitmapRowBytes of the source).
bool WriteBitmapRows(BitmapSource* source, qmgl::COutputStream* out, uint8_t* row)
{
    const uint32_t width = static_cast<uint32_t>(source->GetWidth());
    const uint32_t height = static_cast<uint32_t>(source->GetHeight());
    const uint64_t rowBytes = BitmapRowBytes(source);
    // Format 9 holds red, green, blue, alpha; format 1 already holds the
    // file's blue, green, red, alpha, which a swap would turn red for blue.
    const bool swap = source->GetFormat() == kCaptureFormatSrgb;
    const uint8_t* rows = nullptr;
    const uint32_t pitch = source->Map(&rows);
    // Rows are read at the mapped pitch; one narrower than a row cannot hold it.
    if (pitch == 0 || rows == nullptr || pitch < rowBytes) {
        if (rows != nullptr)
            source->Unmap();
        return false;
    }
    uint8_t header[kBitmapHeaderBytes] = {'B', 'M'};
    PutWord32(header + 10, kBitmapHeaderBytes);
    PutWord32(header + 14, 40);
    PutWord32(header + 18, width);
    PutWord32(header + 22, static_cast<uint32_t>(-static_cast<int32_t>(height)));
    PutWord16(header + 26, 1);
    PutWord16(header + 28, 32);
    bool ok = out->Write(header, 0, sizeof(header)) == sizeof(header);
    for (uint32_t y = 0; ok && y < height; ++y) {
        std::memcpy(row, rows + uint64_t{y} * pitch, rowBytes);
        for (uint64_t x = 0; swap && x < rowBytes; x += 4)
            std::swap(row[x], row[x + 2]);
        ok = out->Write(row, 0, rowBytes) == rowBytes;
    }
    source->Unmap();
    return ok;
}

// Holds the capture target until the render side of the setup queue has
// passed it, so the frame that drew into it is done with it.
class CaptureSurfaceFinalizer final : public System::GraphicsResource {
public:
    explicit CaptureSurfaceFinalizer(qmgl::CTexture* target) : GraphicsResource(nullptr), m_target(target) {}
    ~CaptureSurfaceFinalizer() override
    {
        if (m_target != nullptr)
            m_target->ReleaseReference();
    }
    void Parse(System::GraphicsSetupContext*) override {}

private:
    qmgl::CTexture* m_target;
};

class ScreenCaptureCallback final : public DrawCallback {
public:
    explicit ScreenCaptureCallback(int32_t source) : m_source(source) { std::memset(m_path, 0, sizeof(m_path)); }
    char* Path() { return m_path; }

    void OnBeginFrame(Renderer* renderer, RenderFrame*) override
    {
        qmgl::CTexture* scene = renderer != nullptr ? renderer->GetLdrSceneTarget() : nullptr;
        qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
        if (scene == nullptr || device == nullptr || m_target != nullptr)
            return;
        const qmgl::S_TEXTURE& record = scene->Record();
        // The scene target's shape, its second (sRGB) view included.
        m_target = device->CreateRenderTarget(record.width, record.height, 1, record.packed & kCaptureFormatMask, 0,
                                              record.srgbView != nullptr);
        if (m_target != nullptr && renderer->PushTarget(m_target, false, kCaptureClearColourFlag,
                                                        kCaptureClearColour)) {
            renderer->PopTarget();
        }
    }
    void OnEndDraw3D(Renderer* renderer, RenderFrame* frame) override
    {
        if (m_source == kCaptureScene3D)
            CopyFrom(renderer, frame->sceneTarget);
    }
    void OnEndDraw2D(Renderer* renderer, RenderFrame* frame) override
    {
        if (m_source == kCaptureScene2D)
            CopyFrom(renderer, frame->sceneTarget);
        else if (m_source == kCaptureSecondScreen && renderer != nullptr)
            CopyFrom(renderer, renderer->GetSecondScreenTarget());
    }
    void OnFrameDrawn(Renderer*, RenderFrame*) override
    {
        if (m_target == nullptr)
            return;
        // A capture that cannot be written says so.
        if (!WriteRenderTargetBitmap(m_target, m_path))
            QMGL_LOG(qmgl::kLogLevelWar1R, "screen capture: \"%s\" was not written\n", m_path);
        qmgl::CTexture* target = m_target;
        m_target = nullptr;
        CaptureSurfaceFinalizer* finalizer = System::NewResource<CaptureSurfaceFinalizer>(target);
        if (finalizer == nullptr) {
            target->ReleaseReference();
            return;
        }
        System::ResourceSetupQueue::PushGraphicsSetup(finalizer);
        qmgl::CSafeResource::Release(finalizer);
    }
    // A capture that never reached its frame's end gives its target back.
    void OnDiscard() override
    {
        if (m_target != nullptr)
            m_target->ReleaseReference();
        m_target = nullptr;
    }

private:
    void CopyFrom(Renderer* renderer, qmgl::CTexture* source)
    {
        qmgl::CGraphicsDevice* device = renderer != nullptr && renderer->CanDraw() ? renderer->GetDevice() : nullptr;
        if (device == nullptr || m_target == nullptr || source == nullptr)
            return;
        RenderStateSnapshot state(device);
        if (renderer->PushTarget(m_target, false)) {
            if (device->Begin2D()) {
                Select2DProgram(device, kCaptureCopyProgram);
                SetTargetBlendEnable(device, 0, false);
                SetAlphaTest(device, false);
                device->SetPixelTexture(0, &source->Record());
                const int32_t whole[4] = {0, 0, m_target->Record().width, m_target->Record().height};
                const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                device->DrawQuadI(whole, uv, kCaptureOpaqueWhite, 0.0f);
                device->End2D();
            }
            renderer->PopTarget();
        }
        state.Restore();
    }

    char m_path[kCapturePathLength + 1];
    qmgl::CTexture* m_target = nullptr;  // one reference
    int32_t m_source;
};

}  // namespace

bool WriteBitmap(BitmapSource* source, qmgl::COutputStream* out)
{
    if (source == nullptr || out == nullptr || !CanWriteBitmap(source))
        return false;
    BitmapRowBuffer row(BitmapRowBytes(source));
    return row.Get() != nullptr && WriteBitmapRows(source, out, row.Get());
}

bool WriteRenderTargetBitmap(qmgl::CTexture* target, const char* path)
{
    if (target == nullptr || path == nullptr)
        return false;
    TextureBitmapSource source(target);
    if (!CanWriteBitmap(&source))
        return false;
    // The row buffer comes first: without it no file is made.
    BitmapRowBuffer row(BitmapRowBytes(&source));
    if (row.Get() == nullptr)
        return false;
    qmgl::CFileOutputStream file;
    if (!file.Open(path, 0, 2, nullptr))
        return false;
    const bool ok = WriteBitmapRows(&source, &file, row.Get());
    file.Close();
    return ok;
}

void FormatCapturePath(char* out, const char* folder, const host::os::CalendarTime& local)
{
    std::snprintf(out, kCapturePathLength + 1, "%s/screen_capture(%02d-%02d-%02d-%02d-%02d-%02d).bmp",
                  folder != nullptr ? folder : "", local.year, local.month, local.day, local.hour, local.minute,
                  local.second);
}

bool RenderFrame::QueueScreenCapture(const char* folder, int32_t source)
{
    void* memory = m_allocator.AllocateAligned(sizeof(ScreenCaptureCallback), alignof(ScreenCaptureCallback),
                                               &kCaptureTag);
    if (memory == nullptr)
        return false;
    auto* callback = ::new (memory) ScreenCaptureCallback(source);
    host::os::CalendarTime local;
    host::os::UnixSecondsToLocal(host::os::CurrentUnixSeconds(), &local);
    FormatCapturePath(callback->Path(), folder, local);
    AddDrawCallback(callback);
    SetReady(false);
    return true;
}

}  // namespace Graphics
