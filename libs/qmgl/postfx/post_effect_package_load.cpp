// Loading a post-effect package: the header and body of the file, checked
// before anything in them is used, the version "3100" masks widened in
// place, and the per-entry use lists built in a second block.
#include <cstring>
#include <new>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_tags.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace qmgl {
namespace {

// Byte positions of the body's sections for one mask-entry size, in 64 bits
// so that no sum of header fields can wrap.
struct S_SECTIONS {
    uint64_t strings, parameters, annotations, data, targets, sizes, samplers, samplerStates, passes;
    uint64_t parameterMasks, samplerMasks, entries, entryStates, renderStates, end;
};

S_SECTIONS ComputeSections(const S_QPS_HEADER& header, uint64_t maskBytes)
{
    S_SECTIONS s{};
    uint64_t at = 0;
    auto take = [&at](uint64_t bytes) {
        const uint64_t start = at;
        at += bytes;
        return start;
    };
    const uint64_t passes = header.passCount;
    s.strings = take(header.stringTableSize);
    s.parameters = take(uint64_t{header.parameterCount} * sizeof(S_QPS_PARAMETER));
    s.annotations = take(uint64_t{header.annotationCount} * sizeof(S_QPS_ANNOTATION));
    s.data = take(header.parameterDataSize);
    s.targets = take(uint64_t{header.renderTargetCount} * sizeof(S_QPS_RENDER_TARGET));
    s.sizes = take(uint64_t{header.sizeCount} * sizeof(S_QPS_SIZE));
    s.samplers = take(uint64_t{header.samplerCount} * sizeof(S_QPS_SAMPLER));
    s.samplerStates = take(uint64_t{header.samplerCount} * sizeof(S_QPS_SAMPLER_STATE));
    s.passes = take(passes * sizeof(S_QPS_PASS));
    s.parameterMasks = take(passes * header.parameterCount * maskBytes);
    s.samplerMasks = take(passes * header.samplerCount * maskBytes);
    s.entries = take(uint64_t{header.entryCount} * sizeof(S_QPS_ENTRY));
    s.entryStates = take(uint64_t{header.entryStateCount} * sizeof(S_QPS_ENTRY_STATE));
    s.renderStates = take(uint64_t{header.renderStateCount} * sizeof(S_QPS_RENDER_STATE));
    s.end = at;
    return s;
}

template <class T>
T* TableAt(uint8_t* body, uint64_t offset, uint32_t count)
{
    return count != 0 ? reinterpret_cast<T*>(body + offset) : nullptr;
}

bool MaskBit(const S_QPS_MASK& mask, uint32_t entry)
{
    return (mask.words[entry / 32] >> (entry % 32) & 1u) != 0;
}

}  // namespace

CPostEffectPackage::CPostEffectPackage(IMemoryAllocator* allocator, CGraphicsDevice* device)
    : m_allocator(allocator), m_device(device)
{
    if (m_device != nullptr)
        CSafeResource::AddRef(m_device);
}

CPostEffectPackage* CPostEffectPackage::Create(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                               CByteArrayInputStream* stream)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateCleared(sizeof(CPostEffectPackage), &kPostEffectTag);
    if (memory == nullptr)
        return nullptr;
    auto* package = new (memory) CPostEffectPackage(allocator, device);
    package->SetReferenceCount(1);
    if (!package->Load(stream)) {
        package->ReleaseReference();
        return nullptr;
    }
    return package;
}

void CPostEffectPackage::Destroy()
{
    for (uint32_t n = 0; m_entryObjects != nullptr && n < m_entryCount; ++n)
        SetEntryShaders(n, nullptr, nullptr);
    ReleaseOutputs();
    if (m_currentFunctor != nullptr)
        m_currentFunctor->ReleaseReference();
    m_currentFunctor = nullptr;
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    if (m_useBlock != nullptr)
        allocator->Free(m_useBlock);
    if (m_body != nullptr)
        allocator->Free(m_body);
    this->~CPostEffectPackage();
    allocator->Free(this);
}

