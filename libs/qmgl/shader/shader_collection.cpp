#include "qmgl/shader/shader_collection.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shadow/cube_shadow_mapper.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/split_shadow_mapper.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/classes/wind_shader.h"

namespace qmgl {
namespace {

constexpr uint32_t kCollectionHeadBytes = 16;
constexpr uint32_t kCollectionIgnoredBytes = 32;
constexpr uint32_t kCollectionFieldBytes = 12;  // offsets 48-59
constexpr uint32_t kCollectionCountBytes = 8;   // offsets 60-67
// Names hash over at most this many characters, the NUL included.
constexpr uint32_t kClassNameHashLength = 33;
constexpr uint32_t kShadowMapperBase = 0;
constexpr uint32_t kShadowMapperLsp = 1;
constexpr uint32_t kShadowMapperCube = 2;
constexpr uint32_t kShadowMapperCubeAlt = 3;
constexpr uint32_t kShadowMapperSplit = 6;  // 6, 7 and 8

uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool ReadExactly(CInputStream* stream, void* buffer, uint64_t count)
{
    return stream->Read(buffer, 0, count) == count;
}

IMemoryAllocator* CollectionAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

// A mapper in one block with its settings set behind it.
template <class Mapper>
CShadowMapper* CreateMapperWithSettings(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_TABLE* table)
{
    const uint64_t offset = (sizeof(Mapper) + 15) & ~uint64_t{15};
    const uint64_t size = offset + CShaderParameterSet::SizeFor(table);
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(size, 16, &kShaderTag));
    if (block == nullptr)
        return nullptr;
    auto* settings = new (block + offset) CShaderParameterSet;
    settings->Init(table);
    return new (block) Mapper(allocator, settings);
}

}  // namespace

void ClassifyParameterSets(uint8_t* kinds, uint32_t count, CShaderParameterSet* const* sets)
{
    for (uint32_t n = 0; n < count; ++n) {
        const S_SHADER_PARAMETER_TABLE* table = sets[n] != nullptr ? sets[n]->m_table : nullptr;
        kinds[n] = table == GetWindSharedParameterTable()    ? kParameterSetWind
                   : table == GetSharedWaterParameterTable() ? kParameterSetWater
                                                             : kParameterSetOther;
    }
}

uint32_t BuildClassSetList(uint32_t list, const uint8_t* kinds, uint32_t setCount, CShaderParameterSet* const* sets,
                           uint32_t flags, CShaderParameterSet* out[kShaderCollectionMaxSets])
{
    uint32_t count = 0;
    auto add = [&](uint8_t kind) {
        for (uint32_t n = 0; n < setCount && count < kShaderCollectionMaxSets; ++n) {
            if (kinds[n] == kind)
                out[count++] = sets[n];
        }
    };
    const bool wind = (flags & kShareWindSets) != 0;
    const bool water = (flags & kShareWaterSets) != 0;
    if (list == kSetListWind) {
        add(kParameterSetWind);
        if (water)
            add(kParameterSetWater);
    } else if (list == kSetListWater) {
        add(kParameterSetWater);
        if (wind)
            add(kParameterSetWind);
    } else {
        add(kParameterSetOther);
        if (wind)
            add(kParameterSetWind);
        if (water)
            add(kParameterSetWater);
    }
    return count;
}

CShadowMapper* CreateShadowMapper(uint32_t type, IMemoryAllocator* allocator)
{
    allocator = CollectionAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    switch (type) {
    case kShadowMapperBase:
        return CreateMapperWithSettings<CShadowMapper>(allocator, DefaultShadowSettingsTable());
    case kShadowMapperLsp:
        return CLSPShadowMapper::Create(allocator);
    case kShadowMapperCube:
    case kShadowMapperCubeAlt:
        return CreateMapperWithSettings<CCubeShadowMapper>(allocator, CCubeShadowMapper::GetSettingsTable());
    case kShadowMapperSplit:
    case kShadowMapperSplit + 1:
    case kShadowMapperSplit + 2:
        return CreateMapperWithSettings<CSplitShadowMapper>(allocator, DefaultShadowSettingsTable());
    default:
        return nullptr;
    }
}

