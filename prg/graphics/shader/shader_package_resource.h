// The shader package resources: a ".gspk" package read whole by a resource
// loader and, on the render thread, turned into live shaders.
//   ShaderPackageResource<T>         one T per file, kept in a list (the
//                                    pipeline shaders the manager hands out)
//   ModelShaderPackageResource<A,B,C> files 0-2 as A, B and C of one model
//                                    shader slot of the draw contexts
//   ShadowShaderPackageResource<S,M> one S per file, all using the package's
//                                    own shadow mapper M, each in a slot
// A file that is absent, has no data, is not a shader file or cannot be
// created leaves its entry null; the other files are still read. The image
// is freed once the shaders are built. A failed or short read builds no
// shader at all. Every shader, list and mapper comes from the graphics
// arena (the resource's own allocator where there is none).
//
// Thread rules: the loader starts the load on the update thread; Parse and
// the destructor run on the render thread in the set-up queue's step. The
// set-up state (release store after Parse, acquire load in IsSetUp) is what
// another thread checks before it reads a package's shaders.
#pragma once
#include <cstdint>

#include "graphics/shader/shader_package_image.h"
#include "system/resource/file/file_backed_resource.h"

#include "graphics/shader/game_shader_creation.h"
#include "graphics/shader/shader_binders.h"

namespace qmgl {
class CDrawContext;
class CGraphicsDevice;
class CRenderContext;
class CShader;
class CShaderFile;
class CShaderParameterSet;
class CShadowMapper;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

class Renderer;

// Slots of a draw context's shader tables, and the value for "no slot".
constexpr int32_t kShaderSlotCount = 512;
constexpr int32_t kNoShaderSlot = 512;

// The creation routine of one class (qmgl::CreateShaderObject<T>).
using PackageShaderCreate = qmgl::CShader* (*)(qmgl::CGraphicsDevice*, qmgl::CShaderFile*, uint32_t,
                                               qmgl::CShaderParameterSet* const*, qmgl::IMemoryAllocator*, bool,
                                               bool, qmgl::CRenderContext*);

class ShaderPackageBase : public System::FileBackedResource<System::GraphicsResource> {
public:
    using FileBackedResource::FileBackedResource;

protected:
    qmgl::IMemoryAllocator* ProductAllocator() const;
    // File `i` of the image through the shader file reader and `create`; null
    // on any failure (the file is given back).
    qmgl::CShader* ReadShader(PackageShaderCreate create, qmgl::CGraphicsDevice* device, const ShaderPackageView& view,
                              uint32_t i, uint32_t setCount, qmgl::CShaderParameterSet* const* sets) const;
    // The image when the whole file arrived (else it is freed and the view is empty).
    ShaderPackageView TakeView();
    // The first slot 0-511 with an empty primary entry, or kNoShaderSlot.
    static int32_t FindFreeSlot(const qmgl::CDrawContext* context);
};

// A counted list of shaders in the product allocator.
class PackageShaderList {
public:
    ~PackageShaderList() { Clear(); }
    // Releases the entries (last first) and frees the storage.
    void Clear();
    // N null entries; false (empty list) when N is 0 or the storage fails.
    bool Reset(uint32_t count, qmgl::IMemoryAllocator* allocator);
    uint32_t GetCount() const { return m_count; }
    qmgl::CShader* Get(uint32_t i) const { return i < m_count ? m_entries[i] : nullptr; }
    // Takes over the caller's reference, releasing the previous occupant.
    void Set(uint32_t i, qmgl::CShader* shader);

private:
    qmgl::CShader** m_entries = nullptr;
    uint32_t m_count = 0;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

class PlainShaderPackage : public ShaderPackageBase {
public:
    PlainShaderPackage(const char* path, qmgl::IMemoryAllocator* allocator, PackageShaderCreate create,
                       const ShaderHookTable* hooks = nullptr)
        : ShaderPackageBase(path, allocator), m_create(create), m_hooks(hooks)
    {
    }
    // With no renderer the device of SetDevice is used (tools and tests).
    void Parse(System::GraphicsSetupContext* renderer) override;
    void SetDevice(qmgl::CGraphicsDevice* device) { m_device = device; }
    // Builds the list from the loaded image (the set-up step's work).
    void Build(qmgl::CGraphicsDevice* device);
    uint32_t GetShaderCount() const { return m_shaders.GetCount(); }
    qmgl::CShader* GetShader(uint32_t i) const { return m_shaders.Get(i); }
    // The device the shaders were built on (or SetDevice's before that).
    qmgl::CGraphicsDevice* GetDevice() const { return m_device; }

private:
    PackageShaderCreate m_create;
    const ShaderHookTable* m_hooks;
    PackageShaderList m_shaders;
    qmgl::CGraphicsDevice* m_device = nullptr;
};

class ModelShaderPackage : public ShaderPackageBase {
public:
    ModelShaderPackage(const char* path, qmgl::IMemoryAllocator* allocator, const PackageShaderCreate create[3],
                       const ShaderHookTable* const* hooks = nullptr)
        : ShaderPackageBase(path, allocator), m_create{create[0], create[1], create[2]},
          m_hooks{hooks != nullptr ? hooks[0] : nullptr, hooks != nullptr ? hooks[1] : nullptr,
                  hooks != nullptr ? hooks[2] : nullptr}
    {
    }
    ~ModelShaderPackage() override;
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Files 2, 1, 0 (as far as the count goes), then the slot.
    void Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* first, qmgl::CDrawContext* second);
    qmgl::CShader* GetShader(uint32_t k) const { return k < 3 ? m_shaders[k] : nullptr; }
    int32_t GetSlot() const { return m_slot; }

private:
    PackageShaderCreate m_create[3];
    const ShaderHookTable* m_hooks[3];
    qmgl::CShader* m_shaders[3] = {};
    qmgl::CDrawContext* m_contexts[2] = {};
    int32_t m_slot = kNoShaderSlot;
};

class ShadowShaderPackage : public ShaderPackageBase {
public:
    ShadowShaderPackage(const char* path, qmgl::IMemoryAllocator* allocator, PackageShaderCreate create,
                        const ShaderHookTable* hooks = nullptr)
        : ShaderPackageBase(path, allocator), m_create(create), m_hooks(hooks)
    {
    }
    ~ShadowShaderPackage() override;
    void Parse(System::GraphicsSetupContext* renderer) override;
    void Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* context);
    uint32_t GetShaderCount() const { return m_shaders.GetCount(); }
    qmgl::CShader* GetShader(uint32_t i) const { return m_shaders.Get(i); }
    int32_t GetSlot(uint32_t i) const { return i < m_slotCount ? m_slots[i] : kNoShaderSlot; }
    qmgl::CShadowMapper* GetMapper() const { return m_mapper; }

private:
    void ClearSlots();