bool CPostEffectPackage::Load(CByteArrayInputStream* stream)
{
    if (stream == nullptr || stream->Read(&m_header, 0, kQpsHeaderBytes) != kQpsHeaderBytes)
        return false;
    if (m_header.tag != kQpsTag || (m_header.version != kQpsVersion13 && m_header.version != kQpsVersion14))
        return false;
    if (m_header.headerSize > m_header.fileSize)
        return false;
    const uint64_t bodySize = uint64_t{m_header.fileSize} - m_header.headerSize;
    // A body the stream does not hold fails before anything is allocated.
    if (bodySize > stream->GetRemaining())
        return false;
    const bool widen = IsVersion13();
    // Tables that cannot fit in the body fail before anything is allocated;
    // the widening is then no larger than the narrow masks themselves.
    if (ComputeSections(m_header, widen ? kQpsMaskEntryBytes13 : kQpsMaskEntryBytes14).end > bodySize)
        return false;
    const uint64_t extra = widen ? (uint64_t{m_header.parameterCount} + m_header.samplerCount) *
                                       m_header.passCount * (kQpsMaskEntryBytes14 - kQpsMaskEntryBytes13)
                                 : 0;
    const uint64_t bytes = bodySize + extra;
    m_body = static_cast<uint8_t*>(m_allocator->AllocateCleared(bytes != 0 ? bytes : 1, &kPostEffectTag));
    if (m_body == nullptr)
        return false;
    if (stream->Read(m_body, 0, bodySize) != bodySize)
        return false;
    if (!LayoutTables(bodySize, widen ? kQpsMaskEntryBytes13 : kQpsMaskEntryBytes14) || !CheckTables())
        return false;
    const uint64_t useBytes = ComputeUseListSize();
    m_useBlock = static_cast<uint8_t*>(m_allocator->AllocateCleared(useBytes != 0 ? useBytes : 1, &kPostEffectTag));
    if (m_useBlock == nullptr)
        return false;
    BuildUseLists();
    return true;
}

bool CPostEffectPackage::LayoutTables(uint64_t bodySize, uint32_t maskEntryBytes)
{
    const S_SECTIONS file = ComputeSections(m_header, maskEntryBytes);
    if (file.end > bodySize)
        return false;
    if (maskEntryBytes == kQpsMaskEntryBytes13) {
        // Everything after the masks moves up by the widening; the masks
        // are then widened from the last entry to the first, so that no
        // entry is overwritten before it is read.
        const S_SECTIONS wide = ComputeSections(m_header, kQpsMaskEntryBytes14);
        std::memmove(m_body + wide.entries, m_body + file.entries, bodySize - file.entries);
        WidenMasks();
    }
    const S_SECTIONS s = ComputeSections(m_header, kQpsMaskEntryBytes14);
    m_strings = reinterpret_cast<const char*>(m_body + s.strings);
    m_stringSize = m_header.stringTableSize;
    m_parameterCount = m_header.parameterCount;
    m_parameters = TableAt<S_QPS_PARAMETER>(m_body, s.parameters, m_parameterCount);
    m_annotationCount = m_header.annotationCount;
    m_annotations = TableAt<S_QPS_ANNOTATION>(m_body, s.annotations, m_annotationCount);
    m_parameterDataSize = m_header.parameterDataSize;
    m_parameterData = TableAt<uint8_t>(m_body, s.data, m_parameterDataSize);
    m_targetCount = m_header.renderTargetCount;
    m_targets = TableAt<S_QPS_RENDER_TARGET>(m_body, s.targets, m_targetCount);
    m_sizeCount = m_header.sizeCount;
    m_sizes = TableAt<S_QPS_SIZE>(m_body, s.sizes, m_sizeCount);
    m_samplerCount = m_header.samplerCount;
    m_samplers = TableAt<S_QPS_SAMPLER>(m_body, s.samplers, m_samplerCount);
    m_samplerStates = TableAt<S_QPS_SAMPLER_STATE>(m_body, s.samplerStates, m_samplerCount);
    m_passCount = m_header.passCount;
    m_passes = TableAt<S_QPS_PASS>(m_body, s.passes, m_passCount);
    m_parameterMasks = TableAt<S_QPS_MASK>(m_body, s.parameterMasks, m_passCount * m_parameterCount);
    m_samplerMasks = TableAt<S_QPS_MASK>(m_body, s.samplerMasks, m_passCount * m_samplerCount);
    m_entryCount = m_header.entryCount;
    m_entries = TableAt<S_QPS_ENTRY>(m_body, s.entries, m_entryCount);
    m_entryStateCount = m_header.entryStateCount;
    m_entryStates = TableAt<S_QPS_ENTRY_STATE>(m_body, s.entryStates, m_entryStateCount);
    m_renderStateCount = m_header.renderStateCount;
    m_renderStates = TableAt<S_QPS_RENDER_STATE>(m_body, s.renderStates, m_renderStateCount);
    return true;
}

