// qmgl::CGpuParticleManager: the compute shaders with which the particle
// types 0, 1, 2, 7, 10 and 11 create, simulate, collide, turn into vertices
// and into lights their particles on the GPU, the named-constant handles of
// every shader, the frame camera's matrices and depth-decoding terms, the
// scene's depth and normal textures and a neutral 1x1x1 volume texture. It
// holds no particles and dispatches nothing: the particle types read their
// shader and handles from it. A handle of 0 means the shader does not take
// that input, and callers then write nothing for it.
//
// qmgl::CGpuEmitterRegistry (also named CEmitterRegistry): the process-wide
// table of 256 GPU emitters, made on first use (the first registration); the
// last effect system gives that reference back. Its table changes inside the
// reference-count lock; a reader that needs it steady brackets its use with
// BeginUse / EndUse, and WaitIdle blocks until no reader is left.
//
// Thread rules: the manager on the render thread, between frames; the
// registry from any thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CComputeProgram;
class CGraphicsDevice;
class CVolumeTexture;
class IMemoryAllocator;
struct S_CAMERA;

// Byte offsets in a camera record (a CCamera's layout).
constexpr uint32_t kCameraRecordEyeOffset = 16;
constexpr uint32_t kCameraRecordNearOffset = 320;
constexpr uint32_t kCameraRecordFarOffset = 324;

constexpr int32_t kGpuParticleTypes = 15;
constexpr int32_t kGpuUpdateVariants = 3;  // 0 camera, 1 volume field, 2 simple
// Handle positions of the update records (list U).
enum GpuUpdateHandle : uint32_t {
    kGpuUpdateMaxParticleNum = 0,
    kGpuUpdateDt,
    kGpuUpdateParticleManagerAddress,
    kGpuUpdateViewZ,
    kGpuUpdateFadeParam,
    kGpuUpdateAlphaScaleParam,
    kGpuUpdateMatP2W,
    kGpuUpdateMatW2P,
    kGpuUpdateMatVelocity,
    kGpuUpdateSubDistance,
    kGpuUpdateVolumeFieldAabbScale,
    kGpuUpdateVolumeFieldAabbOffset,
    kGpuUpdateHandleCount,
};

// The shader set and its handle records, each record in the order of the
// shader's constant names. Per-type entries of types without that stage
// stay null, their handles 0.
struct S_GPU_PARTICLE_SHADERS {
    CComputeProgram* initializeShader;
    CComputeProgram* emitShaders[kGpuParticleTypes];
    CComputeProgram* screenEmitShaders[kGpuParticleTypes];
    CComputeProgram* mainUpdateShaders[kGpuParticleTypes];
    CComputeProgram* updateShaders[kGpuUpdateVariants][kGpuParticleTypes];
    CComputeProgram* depthCollisionShader;
    CComputeProgram* indirectArgsShader;
    CComputeProgram* vertexBuildShaders[kGpuParticleTypes];
    CComputeProgram* lightShaders[kGpuParticleTypes];
    CComputeProgram* countClearShader;

    uint32_t initializeHandles[3];
    uint32_t emitHandles[kGpuParticleTypes][7];
    uint32_t screenEmitHandles[kGpuParticleTypes][13];
    uint32_t emitMainHandles[kGpuParticleTypes][4];
    uint32_t mainUpdateHandles[kGpuParticleTypes][kGpuUpdateHandleCount];
    uint32_t updateHandles[kGpuUpdateVariants * kGpuParticleTypes][kGpuUpdateHandleCount];
    uint32_t mainUpdateExtraHandles[kGpuParticleTypes][2];
    uint32_t depthCollisionHandles[10];
    uint32_t indirectArgsHandles[2];
    uint32_t vertexBuildHandles[kGpuParticleTypes][12];
    uint32_t lightHandles[kGpuParticleTypes][11];
};

// True for the particle types that have GPU shaders (0, 1, 2, 7, 10, 11);
// emitters of any other type are refused on the GPU path.
bool GpuParticleTypeHasShaders(int32_t type);

