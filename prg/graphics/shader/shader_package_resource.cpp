#include "graphics/shader/shader_package_resource.h"

#include "graphics/renderer.h"
#include "graphics/shader/shader_hook_table.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "system/memory/arenas.h"

namespace Graphics {
namespace {

// Tag of the package's lists.
constexpr qmgl::S_ALLOCATION_TAG kPackageListTag = {48, 0};

}  // namespace

qmgl::IMemoryAllocator* ShaderPackageBase::ProductAllocator() const
{
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    return arena != nullptr ? arena : GetAllocator();
}

qmgl::CShader* ShaderPackageBase::ReadShader(PackageShaderCreate create, qmgl::CGraphicsDevice* device,
                                             const ShaderPackageView& view, uint32_t i, uint32_t setCount,
                                             qmgl::CShaderParameterSet* const* sets) const
{
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    if (!view.GetFile(i, &data, &size))
        return nullptr;
    qmgl::IMemoryAllocator* allocator = ProductAllocator();
    if (allocator == nullptr && qmgl::GetEngineContext() != nullptr)
        allocator = qmgl::GetEngineContext()->GetAllocator();
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(data, 0, size))
        return nullptr;
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, allocator, allocator);
    stream.Close();
    if (file == nullptr)
        return nullptr;
    if (file->GetHeader().magic != qmgl::kShaderFileMagic) {
        file->ReleaseReference();
        return nullptr;
    }
    return create(device, file, setCount, sets, allocator, true, true, nullptr);
}

ShaderPackageView ShaderPackageBase::TakeView()
{
    if (!TakeImage())
        return ShaderPackageView(nullptr, 0);
    return ShaderPackageView(image, size);
}

int32_t ShaderPackageBase::FindFreeSlot(const qmgl::CDrawContext* context)
{
    if (context == nullptr)
        return kNoShaderSlot;
    for (int32_t slot = 0; slot < kShaderSlotCount; ++slot)
        if (context->GetShader(slot) == nullptr)
            return slot;
    return kNoShaderSlot;
}

void PackageShaderList::Clear()
{
    for (uint32_t i = m_count; i-- > 0;) {
        if (m_entries[i] != nullptr)
            m_entries[i]->ReleaseReference();
    }
    if (m_entries != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_count = 0;
}

bool PackageShaderList::Reset(uint32_t count, qmgl::IMemoryAllocator* allocator)
{
    Clear();
    m_allocator = allocator;
    if (count == 0 || allocator == nullptr)
        return false;
    void* storage =
        allocator->AllocateAlignedCleared(sizeof(qmgl::CShader*) * uint64_t{count}, alignof(qmgl::CShader*),
                                          &kPackageListTag);
    if (storage == nullptr)
        return false;
    m_entries = static_cast<qmgl::CShader**>(storage);
    m_count = count;
    return true;
}

void PackageShaderList::Set(uint32_t i, qmgl::CShader* shader)
{
    if (i >= m_count) {
        if (shader != nullptr)
            shader->ReleaseReference();
        return;
    }
    if (m_entries[i] != nullptr)
        m_entries[i]->ReleaseReference();
    m_entries[i] = shader;
}

void PlainShaderPackage::Parse(System::GraphicsSetupContext* renderer)
{
    Build(renderer != nullptr ? renderer->GetDevice() : m_device);
}

void PlainShaderPackage::Build(qmgl::CGraphicsDevice* device)
{
    m_device = device;
    const ShaderPackageView view = TakeView();
    m_shaders.Reset(view.GetFileCount(), ProductAllocator());
    for (uint32_t i = 0; i < m_shaders.GetCount(); ++i) {
        if (!view.IsPresent(i))
            continue;
        qmgl::CShader* shader = ReadShader(m_create, device, view, i, 0, nullptr);
        m_shaders.Set(i, shader);
        InstallShaderHookTable(shader, m_hooks);
    }
    FreeImage();
}

ModelShaderPackage::~ModelShaderPackage()
{
    qmgl::CDrawContext* first = m_contexts[0];
    qmgl::CDrawContext* second = m_contexts[1];
    // Only slots that still hold this package's own shaders are emptied.
    if (m_slot != kNoShaderSlot) {
        if (second != nullptr && m_shaders[2] != nullptr && second->GetShader(m_slot) == m_shaders[2])
            second->SetShader(m_slot, nullptr);
        if (first != nullptr && m_shaders[1] != nullptr && first->GetShader2(m_slot) == m_shaders[1])
            first->SetShader2(m_slot, nullptr);
        if (first != nullptr && m_shaders[0] != nullptr && first->GetShader(m_slot) == m_shaders[0]) {
            first->SetShaderName(m_slot, "");
            first->SetShader(m_slot, nullptr);
        }
    }
    for (int k = 2; k >= 0; --k) {
        if (m_shaders[k] != nullptr)
            m_shaders[k]->ReleaseReference();
        m_shaders[k] = nullptr;
    }
}

void ModelShaderPackage::Parse(System::GraphicsSetupContext* renderer)
{
    if (renderer == nullptr) {
        Build(nullptr, nullptr, nullptr);
        return;
    }
    Build(renderer->GetDevice(), renderer->GetDrawContext(0), renderer->GetDrawContext(1));
}

void ModelShaderPackage::Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* first, qmgl::CDrawContext* second)
{
    m_contexts[0] = first;
    m_contexts[1] = second;
    const ShaderPackageView view = TakeView();
    // Only files 0-2 make a model slot; C first, then B, then A.
    for (uint32_t k = 3; k-- > 0;) {
        if (view.GetFileCount() <= k || !view.IsPresent(k))
            continue;
        qmgl::CShader* shader = ReadShader(m_create[k], device, view, k, 0, nullptr);
        if (m_shaders[k] != nullptr)
            m_shaders[k]->ReleaseReference();
        m_shaders[k] = shader;
        InstallShaderHookTable(shader, m_hooks[k]);
    }
    FreeImage();
    const int32_t slot = FindFreeSlot(first);
    if (slot == kNoShaderSlot)
        return;
    m_slot = slot;
    if (m_shaders[0] != nullptr) {
        first->SetShader(slot, m_shaders[0]);
        first->SetShaderName(slot, m_shaders[0]->GetFile() != nullptr ? m_shaders[0]->GetFile()->GetName() : "");
    }
    if (m_shaders[1] != nullptr)
        first->SetShader2(slot, m_shaders[1]);
    if (m_shaders[2] != nullptr && second != nullptr)
        second->SetShader(slot, m_shaders[2]);
}