void CPostEffectPackage::WidenMasks()
{
    const S_SECTIONS narrow = ComputeSections(m_header, kQpsMaskEntryBytes13);
    const uint64_t parameterEntries = uint64_t{m_header.passCount} * m_header.parameterCount;
    const uint64_t samplerEntries = uint64_t{m_header.passCount} * m_header.samplerCount;
    auto widen = [this](uint64_t from, uint64_t to, uint64_t count) {
        for (uint64_t n = count; n-- > 0;) {
            uint8_t old[kQpsMaskEntryBytes13];
            std::memcpy(old, m_body + from + n * kQpsMaskEntryBytes13, sizeof(old));
            S_QPS_MASK mask{};
            mask.carried = old[0];
            std::memcpy(&mask.words[0], old + 4, 4);
            std::memcpy(m_body + to + n * kQpsMaskEntryBytes14, &mask, sizeof(mask));
        }
    };
    // The sampler masks first: they move furthest.
    widen(narrow.samplerMasks, narrow.parameterMasks + parameterEntries * kQpsMaskEntryBytes14, samplerEntries);
    widen(narrow.parameterMasks, narrow.parameterMasks, parameterEntries);
}

bool CPostEffectPackage::CheckTables() const
{
    // A value must lie inside the parameter data: every write and upload
    // of it then stays inside the block.
    for (uint32_t n = 0; n < m_parameterCount; ++n) {
        const S_QPS_PARAMETER& parameter = m_parameters[n];
        if (parameter.size != 0 && uint64_t{parameter.offset} + parameter.size > m_parameterDataSize)
            return false;
    }
    for (uint32_t n = 0; n < m_targetCount; ++n) {
        if (m_targets[n].sizeIndex != kQpsNoIndex16 && m_targets[n].sizeIndex >= m_sizeCount)
            return false;
    }
    for (uint32_t n = 0; n < m_samplerCount; ++n) {
        if (m_samplers[n].samplerState >= m_samplerCount || m_samplerStates[n].source >= m_targetCount)
            return false;
    }
    // Passes cover consecutive entry ranges from entry 0, each within the
    // 96 entries its mask words describe.
    uint64_t next = 0;
    for (uint32_t n = 0; n < m_passCount; ++n) {
        const S_QPS_PASS& pass = m_passes[n];
        if (pass.firstEntry != next || pass.entryCount > kQpsMaxPassEntries)
            return false;
        next += pass.entryCount;
    }
    if (next > m_entryCount)
        return false;
    for (uint32_t n = 0; n < m_entryCount; ++n) {
        if (m_entries[n].entryState != kQpsNoIndex16 && m_entries[n].entryState >= m_entryStateCount)
            return false;
    }
    for (uint32_t n = 0; n < m_entryStateCount; ++n) {
        const S_QPS_ENTRY_STATE& state = m_entryStates[n];
        if ((state.target != kQpsNoIndex16 && state.target >= m_targetCount) ||
            (state.source != kQpsNoIndex16 && state.source >= m_targetCount) ||
            (state.texelOffsets != kQpsNoTexelOffsets && state.texelOffsets >= m_parameterCount))
            return false;
    }
    return true;
}

uint64_t CPostEffectPackage::ComputeUseListSize() const
{
    uint64_t items = 0;
    uint64_t samplerItems = 0;
    for (uint32_t p = 0; p < m_passCount; ++p) {
        for (uint32_t k = 0; k < m_passes[p].entryCount; ++k) {
            for (uint32_t m = 0; m < m_parameterCount; ++m)
                items += MaskBit(m_parameterMasks[uint64_t{p} * m_parameterCount + m], k) ? 1 : 0;
            for (uint32_t m = 0; m < m_samplerCount; ++m)
                samplerItems += MaskBit(m_samplerMasks[uint64_t{p} * m_samplerCount + m], k) ? 1 : 0;
        }
    }
    return uint64_t{m_targetCount} * sizeof(S_TEXTURE*) + uint64_t{m_entryCount} * sizeof(S_POST_EFFECT_ENTRY) +
           items * sizeof(S_POST_EFFECT_PARAMETER_USE) + samplerItems * sizeof(S_POST_EFFECT_SAMPLER_USE);
}

