#include "qmgl/device/texture/texture_format.h"

#include "qmgl/device/device_hooks.h"

namespace qmgl {
namespace {

using F = host::gpu::Format;

constexpr int32_t kFormatRows = 125;

// One row per supported engine format; every other index stays empty.
struct IndexedRow {
    int32_t index;
    S_ENGINE_FORMAT_ROW row;
};

#define ROW5(i, r, v, sv, t, st, b) {i, {F::r, F::v, F::sv, F::t, F::st, b}}
#define ROW3(i, r, v, t, b) {i, {F::r, F::v, F::Unknown, F::t, F::Unknown, b}}
#define RGBA8(i) ROW5(i, R8G8B8A8Typeless, R8G8B8A8Unorm, R8G8B8A8UnormSrgb, R8G8B8A8Unorm, R8G8B8A8UnormSrgb, 32)
#define BGRA8(i) ROW5(i, B8G8R8A8Typeless, B8G8R8A8Unorm, B8G8R8A8UnormSrgb, B8G8R8A8Unorm, B8G8R8A8UnormSrgb, 32)
#define BGRX8(i) ROW5(i, B8G8R8X8Typeless, B8G8R8X8Unorm, B8G8R8X8UnormSrgb, B8G8R8X8Unorm, B8G8R8X8UnormSrgb, 32)
#define BC(i, n, b) ROW5(i, Bc##n##Typeless, Bc##n##Unorm, Bc##n##UnormSrgb, Bc##n##Unorm, Bc##n##UnormSrgb, b)

constexpr IndexedRow kRows[] = {
    RGBA8(0), BGRA8(1),
    ROW3(2, R32Typeless, R32Float, R32Float, 32),
    ROW3(3, R16G16B16A16Typeless, R16G16B16A16Float, R16G16B16A16Float, 64),
    ROW3(4, R32G32B32A32Typeless, R32G32B32A32Float, R32G32B32A32Float, 128),
    ROW3(5, R24G8Typeless, R24UnormX8Typeless, D24UnormS8Uint, 32),
    BC(6, 1, 4), BC(7, 2, 8), BC(8, 3, 8),
    RGBA8(9), BGRA8(10),
    ROW3(11, R32Typeless, R32Float, R32Float, 32),
    ROW3(12, R16G16B16A16Typeless, R16G16B16A16Float, R16G16B16A16Float, 64),
    ROW3(13, R32G32B32A32Typeless, R32G32B32A32Float, R32G32B32A32Float, 128),
    ROW3(15, A8Unorm, A8Unorm, A8Unorm, 8),
    BC(16, 1, 4), BC(17, 2, 8), BC(18, 3, 8),
    ROW3(19, R24G8Typeless, R24UnormX8Typeless, D24UnormS8Uint, 32),
    ROW3(20, R16Typeless, R16Unorm, D16Unorm, 16),
    ROW3(21, R16Typeless, R16Unorm, D16Unorm, 16),
    ROW3(22, R16Typeless, R16Unorm, R16Unorm, 16),
    ROW3(23, R16Typeless, R16Unorm, R16Unorm, 16),
    ROW3(24, A8Unorm, A8Unorm, A8Unorm, 8),
    ROW3(25, B5G6R5Unorm, B5G6R5Unorm, B5G6R5Unorm, 16),
    ROW3(26, B5G5R5A1Unorm, B5G5R5A1Unorm, B5G5R5A1Unorm, 16),
    ROW3(28, B5G6R5Unorm, B5G6R5Unorm, B5G6R5Unorm, 16),
    ROW3(29, B5G5R5A1Unorm, B5G5R5A1Unorm, B5G5R5A1Unorm, 16),
    BGRX8(33), BGRX8(34),
    ROW3(35, R16G16Typeless, R16G16Unorm, R16G16Unorm, 32),
    ROW3(36, R16G16Typeless, R16G16Unorm, R16G16Unorm, 32),
    ROW3(42, R8Unorm, R8Unorm, R8Unorm, 8),
    ROW3(64, R10G10B10A2Unorm, R10G10B10A2Unorm, R10G10B10A2Unorm, 32),
    ROW3(65, R16G16B16A16Typeless, R16G16B16A16Unorm, R16G16B16A16Unorm, 64),
    ROW3(66, R10G10B10A2Unorm, R10G10B10A2Unorm, R10G10B10A2Unorm, 32),
    ROW3(67, R16G16B16A16Typeless, R16G16B16A16Unorm, R16G16B16A16Unorm, 64),
    ROW3(70, R8G8Unorm, R8G8Unorm, R8G8Unorm, 16),
    ROW3(76, R32G32Typeless, R32G32Float, R32G32Float, 64),
    ROW3(77, R32G32Typeless, R32G32Float, R32G32Float, 64),
    ROW3(78, R32Typeless, R32Float, D32Float, 32),
    ROW3(79, R32Typeless, R32Float, D32Float, 32),
    BC(89, 1, 4), BC(90, 2, 8), BC(91, 3, 8),
    ROW3(92, Bc4Typeless, Bc4Unorm, Bc4Unorm, 4),
    ROW3(93, Bc5Typeless, Bc5Unorm, Bc5Unorm, 8),
    ROW3(94, Bc6hTypeless, Bc6hUf16, Bc6hUf16, 8),
    BC(95, 7, 8),
    BC(96, 1, 4), BC(97, 2, 8), BC(98, 3, 8),
    ROW3(99, Bc4Typeless, Bc4Unorm, Bc4Unorm, 4),
    ROW3(100, Bc5Typeless, Bc5Unorm, Bc5Unorm, 8),
    ROW3(101, Bc6hTypeless, Bc6hUf16, Bc6hUf16, 8),
    BC(102, 7, 8),
    ROW3(103, R8G8B8A8Typeless, R8G8B8A8Uint, R8G8B8A8Uint, 32),
    ROW3(104, R8G8Typeless, R8G8Uint, R8G8Uint, 16),
    ROW3(105, R16G16Typeless, R16G16Float, R16G16Float, 32),
    ROW3(106, R16Typeless, R16Float, R16Float, 16),
    ROW3(107, R11G11B10Float, R11G11B10Float, R11G11B10Float, 32),
    ROW3(108, R32G8X24Typeless, R32FloatX8X24Typeless, D32FloatS8X24Uint, 64),
    ROW3(114, R8Unorm, R8Unorm, R8Unorm, 8),
    ROW3(115, R8G8Unorm, R8G8Unorm, R8G8Unorm, 16),
    ROW3(116, R8G8B8A8Typeless, R8G8B8A8Uint, R8G8B8A8Uint, 32),
    ROW3(117, R8G8Typeless, R8G8Uint, R8G8Uint, 16),
    ROW3(118, R16G16Typeless, R16G16Float, R16G16Float, 32),
    ROW3(119, R16Typeless, R16Float, R16Float, 16),
    ROW3(120, R11G11B10Float, R11G11B10Float, R11G11B10Float, 32),
};

#undef ROW5
#undef ROW3
#undef RGBA8
#undef BGRA8
#undef BGRX8
#undef BC

struct Table {
    S_ENGINE_FORMAT_ROW rows[kFormatRows + 1] = {};  // the last row stays empty
};

const Table& GetTable()
{
    static const Table table = [] {
        Table built;
        for (const IndexedRow& entry : kRows)
            built.rows[entry.index] = entry.row;
        return built;
    }();
    return table;
}

constexpr uint64_t Bit(int32_t index) { return 1ull << (index & 63); }
constexpr uint64_t Range(int32_t first, int32_t last)
{
    uint64_t mask = 0;
    for (int32_t index = first; index <= last; ++index)
        mask |= Bit(index);
    return mask;
}

// Indices 0-63 and 64-127 of the two sets.
constexpr uint64_t kBlockLow = Bit(6) | Bit(7) | Bit(8) | Bit(16) | Bit(17) | Bit(18);
constexpr uint64_t kBlockHigh = Bit(71) | Bit(72) | Range(80, 83) | Range(86, 102) | Bit(112) | Bit(113) |
                                Range(122, 124);
constexpr uint64_t kDepthLow = Bit(5) | Range(19, 21) | Bit(31) | Bit(32) | Bit(47) | Bit(48);
constexpr uint64_t kDepthHigh = Bit(74) | Bit(75) | Bit(78) | Bit(79) | Range(108, 110) | Bit(121);

bool InSet(int32_t index, uint64_t low, uint64_t high)
{
    if (index < 0 || index > 127)
        return false;
    return ((index < 64 ? low : high) & Bit(index)) != 0;
}

}  // namespace

const S_ENGINE_FORMAT_ROW& GetEngineFormatRow(int32_t engineFormat)
{
    const Table& table = GetTable();
    if (engineFormat < 0 || engineFormat >= kFormatRows)
        return table.rows[kFormatRows];
    return table.rows[engineFormat];
}

bool IsEngineFormatSupported(int32_t engineFormat)
{
    return GetEngineFormatRow(engineFormat).resource != F::Unknown;
}

bool IsBlockCompressedFormat(int32_t engineFormat) { return InSet(engineFormat, kBlockLow, kBlockHigh); }

bool IsDepthFormat(int32_t engineFormat) { return InSet(engineFormat, kDepthLow, kDepthHigh); }

uint32_t GetEngineFormatBits(int32_t engineFormat) { return GetEngineFormatRow(engineFormat).bits; }

F GetStencilViewFormat(int32_t engineFormat)
{
    switch (engineFormat) {
    case 5:
    case 19: return F::X24TypelessG8Uint;
    case 108:
    case 109: return F::X32TypelessG8X24Uint;
    default: return F::Unknown;
    }
}

int32_t DefaultFormatHook(S_TEXTURE_FORMATS* out, int32_t engineFormat, void* /*user*/)
{
    if (out == nullptr)
        return 0;
    const S_ENGINE_FORMAT_ROW& row = GetEngineFormatRow(engineFormat);
    out->resource = row.resource;
    out->linearView = row.linearView;
    out->srgbView = row.srgbView;
    out->linearTarget = row.linearTarget;
    out->srgbTarget = row.srgbTarget;
    out->unorderedView = row.linearView;
    return 0;
}

int32_t DefaultTargetPolicyHook(uint8_t* flag, const S_TARGET_DESC* desc, void* /*user*/)
{
    if (flag == nullptr || desc == nullptr)
        return 0;
    if (IsDepthFormat(desc->engineFormat) && (desc->kind == 0 || desc->kind == 3) && desc->policy0 == 0 &&
        desc->policy1 != 0)
        *flag = 1;
    return 0;
}

}  // namespace qmgl