ShadowShaderPackage::~ShadowShaderPackage()
{
    for (uint32_t i = 0; i < m_slotCount && m_context != nullptr; ++i) {
        const int32_t slot = m_slots[i];
        if (slot != kNoShaderSlot && m_shaders.Get(i) != nullptr && m_context->GetShader(slot) == m_shaders.Get(i)) {
            m_context->SetShaderName(slot, "");
            m_context->SetShader(slot, nullptr);
        }
    }
    ClearSlots();
    m_shaders.Clear();
    if (m_mapper != nullptr)
        m_mapper->ReleaseReference();
    m_mapper = nullptr;
}

void ShadowShaderPackage::ClearSlots()
{
    if (m_slots != nullptr && m_slotAllocator != nullptr)
        m_slotAllocator->Free(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
}

void ShadowShaderPackage::Parse(System::GraphicsSetupContext* renderer)
{
    Build(renderer != nullptr ? renderer->GetDevice() : nullptr,
          renderer != nullptr ? renderer->GetDrawContext(0) : nullptr);
}

void ShadowShaderPackage::Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* context)
{
    m_context = context;
    const ShaderPackageView view = TakeView();
    qmgl::IMemoryAllocator* allocator = ProductAllocator();
    m_shaders.Reset(view.GetFileCount(), allocator);
    ClearSlots();
    if (m_shaders.GetCount() > 0) {
        void* storage = allocator->AllocateAligned(sizeof(int32_t) * uint64_t{m_shaders.GetCount()},
                                                   alignof(int32_t), &kPackageListTag);
        if (storage != nullptr) {
            m_slots = static_cast<int32_t*>(storage);
            m_slotAllocator = allocator;
            m_slotCount = m_shaders.GetCount();
            for (uint32_t i = 0; i < m_slotCount; ++i)
                m_slots[i] = kNoShaderSlot;
        }
    }
    qmgl::CShadowMapper* mapper = qmgl::CLSPShadowMapper::Create(allocator);
    if (m_mapper != nullptr)
        m_mapper->ReleaseReference();
    m_mapper = mapper;
    // Every shader needs the mapper's settings: without a mapper none is built.
    if (mapper == nullptr) {
        FreeImage();
        return;
    }
    qmgl::CShaderParameterSet* settings = mapper->GetSettings();
    for (uint32_t i = 0; i < m_shaders.GetCount(); ++i) {
        if (!view.IsPresent(i))
            continue;
        qmgl::CShader* shader = ReadShader(m_create, device, view, i, 1, &settings);
        if (auto* shadow = dynamic_cast<qmgl::CShadowMapShader*>(shader); shadow != nullptr)
            shadow->SetShadowMapper(mapper);
        m_shaders.Set(i, shader);
        InstallShaderHookTable(shader, m_hooks);
        if (shader == nullptr || i >= m_slotCount)
            continue;
        const int32_t slot = FindFreeSlot(context);
        if (slot == kNoShaderSlot)
            continue;
        m_slots[i] = slot;
        context->SetShader(slot, shader);
        context->SetShaderName(slot, shader->GetFile() != nullptr ? shader->GetFile()->GetName() : "");
    }
    FreeImage();
}

}  // namespace Graphics