bool CreateShaderFromFile(CDrawContext* drawContext, CInputStream* stream, CGraphicsDevice* device,
                          IMemoryAllocator* allocator, const char* name, int32_t slot, CShadowMapper* mapper,
                          const uint8_t* kinds, uint32_t setCount, CShaderParameterSet* const* sets, uint32_t flags)
{
    if (drawContext == nullptr || stream == nullptr || name == nullptr || setCount > kShaderCollectionMaxSets)
        return false;
    // A slot outside the draw context's table would be dropped silently: refuse it.
    if (slot < 0 || slot >= kDrawContextSlots)
        return false;
    char cut[kShaderCollectionNameBytes] = {};
    for (uint32_t n = 0; n + 1 < kShaderCollectionNameBytes && name[n] != '\0' && name[n] != '-'; ++n)
        cut[n] = name[n];
    const S_SHADER_CLASS* row = FindShaderClass(HashName(cut, kClassNameHashLength));
    if (row == nullptr || (row->needsShadowMapper && mapper == nullptr))
        return false;
    CShaderParameterSet* list[kShaderCollectionMaxSets + 1] = {};
    uint32_t count = BuildClassSetList(row->setList, kinds, setCount, sets, flags, list);
    allocator = CollectionAllocator(allocator);
    if (allocator == nullptr)
        return false;
    CShader* shader = nullptr;
    if (row->needsShadowMapper && row->setList == kSetListWind) {
        shader = LoadShadowShader(device, stream, mapper, count, list, allocator, true, nullptr, nullptr);
    } else {
        if (row->needsShadowMapper)
            list[count++] = mapper->GetSettings();
        CShaderFile* file = LoadShaderFile(stream, allocator, allocator);
        if (file == nullptr)
            return false;
        shader = row->create(device, file, count, list, allocator);
        if (shader != nullptr && row->needsShadowMapper)
            static_cast<CShadowMapShader*>(shader)->SetShadowMapper(mapper);
    }
    if (shader == nullptr)
        return false;
    drawContext->SetShaderName(slot, cut);
    drawContext->SetShader(slot, shader);
    shader->ReleaseReference();
    return true;
}

bool CDrawContext::CreateShaderFromFile(CInputStream* stream, IMemoryAllocator* allocator, const char* name,
                                        int32_t slot, CShadowMapper* mapper, const uint8_t* kinds, uint32_t setCount,
                                        CShaderParameterSet* const* sets, uint32_t flags)
{
    return qmgl::CreateShaderFromFile(this, stream, GetDevice(), allocator, name, slot, mapper, kinds, setCount, sets,
                                      flags);
}

CDrawContext* LoadShaderCollection(CInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                                   uint32_t setCount, CShaderParameterSet* const* sets)
{
    allocator = CollectionAllocator(allocator);
    if (stream == nullptr || allocator == nullptr || setCount > kShaderCollectionMaxSets ||
        (setCount > 0 && sets == nullptr))
        return nullptr;
    uint8_t head[kCollectionHeadBytes];
    if (!ReadExactly(stream, head, sizeof(head)) || LoadLe32(head) != kShaderCollectionMagic ||
        LoadLe32(head + 4) != kShaderCollectionVersion)
        return nullptr;
    uint8_t ignored[kCollectionIgnoredBytes];
    uint8_t fields[kCollectionFieldBytes];
    if (!ReadExactly(stream, ignored, sizeof(ignored)) || !ReadExactly(stream, fields, sizeof(fields)))
        return nullptr;
    const uint32_t mapperType = LoadLe32(fields + 4);
    const uint32_t flags = LoadLe32(fields + 8);
    CDrawContext* drawContext = CDrawContext::Create(device, allocator);
    if (drawContext == nullptr)
        return nullptr;
    uint8_t counts[kCollectionCountBytes];
    const bool counted = ReadExactly(stream, counts, sizeof(counts));
    const uint32_t shaderCount = counted ? LoadLe32(counts + 4) : 0;
    if (!counted || stream->Skip(4ull * shaderCount) != 4ull * shaderCount) {
        CSafeResource::Release(drawContext);
        return nullptr;
    }
    uint8_t kinds[kShaderCollectionMaxSets] = {};
    ClassifyParameterSets(kinds, setCount, sets);
    CShadowMapper* mapper = CreateShadowMapper(mapperType, allocator);
    if (mapper != nullptr)
        drawContext->SetShadowMapper(mapper);
    CDrawContext* result = drawContext;
    for (uint32_t entry = 0; entry < shaderCount; ++entry) {
        uint8_t record[kShaderCollectionRecordBytes];
        const bool read = ReadExactly(stream, record, sizeof(record));
        const char* name = reinterpret_cast<const char*>(record + 4);
        // The name must end inside its field; the slot must be one of the 512.
        const bool sound = read && std::memchr(name, '\0', kShaderCollectionNameBytes) != nullptr &&
                           LoadLe32(record) < static_cast<uint32_t>(kDrawContextSlots);
        if (!sound || !CreateShaderFromFile(drawContext, stream, device, allocator, name,
                                            static_cast<int32_t>(LoadLe32(record)), mapper, kinds, setCount, sets,
                                            flags)) {
            CSafeResource::Release(drawContext);
            result = nullptr;
            break;
        }
    }
    if (mapper != nullptr)
        mapper->ReleaseReference();
    return result;
}

}  // namespace qmgl
