#include "qmgl/collision/heightmap/collision_height_map.h"

#include <cmath>
#include <cstring>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Vector4;

namespace {

constexpr S_ALLOCATION_TAG kHeightMapTag{kTagCategoryCollisionData, 0};
constexpr uint64_t kHeaderSize = sizeof(S_QHM_HEADER);

IMemoryAllocator* ChooseAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

// A quantised height from its unrounded value. The conversion of a value
// outside the word's range is undefined, and one step above the top (the
// value the maximum height itself gives) would wrap to 0: clamp instead.
uint32_t Quantise(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(kMaxQuantisedHeight))
        return kMaxQuantisedHeight;
    return static_cast<uint32_t>(value);
}

}  // namespace

bool CCollisionHeightMap::IsHeaderAccepted(const void* header32, uint64_t available)
{
    S_QHM_HEADER header;
    std::memcpy(&header, header32, sizeof(header));
    if (header.magic != kHeightMapMagic || header.version != kHeightMapVersion)
        return false;
    // In 64 bits: 65535 x 65535 cells overflow 32.
    const uint64_t expected = (uint64_t{header.cellsX} + 1) * (uint64_t{header.cellsZ} + 1) * 4 + kHeaderSize;
    if (header.fileSize != expected || expected > available)
        return false;
    // A cell size of 0, NaN, infinity or below would divide by zero in every
    // query and make the ray march endless; a grid without cells has no
    // triangle to answer with.
    if (header.cellsX == 0 || header.cellsZ == 0 || !(header.cellSize > 0.0f) || !std::isfinite(header.cellSize))
        return false;
    const float extentX = static_cast<float>(header.cellsX) * header.cellSize;
    const float extentZ = static_cast<float>(header.cellsZ) * header.cellSize;
    return std::isfinite(header.minHeight) && std::isfinite(header.maxHeight) &&
           std::isfinite(header.maxHeight - header.minHeight) && std::isfinite(extentX) && std::isfinite(extentZ);
}

CHeightMapResource* CCollisionHeightMap::Load(const void* image, uint64_t length, IMemoryAllocator* allocator)
{
    if (image == nullptr || length < kHeaderSize || !IsHeaderAccepted(image, length))
        return nullptr;
    allocator = ChooseAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    const uint32_t fileSize = static_cast<const S_QHM_HEADER*>(image)->fileSize;
    void* block = allocator->AllocateAligned(CHeightMapResource::kHeadSize + fileSize, 16, &kHeightMapTag);
    if (block == nullptr)
        return nullptr;
    std::memcpy(static_cast<uint8_t*>(block) + CHeightMapResource::kHeadSize, image, fileSize);
    return CHeightMapResource::Construct(block, allocator);
}