class CGpuParticleManager final : public CSafeResource {
public:
    // One reference, or null when the device is missing or a shader or the
    // volume texture cannot be made (all that was made is given back). A
    // null allocator means the engine context's.
    static CGpuParticleManager* Create(CGraphicsDevice* device, IMemoryAllocator* allocator);
    void Destroy() override;

    // Keeps a reference to each texture before giving back those held, so
    // that passing the texture already held keeps it alive; stores the words.
    // Both are texture objects (CTextureObject): the depth collision binds
    // them and reads the depth image's size.
    void SetSceneTextures(CResource* depth, CResource* normal, uint32_t depthFormat, int32_t normalFormat);
    // With a depth texture set: the camera's matrices and the depth-decoding
    // terms of the depth format; without one nothing changes.
    void SetCamera(const S_CAMERA* camera);
    // SetCamera over a camera record (a CCamera's bytes).
    void SetView(const void* cameraRecord);

    const S_GPU_PARTICLE_SHADERS& GetShaders() const { return m_shaders; }
    CResource* GetDepthTexture() const { return m_depth; }
    CResource* GetNormalTexture() const { return m_normal; }
    uint32_t GetDepthFormat() const { return m_depthFormat; }
    int32_t GetNormalFormat() const { return m_normalFormat; }
    const Math::Matrix44& GetWorldToView() const { return m_matW2V; }
    const Math::Matrix44& GetViewToWorld() const { return m_matV2W; }
    const Math::Matrix44& GetWorldToClip() const { return m_matW2C; }
    const Math::Vector4& GetDepthDecode() const { return m_vDDot; }
    CVolumeTexture* GetNullVolumeTexture() const { return m_nullVolumeTexture; }
    CGraphicsDevice* GetDevice() const { return m_device; }

private:
    CGpuParticleManager(CGraphicsDevice* device, IMemoryAllocator* allocator);
    ~CGpuParticleManager() override;
    // Every shader and handle, then the volume texture; false at the first
    // that cannot be made.
    bool Initialize();
    bool CreateShaders();
    bool CreateNullVolumeTexture();
    void ReleaseShaders();

    CGraphicsDevice* m_device;
    IMemoryAllocator* m_allocator;
    S_GPU_PARTICLE_SHADERS m_shaders = {};
    CResource* m_depth = nullptr;
    CResource* m_normal = nullptr;
    uint32_t m_depthFormat = 1;
    int32_t m_normalFormat = 0;
    Math::Matrix44 m_matW2V;
    Math::Matrix44 m_matV2W;
    Math::Matrix44 m_matW2C;
    Math::Vector4 m_vDDot;
    CVolumeTexture* m_nullVolumeTexture = nullptr;
};

constexpr int32_t kGpuEmitterRegistrySlots = 256;

class CGpuEmitterRegistry final : public CSafeResource {
public:
    // Adds a reference to the registry, making it with the engine context's
    // allocator first when none exists; null when it cannot be made.
    static CGpuEmitterRegistry* Acquire();
    // Adds a reference to the registry, making it from `allocator` (the
    // engine context's when null) first when none exists.
    static CGpuEmitterRegistry* GetOrCreate(IMemoryAllocator* allocator);
    // The registry, or null (no reference added).
    static CGpuEmitterRegistry* Get();
    // Clears the global and frees the object.
    void Destroy() override;

    // The slot already holding `emitter`, else the lowest free slot, which
    // now holds it; -1 when the table is full or the emitter is null.
    int32_t Register(const void* emitter);
    // Frees the slot holding `emitter`; nothing for null or an absent one.
    void Unregister(const void* emitter);
    // The slot holding `emitter`, -1 when null or absent.
    int32_t IndexOf(const void* emitter) const;
    // The emitter in the slot named by byte 7 of `record`, or null.
    const void* Get(const void* record) const;
    // Readers that need the table steady bracket their use with these;
    // WaitIdle blocks until no reader is left.
    void BeginUse();
    void EndUse();
    void WaitIdle() const;
    int32_t GetBusyCount() const { return m_busy.load(std::memory_order_acquire); }

    // Register on the registry, making it when there is none; -1 when the
    // table is full or no registry can be made.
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
    std::atomic<int32_t> m_busy{0};
};

using CEmitterRegistry = CGpuEmitterRegistry;

}  // namespace qmgl
