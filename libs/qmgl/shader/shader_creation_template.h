// The definition of the shader creation routine (shader_creation.h), for
// the one source file of each library that instantiates it for its shader
// classes. Include it nowhere else.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/accessory/shader_decorator.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace creation_detail {

constexpr uint64_t kBlockAlignment = 16;

constexpr uint64_t AlignBlock(uint64_t n)
{
    return (n + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

// Where the parts of a block start, from its first byte.
struct BlockLayout {
    uint64_t setAt = 0;
    uint64_t arraysAt[6] = {};
    uint64_t blocksAt = 0;
    uint64_t size = 0;
    bool hasSet = false;
    bool hasBlocks = false;
};

BlockLayout LayOut(const CShaderFile& file, uint64_t objectSize, uint64_t accessoryBytes, uint32_t parameterCount);
// Drops a shader that never finished: its destructor and the block go.
void DropShader(CShader* shader, IMemoryAllocator* allocator);

}  // namespace creation_detail

template <class T>
T* CreateShaderObject(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                      CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
                      bool releaseProgramData, CRenderContext* context)
{
    if (file == nullptr)
        return nullptr;
    uint64_t accessoryBytes = 0;
    uint32_t accessoryParameters = 0;
    if (allocator == nullptr || !ComputeAccessorySize(file, &accessoryBytes, &accessoryParameters)) {
        file->ReleaseReference();
        return nullptr;
    }
    const bool decorated = accessoryBytes > 0;
    const S_SHADER_PARAMETER_TABLE* classTable = ClassParameterTable<T>();
    const uint32_t parameterCount = accessoryParameters + ClassParameterCount(classTable);
    const uint64_t objectSize = decorated ? CShaderDecorator<T>::ChainOffset() : creation_detail::AlignBlock(sizeof(T));
    const creation_detail::BlockLayout layout = creation_detail::LayOut(*file, objectSize, accessoryBytes, parameterCount);
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(layout.size, creation_detail::kBlockAlignment, &kShaderTag));
    if (block == nullptr) {
        file->ReleaseReference();
        return nullptr;
    }
    T* shader = nullptr;
    const S_SHADER_PARAMETER_TABLE* ownTable = classTable;
    CShaderParameterSet* sets[kShaderSharedSets] = {};
    uint32_t setCount = sharedCount;
    if (!decorated) {
        shader = new (block) T;
        if (sharedCount > kShaderSharedSets) {
            creation_detail::DropShader(shader, allocator);
            file->ReleaseReference();
            return nullptr;
        }
        for (uint32_t n = 0; n < sharedCount; ++n)
            sets[n] = sharedSets[n];
    } else {
        auto* decoratedShader = new (block) CShaderDecorator<T>;
        shader = decoratedShader;
        bool built = decoratedShader->CreateChain(file);
        if (built) {
            ownTable = CShaderAccessory::BindChainParameters(decoratedShader->GetChain(), classTable);
            built = ClassParameterCount(ownTable) <= parameterCount &&
                    GatherSharedSets(decoratedShader->GetChain(), allocator, sharedCount, sharedSets, sets, &setCount);
        }
        if (!built) {
            creation_detail::DropShader(shader, allocator);
            file->ReleaseReference();
            return nullptr;
        }
    }
    S_PROGRAM_BINDING_TABLE** programs[kShaderProgramStages];
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage)
        programs[stage] = reinterpret_cast<S_PROGRAM_BINDING_TABLE**>(block + layout.arraysAt[stage]);
    // Initialize records the allocator itself, except when it fails at once.
    shader->AdoptAllocator(allocator);
    const bool initialised =
        shader->Initialize(device, allocator, file, layout.hasSet && ownTable != nullptr ? block + layout.setAt : nullptr,
                           layout.hasSet ? ownTable : nullptr, setCount, sets, programs,
                           layout.hasBlocks ? block + layout.blocksAt : nullptr, context);
    if (!initialised || (createPrograms && !shader->CreatePrograms(releaseProgramData))) {
        creation_detail::DropShader(shader, allocator);
        file->ReleaseReference();
        return nullptr;
    }
    file->ReleaseReference();
    return shader;
}

template <class T>
T* CreateShader(CGraphicsDevice* device, CShaderFile* file, uint32_t sharedCount,
                CShaderParameterSet* const* sharedSets, IMemoryAllocator* allocator, bool createPrograms,
                CRenderContext* context)
{
    return CreateShaderObject<T>(device, file, sharedCount, sharedSets, allocator, createPrograms, true, context);
}

}  // namespace qmgl