CHeightMapResource* CCollisionHeightMap::LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator)
{
    uint8_t header[kHeaderSize];
    if (stream == nullptr || stream->Read(header, 0, kHeaderSize) != kHeaderSize ||
        !IsHeaderAccepted(header, UINT64_MAX))
        return nullptr;
    allocator = ChooseAllocator(allocator);
    if (allocator == nullptr)
        return nullptr;
    S_QHM_HEADER fields;
    std::memcpy(&fields, header, sizeof(fields));
    void* block = allocator->AllocateAligned(CHeightMapResource::kHeadSize + fields.fileSize, 16, &kHeightMapTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* image = static_cast<uint8_t*>(block) + CHeightMapResource::kHeadSize;
    std::memcpy(image, header, kHeaderSize);
    const uint64_t samples = fields.fileSize - kHeaderSize;
    if (stream->Read(image, kHeaderSize, samples) != samples) {
        allocator->Free(block);
        return nullptr;
    }
    return CHeightMapResource::Construct(block, allocator);
}

void CCollisionHeightMap::RefreshCache()
{
    offsetX = resource->offsetX;
    offsetY = resource->offsetY;
    offsetZ = resource->offsetZ;
    extentX = resource->extentX;
    extentZ = resource->extentZ;
    maxHeight = resource->MaxHeight();
    minHeight = resource->MinHeight();
}

Vector4 CCollisionHeightMap::GetCentre() const
{
    const CHeightMapResource& map = *resource;
    return Vector4{map.extentX * 0.5f - map.offsetX, (map.MaxHeight() + map.MinHeight()) * 0.5f - map.offsetY,
                   map.extentZ * 0.5f - map.offsetZ, 1.0f};
}

Vector4 CCollisionHeightMap::GetHalfSizes() const
{
    const CHeightMapResource& map = *resource;
    return Vector4{map.extentX * 0.5f, (map.MaxHeight() - map.MinHeight()) * 0.5f, map.extentZ * 0.5f, 0.0f};
}

void CCollisionHeightMap::SetPosition(const Vector4& p)
{
    CHeightMapResource& map = *resource;
    map.offsetX = map.extentX * 0.5f - p.x;
    map.offsetY = (map.MaxHeight() + map.MinHeight()) * 0.5f - p.y;
    map.offsetZ = map.extentZ * 0.5f - p.z;
    RefreshCache();
}

void CCollisionHeightMap::GetWorldAabb(CCollisionAabb* out) const
{
    const CHeightMapResource& map = *resource;
    out->max = Vector4{map.extentX - map.offsetX, map.MaxHeight() - map.offsetY, map.extentZ - map.offsetZ, 0.0f};
    out->min = Vector4{-map.offsetX, map.MinHeight() - map.offsetY, -map.offsetZ, 0.0f};
}

void CCollisionHeightMap::GetLocalAabb(CCollisionAabb* out) const
{
    const CHeightMapResource& map = *resource;
    out->max = Vector4{map.extentX, map.MaxHeight(), map.extentZ, 0.0f};
    out->min = Vector4{0.0f, map.MinHeight(), 0.0f, 0.0f};
}

void CCollisionHeightMap::GetBoundingBox(CCollisionBox* out) const
{
    CCollisionAabb bounds;
    GetWorldAabb(&bounds);
    out->SetFromAabb(bounds);
}

void CCollisionHeightMap::Scale(const Vector4& factors)
{
    resource->Scale(factors);
    RefreshCache();
}

bool CCollisionHeightMap::SetSampleHeight(int32_t column, int32_t row, float height)
{
    CHeightMapResource& map = *resource;
    if (column < 0 || column > map.CellsX() || row < 0 || row > map.CellsZ() || height < map.MinHeight() ||
        height > map.MaxHeight())
        return false;
    const uint32_t q = Quantise((height - map.MinHeight()) / map.heightStep);
    uint32_t& word = map.Samples()[column + int64_t{row} * (map.CellsX() + 1)];
    word = (q << 8) | (word & 0xFFu);
    return true;
}

void CCollisionHeightMap::SetHeightRange(float newMax, float newMin)
{
    CHeightMapResource& map = *resource;
    const float newStep = (newMax - newMin) * kHeightQuantumScale;
    const float inverse = 1.0f / newStep;
    const uint64_t count = (uint64_t(map.CellsX()) + 1) * (uint64_t(map.CellsZ()) + 1);
    uint32_t* samples = map.Samples();
    for (uint64_t i = 0; i < count; ++i) {
        const float h = static_cast<float>(samples[i] >> 8) * map.heightStep + minHeight;
        samples[i] = (Quantise((h - newMin) * inverse) << 8) | (samples[i] & 0xFFu);
    }
    map.Header().maxHeight = newMax;
    map.Header().minHeight = newMin;
    map.UpdateDerived();
    // The cached minimum decodes the samples of the next call: keep it true.
    RefreshCache();
}

bool CCollisionHeightMap::ContainsPoint(const Vector4& p) const
{
    return resource->GetGroundHeight(p.x, p.z) >= p.y;
}

void CCollisionHeightMap::GetCellAttributes(uint32_t* wordA, uint32_t* wordB, float x, float z) const
{
    *wordA = kNoHeightMapCell;
    *wordB = kNoHeightMapCell;
    const CHeightMapResource& map = *resource;
    const float column = std::floor((x + offsetX) / map.CellSize());
    const float row = std::floor((z + offsetZ) / map.CellSize());
    if (!(column >= 0.0f && column < static_cast<float>(map.CellsX()) && row >= 0.0f &&
          row < static_cast<float>(map.CellsZ())))
        return;
    *wordA = static_cast<uint32_t>(column);
    *wordB = static_cast<uint32_t>(row);
}

}  // namespace qmgl