void CPostEffectPackage::BuildUseLists()
{
    uint8_t* at = m_useBlock;
    m_bindings = reinterpret_cast<S_TEXTURE**>(at);
    at += uint64_t{m_targetCount} * sizeof(S_TEXTURE*);
    m_entryObjects = reinterpret_cast<S_POST_EFFECT_ENTRY*>(at);
    at += uint64_t{m_entryCount} * sizeof(S_POST_EFFECT_ENTRY);
    for (uint32_t n = 0; n < m_entryCount; ++n)
        m_entryObjects[n] = S_POST_EFFECT_ENTRY{nullptr, 0, 0, nullptr, nullptr, nullptr};
    uint32_t entry = 0;
    for (uint32_t p = 0; p < m_passCount; ++p) {
        for (uint32_t k = 0; k < m_passes[p].entryCount; ++k, ++entry) {
            S_POST_EFFECT_ENTRY& object = m_entryObjects[entry];
            object.parameterUses = reinterpret_cast<S_POST_EFFECT_PARAMETER_USE*>(at);
            for (uint32_t m = 0; m < m_parameterCount; ++m) {
                if (!MaskBit(m_parameterMasks[uint64_t{p} * m_parameterCount + m], k))
                    continue;
                object.parameterUses[object.parameterUseCount++] =
                    S_POST_EFFECT_PARAMETER_USE{static_cast<uint16_t>(m), 0, m_parameters[m].type, 0, 0};
            }
            at += uint64_t{object.parameterUseCount} * sizeof(S_POST_EFFECT_PARAMETER_USE);
            object.samplerUses = reinterpret_cast<S_POST_EFFECT_SAMPLER_USE*>(at);
            for (uint32_t m = 0; m < m_samplerCount; ++m) {
                if (!MaskBit(m_samplerMasks[uint64_t{p} * m_samplerCount + m], k))
                    continue;
                object.samplerUses[object.samplerUseCount++] =
                    S_POST_EFFECT_SAMPLER_USE{static_cast<uint16_t>(m), 0, 0, 0};
            }
            at += uint64_t{object.samplerUseCount} * sizeof(S_POST_EFFECT_SAMPLER_USE);
        }
    }
}

const char* CPostEffectPackage::GetText(uint32_t offset) const
{
    if (m_strings == nullptr || offset >= m_stringSize)
        return nullptr;
    // A text must end inside the table.
    if (std::memchr(m_strings + offset, 0, m_stringSize - offset) == nullptr)
        return nullptr;
    return m_strings + offset;
}

bool CPostEffectPackage::SetEntryShaders(uint32_t entry, CPixelProgram* pixelShader,
                                         CPostEffectVertexProgram* vertexProgram)
{
    if (m_entryObjects == nullptr || entry >= m_entryCount)
        return false;
    S_POST_EFFECT_ENTRY& object = m_entryObjects[entry];
    if (pixelShader != nullptr)
        pixelShader->AddReference();
    if (object.pixelShader != nullptr)
        object.pixelShader->ReleaseReference();
    object.pixelShader = pixelShader;
    if (vertexProgram != nullptr)
        vertexProgram->AddReference();
    if (object.vertexProgram != nullptr)
        object.vertexProgram->ReleaseReference();
    object.vertexProgram = vertexProgram;
    return true;
}

void CPostEffectPackage::BindShaderNames()
{
    for (uint32_t n = 0; m_entryObjects != nullptr && n < m_entryCount; ++n) {
        S_POST_EFFECT_ENTRY& object = m_entryObjects[n];
        const CShaderProgram* vertexShader =
            object.vertexProgram != nullptr ? object.vertexProgram->GetShader() : nullptr;
        for (uint32_t i = 0; i < object.parameterUseCount; ++i) {
            S_POST_EFFECT_PARAMETER_USE& use = object.parameterUses[i];
            const S_QPS_PARAMETER& parameter = m_parameters[use.parameter];
            const char* name = GetText(parameter.name);
            use.type = parameter.type;
            use.pixelLocation = name != nullptr && object.pixelShader != nullptr ? object.pixelShader->FindConstant(name) : 0;
            use.vertexLocation = name != nullptr && vertexShader != nullptr ? vertexShader->FindConstant(name) : 0;
            const uint32_t first = use.pixelLocation != 0 ? use.pixelLocation : use.vertexLocation;
            use.elementCount = static_cast<uint16_t>(ConstantHandleCount(first));
        }
        for (uint32_t i = 0; i < object.samplerUseCount; ++i) {
            S_POST_EFFECT_SAMPLER_USE& use = object.samplerUses[i];
            const char* name = GetText(m_samplers[use.sampler].name);
            uint32_t slot = 0;
            use.bound = name != nullptr && object.pixelShader != nullptr && object.pixelShader->FindSampler(name, &slot);
            use.slot = use.bound != 0 ? static_cast<int32_t>(slot) : 0;
        }
    }
}

}  // namespace qmgl
