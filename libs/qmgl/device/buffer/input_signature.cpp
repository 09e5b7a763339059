#include "qmgl/device/buffer/input_signature.h"

#include <new>

#include "host/gpu/device.h"
#include "host/gpu/shader/shader.h"
#include "host/gpu/shader/shader_reflection.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/device_lookup.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {
namespace {

using host::gpu::InputElementDesc;
using host::gpu::InputLayout;

constexpr uint32_t kMaxLayoutElements = kMaxVertexElements + host::gpu::kMaxSignatureParameters;

}  // namespace

S_INPUT_RECORD CInputSignature::MakeRecord(const host::gpu::SignatureParameterDesc& parameter)
{
    S_INPUT_RECORD record{};
    record.semantic = static_cast<uint8_t>(FindSemanticIndex(parameter.semanticName.c_str(), false));
    record.semanticIndex = static_cast<uint8_t>(parameter.semanticIndex);
    record.systemValue = static_cast<uint8_t>(parameter.systemValue);
    record.reg = static_cast<uint8_t>(parameter.reg);
    record.componentType = static_cast<uint8_t>(parameter.componentType);
    record.mask = parameter.mask;
    record.readWriteMask = parameter.readWriteMask;
    return record;
}

uint64_t CInputSignature::GetSize(uint32_t inputCount)
{
    // Room for at least one record, so that an input-less shader has a signature too.
    const uint32_t records = inputCount > 0 ? inputCount : 1;
    return sizeof(CInputSignature) + static_cast<uint64_t>(records) * sizeof(S_INPUT_RECORD);
}

CInputSignature* CInputSignature::Make(void* storage, const host::gpu::ShaderReflection& reflection,
                                       IMemoryAllocator* allocator)
{
    // The layout builder keeps one mark per input on the stack.
    if (storage == nullptr || reflection.Inputs().size() > host::gpu::kMaxSignatureParameters)
        return nullptr;
    auto* signature = new (storage) CInputSignature;
    signature->m_allocator = allocator;
    const auto& inputs = reflection.Inputs();
    signature->m_inputCount = static_cast<uint32_t>(inputs.size());
    for (uint32_t index = 0; index < signature->m_inputCount; ++index)
        signature->Records()[index] = MakeRecord(inputs[index]);
    return signature;
}

