#include "qmgl/scl/shader/mask_stencil_states.h"

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl::scl {

namespace {

// Alpha-test function of a mask write: its quads pass wherever they cover.
constexpr uint32_t kMaskWriteAlphaFunction = 4;
// Stencil functions: always, equal (inside), not equal (outside).
constexpr uint32_t kMaskStencilAlways = 7;
constexpr uint32_t kMaskStencilEqual = 2;
constexpr uint32_t kMaskStencilNotEqual = 5;
// Stencil operations of a mask write: keep on fail, replace on depth-fail and pass.
constexpr uint32_t kMaskWriteOperations = 0x20200;

uint32_t MaskStencilWord(uint32_t function, uint32_t bits) { return (bits & 0xFF) * 0x10100u + function; }

void RecordMaskState(CGraphicsDevice* device, uint32_t word) { device->RecordStateCommand(&word, 1); }

void RecordMaskState(CGraphicsDevice* device, uint32_t word, uint32_t payload)
{
    const uint32_t words[2] = {word, payload};
    device->RecordStateCommand(words, 2);
}

}  // namespace

bool RecordMaskWriteStates(CGraphicsDevice* device, int32_t bit)
{
    if (device == nullptr || bit < 0 || bit >= kLayoutMaskBits)
        return false;
    const uint32_t bits = 1u << bit;
    RecordMaskState(device, MakeCommand(DL_SET_DEPTH_TEST, 0));
    RecordMaskState(device, MakeCommand(DL_SET_DEPTH_WRITE, 0));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_ENABLE, 1));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_OPS, 0), kMaskWriteOperations);
    RecordMaskState(device, MakeCommand(DL_SET_WRITE_MASK, 0));  // target 0 writes no colour
    RecordMaskState(device, MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
    RecordMaskState(device, MakeCommand(DL_SET_ALPHA_TEST, 1));
    RecordMaskState(device, MakeCommand(DL_SET_ALPHA_FUNCTION, kMaskWriteAlphaFunction));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_WRITE_MASK, bits));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_FUNCTION, 0), MaskStencilWord(kMaskStencilAlways, bits));
    return true;
}

bool RecordMaskTestStates(CGraphicsDevice* device, int32_t bit, bool inside)
{
    if (device == nullptr || bit < 0 || bit >= kLayoutMaskBits)
        return false;
    const uint32_t bits = 1u << bit;
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_ENABLE, 1));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_FUNCTION, 0),
                    MaskStencilWord(inside ? kMaskStencilEqual : kMaskStencilNotEqual, bits));
    RecordMaskState(device, MakeCommand(DL_SET_STENCIL_OPS, 0), 0);
    return true;
}

}  // namespace qmgl::scl
