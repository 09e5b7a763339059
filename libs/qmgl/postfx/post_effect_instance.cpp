#include "qmgl/postfx/post_effect_instance.h"

#include <cstring>
#include <new>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_tags.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"

namespace qmgl {
namespace {

// Every part of the block starts 16-byte aligned.
constexpr uint64_t InstanceAlign(uint64_t value) { return (value + 15) & ~uint64_t{15}; }
// Room a parameter set reserves per input-target node and per private target.
constexpr uint64_t kInputNodeRoom = 48;
constexpr uint64_t kPrivateTargetRoom = 32;
constexpr uint64_t kValueNodeReserve = 40;

// The functor class an entry names; null when it names none.
const char* FunctorName(const CPostEffectPackage* package, uint32_t entry)
{
    const S_QPS_ENTRY_STATE* state = package->GetEntryState(entry);
    if (state == nullptr)
        return nullptr;
    const char* name = package->GetText(state->functorName);
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

int32_t TableCapacity(const CPostEffectPackage* package)
{
    return static_cast<int32_t>(package->GetRenderTargetCount() -
                                package->CountRenderTargetsOfKind(kQpsInputTargetKind));
}

}  // namespace

CPostEffectInstance::CPostEffectInstance(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                         CPostEffectPackage* package)
    : m_allocator(allocator), m_device(device), m_package(package),
      m_passCount(static_cast<int32_t>(package->GetPassCount()))
{
    if (m_device != nullptr)
        CSafeResource::AddRef(m_device);
}

uint64_t CPostEffectInstance::ComputeSize(const CPostEffectPackage* package)
{
    if (package == nullptr)
        return 0;
    const CPostEffectSystem* system = CPostEffectSystem::GetSingleton();
    uint64_t size = InstanceAlign(sizeof(CPostEffectInstance));
    size += InstanceAlign(uint64_t{package->GetPassCount()} * sizeof(CPostEffectDrawList*));
    size += InstanceAlign(CPostEffectTextureTable::ByteSize(TableCapacity(package)));
    for (uint32_t p = 0; p < package->GetPassCount(); ++p) {
        const S_QPS_PASS* pass = package->GetPassRecord(p);
        size += InstanceAlign(CPostEffectDrawList::ByteSize(pass->entryCount));
        for (uint32_t j = 0; j < pass->entryCount; ++j) {
            const char* name = FunctorName(package, pass->firstEntry + j);
            if (name != nullptr && system != nullptr)
                size += InstanceAlign(system->GetFunctorSize(name));
        }
    }
    return size;
}

CPostEffectInstance* CPostEffectInstance::Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                 CPostEffectPackage* package)
{
    if (package == nullptr)
        return nullptr;
    const uint64_t size = ComputeSize(package);
    void* memory = allocator != nullptr && device != nullptr ? allocator->AllocateCleared(size, &kPostEffectTag)
                                                             : nullptr;
    if (memory == nullptr) {
        package->ReleaseReference();
        return nullptr;
    }
    auto* instance = new (memory) CPostEffectInstance(allocator, device, package);
    instance->SetReferenceCount(1);
    uint8_t* at = static_cast<uint8_t*>(memory) + InstanceAlign(sizeof(CPostEffectInstance));
    instance->m_drawLists = reinterpret_cast<CPostEffectDrawList**>(at);
    at += InstanceAlign(uint64_t{package->GetPassCount()} * sizeof(CPostEffectDrawList*));
    const int32_t capacity = TableCapacity(package);
    instance->m_textureTable = CPostEffectTextureTable::Construct(at, capacity, nullptr);
    at += InstanceAlign(CPostEffectTextureTable::ByteSize(capacity));
    if (!instance->BuildFunctors(at, static_cast<uint8_t*>(memory) + size)) {
        instance->ReleaseReference();
        return nullptr;
    }
    return instance;
}

bool CPostEffectInstance::BuildFunctors(uint8_t* memory, uint8_t* end)
{
    const CPostEffectSystem* system = CPostEffectSystem::GetSingleton();
    for (int32_t p = 0; p < m_passCount; ++p) {
        const S_QPS_PASS* pass = m_package->GetPassRecord(static_cast<uint32_t>(p));
        const uint64_t listBytes = InstanceAlign(CPostEffectDrawList::ByteSize(pass->entryCount));
        if (memory + listBytes > end)
            return false;
        CPostEffectDrawList* list = CPostEffectDrawList::Construct(memory, pass->entryCount, pass->entryCount, nullptr);
        m_drawLists[p] = list;
        memory += listBytes;
        for (uint32_t j = 0; j < pass->entryCount; ++j) {
            const uint32_t entry = pass->firstEntry + j;
            const char* name = FunctorName(m_package, entry);
            if (name == nullptr)
                continue;
            const uint64_t room = InstanceAlign(system != nullptr ? system->GetFunctorSize(name) : 0);
            // An entry whose class no creator knows gets no functor and is not drawn.
            if (room == 0 || memory + room > end)
                continue;
            uint64_t made = 0;
            CPostEffectFunctor* functor = system->CreateFunctor(memory, name, &made);
            if (functor == nullptr)
                continue;
            const S_QPS_ENTRY_STATE* state = m_package->GetEntryState(entry);
            functor->SetTextureTable(m_textureTable);
            functor->SetIndices(p, static_cast<int32_t>(j));
            for (uint32_t n = 0; n < 4; ++n) {
                if (state->options[n] != kKeepFunctorOption)
                    functor->SetOption(n, state->options[n]);
            }
            float arguments[4];
            std::memcpy(arguments, state->arguments, sizeof(arguments));
            functor->SetArguments(arguments);
            list->SetElement(j, functor);
            functor->ReleaseReference();  // the list holds it now
            memory += room;
        }
    }
    return true;
}

CPostEffectInstance* CPostEffectInstance::CreateWithPackage(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                            CByteArrayInputStream* stream,
                                                            const int32_t* sizeOverride)
{
    CPostEffectPackage* package = CPostEffectPackage::Create(allocator, device, stream);
    if (package == nullptr)
        return nullptr;
    if (sizeOverride != nullptr)
        package->SetSizeOverride(sizeOverride[0], sizeOverride[1]);
    return Create(allocator, device, package);
}

CPostEffectInstance* CPostEffectInstance::CreateSharingPackage(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                               CPostEffectInstance* existing)
{
    if (existing == nullptr)
        return nullptr;
    existing->m_package->AddReference();
    return Create(allocator, device, existing->m_package);
}

void CPostEffectInstance::Destroy()
{
    for (int32_t p = 0; p < m_passCount; ++p) {
        if (m_drawLists[p] != nullptr)
            m_drawLists[p]->ReleaseReference();
        m_drawLists[p] = nullptr;
    }
    if (m_textureTable != nullptr)
        m_textureTable->ReleaseReference();
    m_textureTable = nullptr;
    if (m_package != nullptr)
        m_package->ReleaseReference();
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    this->~CPostEffectInstance();
    allocator->Free(this);
}

bool CPostEffectInstance::Run(CTexture* scene, uint32_t pass, CPostEffectParameterSet* parameters)
{
    const uint32_t sceneHash = HashPostEffectName(kInputSceneSemantic);
    S_POST_EFFECT_TEXTURE_ITEM* input = nullptr;
    S_POST_EFFECT_TEXTURE_ITEM* items = m_textureTable->GetItems();
    for (int32_t n = 0; input == nullptr && n < m_textureTable->GetCapacity(); ++n) {
        if (items[n].index != kFreeTextureItem && items[n].semanticHash == sceneHash)
            input = &items[n];
    }
    if (input == nullptr)
        return false;
    if (scene != nullptr) {
        scene->AddReference();
        if (input->texture != nullptr)
            input->texture->ReleaseReference();
        input->texture = scene;
    } else if (input->texture == nullptr) {
        return false;
    }
    if (parameters != nullptr) {
        for (uint32_t n = 0; n < parameters->GetPrivateTargetCount(); ++n) {
            const S_POST_EFFECT_PRIVATE_TARGET* target = parameters->GetPrivateTarget(n);
            if (target->index >= 0)
                m_textureTable->SetTexture(target->index, target->name, nullptr, target->texture);
        }
    }
    if (pass >= static_cast<uint32_t>(m_passCount))
        return false;
    const bool drawn = m_drawLists[pass]->Draw(parameters, m_device, m_package);
    if (drawn)
        m_currentPass = static_cast<int32_t>(pass);
    return drawn;
}

CPostEffectParameterSet* CPostEffectInstance::CreateParameterSet(uint32_t extra)
{
    uint64_t size = extra;
    for (uint32_t i = 0; i < m_package->GetParameterCount(); ++i) {
        S_POST_EFFECT_PARAMETER_INFO info;
        if (m_package->GetParameterInfo(i, &info))
            size += ((uint64_t{info.size} + 7) & ~uint64_t{7}) + kValueNodeReserve;
    }
    size += kInputNodeRoom * m_package->CountRenderTargetsOfKind(kQpsInputTargetKind);
    size += kPrivateTargetRoom * m_package->CountRenderTargetsOfKind(kPostEffectPrivateKind);
    return CPostEffectParameterSet::Create(m_allocator, this, size);
}

void CPostEffectInstance::RearmClears()
{
    for (int32_t p = 0; p < m_passCount; ++p) {
        const S_QPS_PASS* pass = m_package->GetPassRecord(static_cast<uint32_t>(p));
        for (uint32_t j = 0; j < pass->entryCount; ++j) {
            S_QPS_ENTRY_STATE* state = m_package->GetEntryState(pass->firstEntry + j);
            if (state != nullptr && state->clearOnce != 0)
                state->clear = 1;
        }
    }
}

}  // namespace qmgl