    PackageShaderCreate m_create;
    const ShaderHookTable* m_hooks;
    PackageShaderList m_shaders;
    qmgl::CShadowMapper* m_mapper = nullptr;
    int32_t* m_slots = nullptr;
    uint32_t m_slotCount = 0;
    qmgl::IMemoryAllocator* m_slotAllocator = nullptr;
    qmgl::CDrawContext* m_context = nullptr;
};

// The templates of the game's instantiations: the class picks the routine.
template <class T>
class ShaderPackageResource final : public PlainShaderPackage {
public:
    ShaderPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : PlainShaderPackage(path, allocator, &CreateGameShader<T>, GetShaderHookTable<T>())
    {
    }
};

template <class A, class B, class C>
class ModelShaderPackageResource final : public ModelShaderPackage {
public:
    ModelShaderPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : ModelShaderPackage(path, allocator, kCreators, Hooks())
    {
    }
    static const ShaderHookTable* const* Hooks()
    {
        static const ShaderHookTable* const hooks[3] = {GetShaderHookTable<A>(), GetShaderHookTable<B>(),
                                                        GetShaderHookTable<C>()};
        return hooks;
    }

private:
    static constexpr PackageShaderCreate kCreators[3] = {&CreateGameShader<A>, &CreateGameShader<B>,
                                                         &CreateGameShader<C>};
};

// M is the engine's shadow mapper of the shadow packages (qmgl::CLSPShadowMapper).
template <class S, class M>
class ShadowShaderPackageResource final : public ShadowShaderPackage {
public:
    ShadowShaderPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : ShadowShaderPackage(path, allocator, &CreateGameShader<S>, GetShaderHookTable<S>())
    {
    }
};

}  // namespace Graphics
