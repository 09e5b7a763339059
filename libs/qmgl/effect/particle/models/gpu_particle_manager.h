// qmgl::CGpuParticleManager: what the effect system keeps of the GPU
// particle path: the scene's depth and normal textures with their format
// words, and the view taken from the frame's camera record. The simulation
// and its shaders belong to the GPU particle code that grows into this
// class; until then it holds what the system hands it, so that the
// system's ownership and teardown are real.
//
// qmgl::CGpuEmitterRegistry: the process-wide table of 256 GPU emitters,
// made on first use (the first registration); the last effect system gives
// that reference back. Its table changes inside the reference-count lock.
//
// Thread rules: the render thread, between frames.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class IMemoryAllocator;

// Byte offsets in a camera record (a CCamera's layout).
constexpr uint32_t kCameraRecordEyeOffset = 16;
constexpr uint32_t kCameraRecordNearOffset = 320;
constexpr uint32_t kCameraRecordFarOffset = 324;

class CGpuParticleManager final : public CSafeResource {
public:
    // One reference, or null when the device or memory is missing.
    static CGpuParticleManager* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void Destroy() override;

    // Keeps a reference to each texture (giving back those held) and the words.
    void SetSceneTextures(CResource* depth, CResource* normal, uint32_t depthFormat, int32_t normalFormat);
    // With a depth texture set: the eye and the near and far distances.
    void SetView(const void* cameraRecord);

    CResource* GetDepthTexture() const { return m_depth; }
    CResource* GetNormalTexture() const { return m_normal; }
    uint32_t GetDepthFormat() const { return m_depthFormat; }
    int32_t GetNormalFormat() const { return m_normalFormat; }
    const float* GetEye() const { return m_eye; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CGpuParticleManager(CGraphicsDevice* device, IMemoryAllocator* allocator);
    ~CGpuParticleManager() override;

    CGraphicsDevice* m_device;
    IMemoryAllocator* m_allocator;
    CResource* m_depth = nullptr;
    CResource* m_normal = nullptr;
    uint32_t m_depthFormat = 0;
    int32_t m_normalFormat = 0;
    float m_eye[4] = {};
    float m_near = 0.0f;
    float m_far = 0.0f;
};

constexpr int32_t kGpuEmitterRegistrySlots = 256;

class CGpuEmitterRegistry final : public CSafeResource {
public:
    // Adds a reference to the registry, making it with the engine context's
    // allocator first when none exists; null when it cannot be made.
    static CGpuEmitterRegistry* Acquire();
    // The registry, or null (no reference added).
    static CGpuEmitterRegistry* Get();
    // Clears the global and frees the object.
    void Destroy() override;

    // The table slot (0-255) now holding `emitter`, making the registry when
    // there is none; -1 when the table is full or no registry can be made.
    static int32_t RegisterEmitter(const void* emitter);
    // Frees slot `id` when it holds `emitter` (an id from anywhere else,
    // such as effect data, frees nothing).
    static void UnregisterEmitter(int32_t id, const void* emitter);
    // The emitter in slot `id`, or null.
    static const void* GetRegisteredEmitter(int32_t id);

private:
    explicit CGpuEmitterRegistry(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CGpuEmitterRegistry() override = default;
    IMemoryAllocator* m_allocator;
    const void* m_emitters[kGpuEmitterRegistrySlots] = {};
};

}  // namespace qmgl
