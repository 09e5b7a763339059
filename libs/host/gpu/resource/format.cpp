#include "host/gpu/resource/format.h"

namespace host::gpu {
namespace {

using F = Format;

constexpr uint32_t kT = kFormatTypeless;
constexpr uint32_t kD = kFormatDepth;
constexpr uint32_t kS = kFormatStencil;
constexpr uint32_t kSrgb = kFormatSrgb;
constexpr uint32_t kBc = kFormatCompressed | kFormatShaderRead;
constexpr uint32_t kR = kFormatRenderable;
constexpr uint32_t kV = kFormatVertex;
constexpr uint32_t kI = kFormatInteger;
constexpr uint32_t kX = kFormatIndex;
constexpr uint32_t kDisp = kFormatDisplay;
constexpr uint32_t kRd = kFormatShaderRead;
// A colour format that can be read, rendered to and fed to the input assembler.
constexpr uint32_t kColor = kRd | kR | kV;

struct Row {
    Format format;
    uint16_t bits;
    uint8_t block;
    uint32_t flags;
    Format family;
};

// Families follow the typeless parent; formats without one are their own family.
constexpr Row kRows[] = {
    {F::R32G32B32A32Typeless, 128, 1, kT, F::R32G32B32A32Typeless},
    {F::R32G32B32A32Float, 128, 1, kColor, F::R32G32B32A32Typeless},
    {F::R32G32B32A32Uint, 128, 1, kColor | kI, F::R32G32B32A32Typeless},
    {F::R32G32B32A32Sint, 128, 1, kColor | kI, F::R32G32B32A32Typeless},
    {F::R32G32B32Typeless, 96, 1, kT, F::R32G32B32Typeless},
    {F::R32G32B32Float, 96, 1, kRd | kV, F::R32G32B32Typeless},
    {F::R32G32B32Uint, 96, 1, kRd | kV | kI, F::R32G32B32Typeless},
    {F::R32G32B32Sint, 96, 1, kRd | kV | kI, F::R32G32B32Typeless},
    {F::R16G16B16A16Typeless, 64, 1, kT, F::R16G16B16A16Typeless},
    {F::R16G16B16A16Float, 64, 1, kColor | kDisp, F::R16G16B16A16Typeless},
    {F::R16G16B16A16Unorm, 64, 1, kColor, F::R16G16B16A16Typeless},
    {F::R16G16B16A16Uint, 64, 1, kColor | kI, F::R16G16B16A16Typeless},
    {F::R16G16B16A16Snorm, 64, 1, kColor, F::R16G16B16A16Typeless},
    {F::R16G16B16A16Sint, 64, 1, kColor | kI, F::R16G16B16A16Typeless},
    {F::R32G32Typeless, 64, 1, kT, F::R32G32Typeless},
    {F::R32G32Float, 64, 1, kColor, F::R32G32Typeless},
    {F::R32G32Uint, 64, 1, kColor | kI, F::R32G32Typeless},
    {F::R32G32Sint, 64, 1, kColor | kI, F::R32G32Typeless},
    {F::R32G8X24Typeless, 64, 1, kT, F::R32G8X24Typeless},
    {F::D32FloatS8X24Uint, 64, 1, kD | kS, F::R32G8X24Typeless},
    {F::R32FloatX8X24Typeless, 64, 1, kRd, F::R32G8X24Typeless},
    {F::X32TypelessG8X24Uint, 64, 1, kRd | kS | kI, F::R32G8X24Typeless},
    {F::R10G10B10A2Typeless, 32, 1, kT, F::R10G10B10A2Typeless},
    {F::R10G10B10A2Unorm, 32, 1, kColor | kDisp, F::R10G10B10A2Typeless},
    {F::R10G10B10A2Uint, 32, 1, kColor | kI, F::R10G10B10A2Typeless},
    {F::R11G11B10Float, 32, 1, kColor, F::R11G11B10Float},
    {F::R8G8B8A8Typeless, 32, 1, kT, F::R8G8B8A8Typeless},
    {F::R8G8B8A8Unorm, 32, 1, kColor | kDisp, F::R8G8B8A8Typeless},
    {F::R8G8B8A8UnormSrgb, 32, 1, kRd | kR | kSrgb | kDisp, F::R8G8B8A8Typeless},
    {F::R8G8B8A8Uint, 32, 1, kColor | kI, F::R8G8B8A8Typeless},
    {F::R8G8B8A8Snorm, 32, 1, kColor, F::R8G8B8A8Typeless},
    {F::R8G8B8A8Sint, 32, 1, kColor | kI, F::R8G8B8A8Typeless},
    {F::R16G16Typeless, 32, 1, kT, F::R16G16Typeless},
    {F::R16G16Float, 32, 1, kColor, F::R16G16Typeless},
    {F::R16G16Unorm, 32, 1, kColor, F::R16G16Typeless},
    {F::R16G16Uint, 32, 1, kColor | kI, F::R16G16Typeless},
    {F::R16G16Snorm, 32, 1, kColor, F::R16G16Typeless},
    {F::R16G16Sint, 32, 1, kColor | kI, F::R16G16Typeless},
    {F::R32Typeless, 32, 1, kT, F::R32Typeless},
    {F::D32Float, 32, 1, kD, F::R32Typeless},
    {F::R32Float, 32, 1, kColor, F::R32Typeless},
    {F::R32Uint, 32, 1, kColor | kI | kX, F::R32Typeless},
    {F::R32Sint, 32, 1, kColor | kI, F::R32Typeless},
    {F::R24G8Typeless, 32, 1, kT, F::R24G8Typeless},
    {F::D24UnormS8Uint, 32, 1, kD | kS, F::R24G8Typeless},
    {F::R24UnormX8Typeless, 32, 1, kRd, F::R24G8Typeless},
    {F::X24TypelessG8Uint, 32, 1, kRd | kS | kI, F::R24G8Typeless},
    {F::R8G8Typeless, 16, 1, kT, F::R8G8Typeless},
    {F::R8G8Unorm, 16, 1, kColor, F::R8G8Typeless},
    {F::R8G8Uint, 16, 1, kColor | kI, F::R8G8Typeless},
    {F::R8G8Snorm, 16, 1, kColor, F::R8G8Typeless},
    {F::R8G8Sint, 16, 1, kColor | kI, F::R8G8Typeless},
    {F::R16Typeless, 16, 1, kT, F::R16Typeless},
    {F::R16Float, 16, 1, kColor, F::R16Typeless},
    {F::D16Unorm, 16, 1, kD, F::R16Typeless},
    {F::R16Unorm, 16, 1, kColor, F::R16Typeless},
    {F::R16Uint, 16, 1, kColor | kI | kX, F::R16Typeless},
    {F::R16Snorm, 16, 1, kColor, F::R16Typeless},
    {F::R16Sint, 16, 1, kColor | kI, F::R16Typeless},
    {F::R8Typeless, 8, 1, kT, F::R8Typeless},
    {F::R8Unorm, 8, 1, kColor, F::R8Typeless},
    {F::R8Uint, 8, 1, kColor | kI, F::R8Typeless},
    {F::R8Snorm, 8, 1, kColor, F::R8Typeless},
    {F::R8Sint, 8, 1, kColor | kI, F::R8Typeless},
    {F::A8Unorm, 8, 1, kRd | kR, F::A8Unorm},
    {F::R9G9B9E5SharedExp, 32, 1, kRd, F::R9G9B9E5SharedExp},
    {F::Bc1Typeless, 64, 4, kT | kFormatCompressed, F::Bc1Typeless},
    {F::Bc1Unorm, 64, 4, kBc, F::Bc1Typeless},
    {F::Bc1UnormSrgb, 64, 4, kBc | kSrgb, F::Bc1Typeless},
    {F::Bc2Typeless, 128, 4, kT | kFormatCompressed, F::Bc2Typeless},
    {F::Bc2Unorm, 128, 4, kBc, F::Bc2Typeless},
    {F::Bc2UnormSrgb, 128, 4, kBc | kSrgb, F::Bc2Typeless},
    {F::Bc3Typeless, 128, 4, kT | kFormatCompressed, F::Bc3Typeless},
    {F::Bc3Unorm, 128, 4, kBc, F::Bc3Typeless},
    {F::Bc3UnormSrgb, 128, 4, kBc | kSrgb, F::Bc3Typeless},
    {F::Bc4Typeless, 64, 4, kT | kFormatCompressed, F::Bc4Typeless},
    {F::Bc4Unorm, 64, 4, kBc, F::Bc4Typeless},
    {F::Bc4Snorm, 64, 4, kBc, F::Bc4Typeless},
    {F::Bc5Typeless, 128, 4, kT | kFormatCompressed, F::Bc5Typeless},
    {F::Bc5Unorm, 128, 4, kBc, F::Bc5Typeless},
    {F::Bc5Snorm, 128, 4, kBc, F::Bc5Typeless},
    {F::B5G6R5Unorm, 16, 1, kRd | kR, F::B5G6R5Unorm},
    {F::B5G5R5A1Unorm, 16, 1, kRd | kR, F::B5G5R5A1Unorm},
    {F::B8G8R8A8Unorm, 32, 1, kColor | kDisp, F::B8G8R8A8Typeless},
    {F::B8G8R8X8Unorm, 32, 1, kRd | kR, F::B8G8R8X8Typeless},
    {F::B8G8R8A8Typeless, 32, 1, kT, F::B8G8R8A8Typeless},
    {F::B8G8R8A8UnormSrgb, 32, 1, kRd | kR | kSrgb | kDisp, F::B8G8R8A8Typeless},
    {F::B8G8R8X8Typeless, 32, 1, kT, F::B8G8R8X8Typeless},
    {F::B8G8R8X8UnormSrgb, 32, 1, kRd | kR | kSrgb, F::B8G8R8X8Typeless},
    {F::Bc6hTypeless, 128, 4, kT | kFormatCompressed, F::Bc6hTypeless},
    {F::Bc6hUf16, 128, 4, kBc, F::Bc6hTypeless},
    {F::Bc6hSf16, 128, 4, kBc, F::Bc6hTypeless},
    {F::Bc7Typeless, 128, 4, kT | kFormatCompressed, F::Bc7Typeless},
    {F::Bc7Unorm, 128, 4, kBc, F::Bc7Typeless},
    {F::Bc7UnormSrgb, 128, 4, kBc | kSrgb, F::Bc7Typeless},
};

struct Table {
    FormatInfo entries[kFormatLimit];
    Table()
    {
        for (const Row& row : kRows) {
            FormatInfo& info = entries[static_cast<uint32_t>(row.format)];
            info.bitsPerElement = row.bits;
            info.blockSize = row.block;
            info.flags = row.flags;
            info.family = row.family;
        }
    }
};

const Table& GetTable()
{
    static const Table table;
    return table;
}

}  // namespace

const FormatInfo& GetFormatInfo(Format format)
{
    static const FormatInfo kNone;
    const auto index = static_cast<uint32_t>(format);
    return index < kFormatLimit ? GetTable().entries[index] : kNone;
}

bool AreFormatsCompatible(Format a, Format b)
{
    const FormatInfo& first = GetFormatInfo(a);
    const FormatInfo& second = GetFormatInfo(b);
    return first.bitsPerElement != 0 && second.bitsPerElement != 0 && first.family == second.family;
}

Format FindFamilyMember(Format family, uint32_t flag)
{
    const Format parent = GetFormatInfo(family).family;
    for (const Row& row : kRows)
        if (row.family == parent && parent != Format::Unknown && (row.flags & flag) != 0)
            return row.format;
    return Format::Unknown;
}

uint64_t RowBytes(Format format, uint32_t width)
{
    const FormatInfo& info = GetFormatInfo(format);
    const uint64_t elements = (static_cast<uint64_t>(width) + info.blockSize - 1) / info.blockSize;
    return elements * info.bitsPerElement / 8;
}

uint32_t RowCount(Format format, uint32_t height)
{
    const FormatInfo& info = GetFormatInfo(format);
    return (height + info.blockSize - 1) / info.blockSize;
}

uint32_t GetFormatSupport(Format format)
{
    const FormatInfo& info = GetFormatInfo(format);
    if (info.bitsPerElement == 0)
        return 0;
    const uint32_t flags = info.flags;
    uint32_t support = 0;
    if ((flags & kFormatDepth) != 0)
        return kSupportTexture1D | kSupportTexture2D | kSupportTextureCube | kSupportMip |
               kSupportDepthStencil;
    if ((flags & kFormatCompressed) != 0) {
        support = kSupportTexture2D | kSupportTexture3D | kSupportTextureCube | kSupportMip;
        if ((flags & kFormatTypeless) == 0)
            support |= kSupportShaderLoad | kSupportShaderSample | kSupportCpuLockable;
        return support;
    }
    support = kSupportBuffer | kSupportTexture1D | kSupportTexture2D | kSupportTexture3D |
              kSupportTextureCube | kSupportMip | kSupportCpuLockable;
    if ((flags & kFormatShaderRead) != 0) {
        support |= kSupportShaderLoad;
        if ((flags & kFormatInteger) == 0)
            support |= kSupportShaderSample;
    }
    if ((flags & (kFormatStencil)) != 0 || format == Format::R24UnormX8Typeless ||
        format == Format::R32FloatX8X24Typeless)
        support &= ~(kSupportTexture3D | kSupportBuffer);
    if ((flags & kFormatVertex) != 0)
        support |= kSupportVertexBuffer | kSupportStreamOutput;
    if ((flags & kFormatIndex) != 0)
        support |= kSupportIndexBuffer;
    if ((flags & kFormatRenderable) != 0) {
        support |= kSupportRenderTarget | kSupportMultisampleRenderTarget;
        if ((flags & kFormatInteger) == 0)
            support |= kSupportBlendable;
    }
    if ((flags & kFormatDisplay) != 0)
        support |= kSupportDisplay;
    return support;
}

}  // namespace host::gpu
