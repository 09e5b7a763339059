// Loading packages into instances: the header and body through the package,
// the instance block, the render targets, then the shader section.
#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_tags.h"

namespace qmgl {
namespace {

// A vertex-program record's head: family selector, kind, data size.
constexpr uint64_t kProgramHeadBytes = 12;

constexpr uint64_t RoundScratchBytes(uint64_t value) { return (value + 7) & ~uint64_t{7}; }

// The references this load holds on what it made, released at the end.
struct LoadedObjects {
    CPixelProgram** pixel;
    uint32_t pixelCount;
    CPostEffectVertexProgram** vertex;
    uint32_t vertexCount;

    void Release()
    {
        for (uint32_t n = 0; n < pixelCount; ++n) {
            if (pixel[n] != nullptr)
                pixel[n]->ReleaseReference();
            pixel[n] = nullptr;
        }
        for (uint32_t n = 0; n < vertexCount; ++n) {
            if (vertex[n] != nullptr)
                vertex[n]->ReleaseReference();
            vertex[n] = nullptr;
        }
    }
};

}  // namespace

CPostEffectInstance* CPostEffectSystem::LoadInstance(CByteArrayInputStream* stream, const int32_t* sizeOverride)
{
    if (stream == nullptr)
        return nullptr;
    CPostEffectInstance* instance = CPostEffectInstance::CreateWithPackage(m_allocator, m_device, stream, sizeOverride);
    if (instance == nullptr)
        return nullptr;
    if (!SetUpTargets(instance)) {
        instance->ReleaseReference();
        return nullptr;
    }
    const S_QPS_HEADER& header = instance->GetPackage()->GetHeader();
    const uint64_t scratchBytes = RoundScratchBytes(header.largestShaderSize);
    const uint64_t objectCount = uint64_t{header.vertexProgramCount} + header.pixelShaderCount;
    // Counts come from the file: refuse a block no stream could fill before allocating it.
    if (objectCount > stream->GetRemaining()) {
        instance->ReleaseReference();
        return nullptr;
    }
    const uint64_t size = scratchBytes + objectCount * sizeof(void*);
    auto* scratch = static_cast<uint8_t*>(size != 0 ? m_allocator->AllocateCleared(size, &kPostEffectTag) : nullptr);
    if (scratch == nullptr && size != 0) {
        instance->ReleaseReference();
        return nullptr;
    }
    const bool loaded = LoadShaders(instance->GetPackage(), stream, scratch, header.largestShaderSize,
                                    reinterpret_cast<void**>(scratch + scratchBytes));
    if (scratch != nullptr)
        m_allocator->Free(scratch);
    if (!loaded) {
        instance->ReleaseReference();
        return nullptr;
    }
    return instance;
}

bool CPostEffectSystem::LoadShaders(CPostEffectPackage* package, CByteArrayInputStream* stream, uint8_t* scratch,
                                    uint64_t scratchBytes, void** objects)
{
    const S_QPS_HEADER& header = package->GetHeader();
    LoadedObjects loaded{reinterpret_cast<CPixelProgram**>(objects), header.pixelShaderCount,
                         reinterpret_cast<CPostEffectVertexProgram**>(objects) + header.pixelShaderCount,
                         header.vertexProgramCount};
    bool ok = true;
    for (uint32_t n = 0; ok && n < header.pixelShaderCount; ++n) {
        const uint32_t size = stream->ReadU32();
        // The scratch holds the largest blob the header declares; a larger one is refused.
        if (stream->HasFailed() || size > scratchBytes || stream->Read(scratch, 0, size) != size) {
            ok = false;
            break;
        }
        loaded.pixel[n] = m_device->CreatePixelShader(scratch, size);
        ok = loaded.pixel[n] != nullptr;
    }
    for (uint32_t n = 0; ok && n < header.vertexProgramCount; ++n) {
        if (stream->GetRemaining() < kProgramHeadBytes) {
            ok = false;
            break;
        }
        const uint32_t selector = stream->ReadU32();
        const int32_t kind = stream->ReadI32();
        const uint32_t size = stream->ReadU32();
        if (selector > kPostEffectFamilyASelector ||
            ((kind < 0 || kind >= kPostEffectSharedKinds) && kind != kPostEffectOwnProgramKind)) {
            ok = false;
            break;
        }
        const bool shared = HasSharedProgram(selector, kind);
        if (shared) {
            ok = stream->Skip(size) == size;
        } else {
            ok = size <= scratchBytes && stream->Read(scratch, 0, size) == size;
        }
        if (!ok)
            break;
        loaded.vertex[n] = GetVertexProgram(selector, kind, shared ? nullptr : scratch, shared ? 0 : size);
        ok = loaded.vertex[n] != nullptr;
    }
    if (ok) {
        for (uint32_t k = 0; k < package->GetEntryCount(); ++k) {
            const S_QPS_ENTRY* entry = package->GetEntryRecord(k);
            CPixelProgram* pixel = entry->pixelShader < loaded.pixelCount ? loaded.pixel[entry->pixelShader] : nullptr;
            CPostEffectVertexProgram* vertex =
                entry->vertexProgram < loaded.vertexCount ? loaded.vertex[entry->vertexProgram] : nullptr;
            package->SetEntryShaders(k, pixel, vertex);
        }
        package->BindShaderNames();
    }
    loaded.Release();
    return ok;
}

CPostEffectInstance* CPostEffectSystem::CloneInstance(CPostEffectInstance* existing, const int32_t* sizeOverride)
{
    if (existing == nullptr)
        return nullptr;
    if (sizeOverride != nullptr)
        existing->GetPackage()->SetSizeOverride(sizeOverride[0], sizeOverride[1]);
    CPostEffectInstance* instance = CPostEffectInstance::CreateSharingPackage(m_allocator, m_device, existing);
    if (instance != nullptr && !SetUpTargets(instance)) {
        instance->ReleaseReference();
        return nullptr;
    }
    return instance;
}

}  // namespace qmgl
