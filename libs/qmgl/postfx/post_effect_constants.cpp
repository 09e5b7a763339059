#include "qmgl/postfx/post_effect_constants.h"

#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

constexpr uint32_t kBlockCodes = 21;
// Integer blocks start here.
constexpr uint32_t kFirstIntegerCode = 42;

}  // namespace

S_POST_EFFECT_TYPE_SHAPE GetPostEffectTypeShape(uint32_t type)
{
    if (type >= kPostEffectTypeCodes)
        return S_POST_EFFECT_TYPE_SHAPE{0, 0, 0, 0};
    const uint32_t k = type % kBlockCodes;
    uint32_t rows = 1, columns = 1;
    if (k >= 1 && k <= 4) {
        columns = k;
    } else if (k >= 5) {
        rows = 1 + (k - 5) / 4;
        columns = 1 + (k - 5) % 4;
    }
    const bool integer = type >= kFirstIntegerCode;
    return S_POST_EFFECT_TYPE_SHAPE{static_cast<uint8_t>(rows), static_cast<uint8_t>(columns),
                                    static_cast<uint8_t>(integer ? 1 : 0), static_cast<uint8_t>(integer ? 0 : 1)};
}

uint32_t GetPostEffectElementSize(uint32_t type)
{
    const S_POST_EFFECT_TYPE_SHAPE shape = GetPostEffectTypeShape(type);
    return shape.integer != 0 || shape.floating != 0 ? shape.rows * shape.columns * 4u : 0;
}

bool GetPostEffectUploadShape(uint32_t type, uint32_t arrayCount, uint32_t* elementSize, uint32_t* elementCount)
{
    const S_POST_EFFECT_TYPE_SHAPE shape = GetPostEffectTypeShape(type);
    if (shape.integer == 0 && shape.floating == 0)
        return false;
    const uint32_t entries = arrayCount != 0 ? arrayCount : 1;
    if (type == kPostEffectMatrixType) {
        *elementSize = 64;
        *elementCount = entries;
    } else if (shape.floating != 0) {
        *elementSize = shape.columns * 4u;
        *elementCount = shape.rows * entries;
    } else {
        *elementSize = 4;
        *elementCount = shape.rows * shape.columns * entries;
    }
    return true;
}

bool RecordConstantArray(CGraphicsDevice* device, uint32_t opcode, uint32_t location, uint32_t elementSize,
                         uint32_t count, const void* data)
{
    const uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
    // The count travels in 16 bits; the list holds at most a few MiB.
    if (device == nullptr || count == 0 || count > 0xFFFF || bytes % 4 != 0 || bytes > (1u << 20))
        return false;
    uint32_t* words = device->ReserveCommand(static_cast<uint32_t>(3 + bytes / 4));
    if (words == nullptr)
        return false;
    words[0] = MakeCommand(opcode, elementSize);
    words[1] = location;
    words[2] = count << 16;
    std::memcpy(words + 3, data, bytes);
    return true;
}

bool UploadPostEffectConstant(CGraphicsDevice* device, uint32_t opcode, uint32_t location, const void* data,
                              uint32_t type, uint32_t arrayCount, uint64_t availableBytes)
{
    uint32_t elementSize = 0, count = 0;
    if (!GetPostEffectUploadShape(type, arrayCount, &elementSize, &count))
        return false;
    // Reflection decides the array length: never read past the value.
    const uint64_t fit = availableBytes / elementSize;
    if (fit < count)
        count = static_cast<uint32_t>(fit);
    return RecordConstantArray(device, opcode, location, elementSize, count, data);
}

}  // namespace qmgl
