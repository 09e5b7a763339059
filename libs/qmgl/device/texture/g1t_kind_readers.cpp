// The per-kind texture readers: one texture of one kind, parsed into its
// record and/or uploaded, over the shape computation every kind shares.
#include "host/gpu/device.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/g1t_texture_parse.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_format.h"
#include "qmgl/device/texture/texture_levels.h"

namespace qmgl {
namespace {

// Reads the pixel data of one texture (after skipping its dropped levels)
// and creates its resource and shader views into `record`.
bool UploadG1TImages(CGraphicsDevice* device, CByteArrayInputStream* stream, const g1t::Shape& shape,
                     S_TEXTURE* record)
{
    if (!IsEngineFormatSupported(shape.format) || !g1t::SkipDroppedLevels(stream, shape))
        return false;
    host::gpu::SubresourceData* entries = g1t::AllocateEntries(device, shape);
    if (entries == nullptr)
        return false;
    const bool made = g1t::ReadImages(stream, shape, entries, 0, shape.facesPerLevel) &&
                      g1t::CreateFromImages(device, shape, entries, record);
    g1t::FreeEntries(device, entries);
    return made;
}

// The one load every kind's reader runs, once the kind is known to match.
bool LoadG1TTexture(CGraphicsDevice* device, CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                    const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2, uint32_t mode,
                    S_TEXTURE* record)
{
    if (record == nullptr || ((mode & g1t::kModeUpload) != 0 && stream == nullptr))
        return false;
    // An upload alone keeps the level reduction the parse chose.
    const bool parse = (mode & g1t::kModeParse) != 0;
    g1t::Shape shape{};
    if (!g1t::ComputeShape(header, desc, parse ? dropLevels : record->droppedLevels,
                           parse ? largestLog2 : kNoTextureSizeLimit, &shape))
        return false;
    const S_TEXTURE parsed = g1t::MakeRecord(shape, header, desc);
    if (parse) {
        ReleaseTextureViews(record);
        *record = parsed;
    } else if (record->packed != parsed.packed || record->width != parsed.width ||
               record->height != parsed.height || record->count != parsed.count) {
        // The descriptions came from another file.
        return false;
    }
    return (mode & g1t::kModeUpload) == 0 || UploadG1TImages(device, stream, shape, record);
}

bool IsKind(const S_G1T_TEXTURE_HEADER& header, uint32_t kind) { return g1t::Bits(header.word0, 0, 4) == kind; }

}  // namespace

bool CGraphicsDevice::LoadG1T2D(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2,
                                uint32_t mode, S_TEXTURE* record)
{
    return IsKind(header, kTextureKind2D) &&
           LoadG1TTexture(this, stream, header, desc, dropLevels, largestLog2, mode, record);
}

bool CGraphicsDevice::LoadG1TCube(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                  const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2,
                                  uint32_t mode, S_TEXTURE* record)
{
    return (IsKind(header, kTextureKindCube) || IsKind(header, kTextureKindCubeArray)) &&
           LoadG1TTexture(this, stream, header, desc, dropLevels, largestLog2, mode, record);
}

bool CGraphicsDevice::LoadG1TVolume(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                    const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2,
                                    uint32_t mode, S_TEXTURE* record)
{
    return IsKind(header, kTextureKindVolume) &&
           LoadG1TTexture(this, stream, header, desc, dropLevels, largestLog2, mode, record);
}

bool CGraphicsDevice::LoadG1TArray(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                   const S_G1T_TEXTURE_DESC& desc, uint32_t dropLevels, uint32_t largestLog2,
                                   uint32_t mode, S_TEXTURE* record)
{
    return IsKind(header, kTextureKind2DArray) &&
           LoadG1TTexture(this, stream, header, desc, dropLevels, largestLog2, mode, record);
}

bool CGraphicsDevice::ParseG1T2D(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                                 uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE* record)
{
    return LoadG1T2D(nullptr, header, desc, dropLevels, largestLog2, g1t::kModeParse, record);
}

bool CGraphicsDevice::ParseG1TCube(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                                   uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE* record)
{
    return LoadG1TCube(nullptr, header, desc, dropLevels, largestLog2, g1t::kModeParse, record);
}

bool CGraphicsDevice::ParseG1TVolume(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                                     uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE* record)
{
    return LoadG1TVolume(nullptr, header, desc, dropLevels, largestLog2, g1t::kModeParse, record);
}

bool CGraphicsDevice::ParseG1TArray(const S_G1T_TEXTURE_HEADER& header, const S_G1T_TEXTURE_DESC& desc,
                                    uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE* record)
{
    return LoadG1TArray(nullptr, header, desc, dropLevels, largestLog2, g1t::kModeParse, record);
}

bool CGraphicsDevice::UploadG1T2D(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                  const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record)
{
    return LoadG1T2D(stream, header, desc, 0, kNoTextureSizeLimit, g1t::kModeUpload, record);
}

bool CGraphicsDevice::UploadG1TCube(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                    const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record)
{
    return LoadG1TCube(stream, header, desc, 0, kNoTextureSizeLimit, g1t::kModeUpload, record);
}

bool CGraphicsDevice::UploadG1TVolume(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                      const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record)
{
    return LoadG1TVolume(stream, header, desc, 0, kNoTextureSizeLimit, g1t::kModeUpload, record);
}

bool CGraphicsDevice::UploadG1TArray(CByteArrayInputStream* stream, const S_G1T_TEXTURE_HEADER& header,
                                     const S_G1T_TEXTURE_DESC& desc, S_TEXTURE* record)
{
    return LoadG1TArray(stream, header, desc, 0, kNoTextureSizeLimit, g1t::kModeUpload, record);
}

}  // namespace qmgl