bool CInputSignature::IsSameSignature(const host::gpu::ShaderReflection& reflection) const
{
    const auto& inputs = reflection.Inputs();
    if (inputs.size() != m_inputCount)
        return false;
    bool used[host::gpu::kMaxSignatureParameters] = {};
    for (const auto& input : inputs) {
        const S_INPUT_RECORD record = MakeRecord(input);
        bool found = false;
        for (uint32_t index = 0; index < m_inputCount && !found; ++index) {
            if (!used[index] && GetRecords()[index] == record) {
                used[index] = true;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

S_INPUT_LAYOUT_CACHE* CInputSignature::FindCache(const CVertexFormat* format, S_INPUT_LAYOUT_CACHE** previous) const
{
    S_INPUT_LAYOUT_CACHE* before = nullptr;
    for (S_INPUT_LAYOUT_CACHE* cache = m_caches; cache != nullptr; cache = cache->next) {
        if (cache->format == format) {
            if (previous != nullptr)
                *previous = before;
            return cache;
        }
        before = cache;
    }
    return nullptr;
}

S_INPUT_LAYOUT_CACHE* CInputSignature::AddCache(CVertexFormat* format)
{
    if (format == nullptr || m_allocator == nullptr)
        return nullptr;
    // Formats are validated on creation, so the shift stays small.
    const uint32_t slots = 1u << format->GetDistinctStreamCount();
    const uint64_t size = sizeof(S_INPUT_LAYOUT_CACHE) + slots * sizeof(std::atomic<InputLayout*>);
    void* block = m_allocator->AllocateCleared(size, &kDeviceTag);
    if (block == nullptr)
        return nullptr;
    auto* cache = new (block) S_INPUT_LAYOUT_CACHE{m_caches, format, GetRecords(), m_inputCount, slots};
    for (uint32_t slot = 0; slot < slots; ++slot)
        new (&cache->Slots()[slot]) std::atomic<InputLayout*>(nullptr);
    // The cache is keyed by the format's address: keep the format alive.
    CSafeResource::AddRef(format);
    m_caches = cache;
    return cache;
}

void CInputSignature::FreeCache(S_INPUT_LAYOUT_CACHE* cache)
{
    for (uint32_t slot = 0; slot < cache->slotCount; ++slot) {
        if (InputLayout* layout = cache->Slots()[slot].exchange(nullptr))
            layout->Release();
    }
    CVertexFormat* format = cache->format;
    m_allocator->Free(cache);
    CSafeResource::Release(format);
}

bool CInputSignature::DropCache(const CVertexFormat* format)
{
    S_INPUT_LAYOUT_CACHE* previous = nullptr;
    S_INPUT_LAYOUT_CACHE* cache = FindCache(format, &previous);
    if (cache == nullptr)
        return false;
    (previous != nullptr ? previous->next : m_caches) = cache->next;
    FreeCache(cache);
    return true;
}

InputLayout* CInputSignature::MakeLayoutUncached(CGraphicsDevice& device, const S_INPUT_LAYOUT_CACHE& cache,
                                                 uint32_t slot, const void* bytecode, size_t length) const
{
    host::gpu::Device* host = device.GetHostDevice();
    if (host == nullptr)
        return nullptr;
    InputElementDesc elements[kMaxLayoutElements];
    bool matched[host::gpu::kMaxSignatureParameters] = {};
    uint32_t emitted = 0;
    const CVertexFormat& format = *cache.format;
    for (uint32_t index = 0; index < format.GetElementCount(); ++index) {
        const S_VERTEX_ELEMENT& element = format.GetElements()[index];
        for (uint32_t record = 0; record < cache.recordCount; ++record) {
            const S_INPUT_RECORD& input = cache.records[record];
            if (input.semantic != element.semantic || input.semanticIndex != static_cast<uint8_t>(element.semanticIndex))
                continue;
            matched[record] = true;
            uint32_t distinct = 0;
            while (format.GetDistinctStream(distinct) != static_cast<uint8_t>(element.stream))
                ++distinct;
            const bool perVertex = (slot >> distinct & 1) != 0;
            InputElementDesc& out = elements[emitted++];
            out.semanticName = GetSemanticName(element.semantic, false);
            out.semanticIndex = static_cast<uint8_t>(element.semanticIndex);
            out.format = GetVertexElementFormat(element.type);
            out.inputSlot = static_cast<uint32_t>(element.stream);
            out.alignedByteOffset = static_cast<uint32_t>(static_cast<uint16_t>(element.offset));
            out.inputSlotClass = perVertex ? host::gpu::InputClassification::PerVertex
                                           : host::gpu::InputClassification::PerInstance;
            out.instanceDataStepRate = perVertex ? 0 : 1;
            break;
        }
    }
    // Inputs the format lacks read the first matched element, so every input is fed.
    if (emitted > 0) {
        const InputElementDesc first = elements[0];
        for (uint32_t record = 0; record < cache.recordCount; ++record) {
            const S_INPUT_RECORD& input = cache.records[record];
            if (matched[record] || input.semantic >= kSemanticCount)
                continue;
            InputElementDesc& out = elements[emitted++];
            out = first;
            out.semanticName = GetSemanticName(input.semantic, false);
            out.semanticIndex = input.semanticIndex;
        }
    }
    InputLayout* layout = nullptr;
    const int32_t result = host->CreateInputLayout(elements, emitted, bytecode, length, &layout);
    if (result < 0) {
        device.ReportError(result);
        return nullptr;
    }
    return layout;
}

InputLayout* CInputSignature::GetInputLayout(CGraphicsDevice& device, CVertexFormat* format, const void* bytecode,
                                             size_t length, const uint8_t* streamValues, CCriticalSectionObject* lock)
{
    if (format == nullptr || streamValues == nullptr)
        return nullptr;
    // Lock order: the reference-count lock (AddCache takes a reference on the
    // format) before the cache lock, as the device's shutdown takes them.
    EnterReferenceCountLock();
    if (lock != nullptr)
        lock->Enter();
    S_INPUT_LAYOUT_CACHE* cache = FindCache(format, nullptr);
    if (cache == nullptr)
        cache = AddCache(format);
    if (lock != nullptr)
        lock->Leave();
    LeaveReferenceCountLock();
    if (cache == nullptr)
        return nullptr;
    uint32_t slot = 0;
    for (uint32_t index = 0; index < format->GetDistinctStreamCount(); ++index) {
        if (streamValues[format->GetDistinctStream(index)] != 0)
            slot |= 1u << index;
    }
    std::atomic<InputLayout*>& entry = cache->Slots()[slot];
    if (InputLayout* layout = entry.load(std::memory_order_acquire))
        return layout;
    InputLayout* layout = MakeLayoutUncached(device, *cache, slot, bytecode, length);
    if (layout == nullptr)
        return nullptr;
    // Two threads may build the same layout at once: the first stored one is
    // kept, so a layout handed out is never released under its user.
    InputLayout* expected = nullptr;
    if (!entry.compare_exchange_strong(expected, layout, std::memory_order_acq_rel)) {
        layout->Release();
        return expected;
    }
    return layout;
}

void CInputSignature::Destroy()
{
    CGraphicsDevice* device = CGraphicsDevice::GetProcessDevice();
    if (device != nullptr)
        device->UnlinkInputSignature(this);
    while (S_INPUT_LAYOUT_CACHE* cache = m_caches) {
        m_caches = cache->next;
        FreeCache(cache);
    }
    IMemoryAllocator* owner = m_allocator;
    this->~CInputSignature();
    if (owner != nullptr)
        owner->Free(this);
}

}  // namespace qmgl
