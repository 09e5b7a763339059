// Handlers of the render-state commands whose setters return untouched on
// an equal value and count every change they make. Inline, so the device's
// recording runs a command's setter without a call through the handler
// table; the table holds the same functions for the replay.
//
// Thread rules: as the handler table (display_list_handlers.h).
#pragma once
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/graphics_context.h"

namespace qmgl::dl_state {

using Words = const uint32_t*;

// Bits of the write-mask command.
constexpr uint32_t kWriteMaskRed = 1u << 24, kWriteMaskGreen = 1u << 25, kWriteMaskBlue = 1u << 26;
constexpr uint32_t kWriteMaskAlpha = 0xF0000000u;

inline bool Flag(uint32_t word) { return CommandArgument(word) != 0; }

#define QM_STATE_SWITCH(Name, Call)                                 \
    inline Words Name(CGraphicsContext& context, Words command, uint32_t word) \
    {                                                               \
        context.Call(Flag(word));                                   \
        return command + 1;                                         \
    }
QM_STATE_SWITCH(SetDepthWrite, SetDepthWrite)
QM_STATE_SWITCH(SetMultisample, SetMultisample)
QM_STATE_SWITCH(SetAntialiasedLine, SetAntialiasedLine)
QM_STATE_SWITCH(SetScissorEnable, SetScissorEnable)
QM_STATE_SWITCH(SetDepthTest, SetDepthTest)
QM_STATE_SWITCH(SetAlphaTest, SetAlphaTestEnable)
QM_STATE_SWITCH(SetStencilEnable, SetStencilEnable)
QM_STATE_SWITCH(SetAlphaToCoverage, SetAlphaToCoverage)
#undef QM_STATE_SWITCH

inline Words SetWriteMask(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetColorWriteMask(CommandArgLo(word), (word & kWriteMaskRed) != 0, (word & kWriteMaskGreen) != 0,
                              (word & kWriteMaskBlue) != 0, (word & kWriteMaskAlpha) != 0);
    return command + 1;
}

inline Words SetBlendFunction(CGraphicsContext& context, Words command, uint32_t word)
{
    const uint32_t target = CommandArgument(word);
    if (target == kBlendAllTargets)
        context.SetBlendFunction(command[1]);
    else
        context.SetTargetBlendFunction(target, command[1]);
    return command + 2;
}

inline Words SetBlendEnable(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetBlendEnable(CommandArgLo(word), CommandArgHi(word) != 0);
    return command + 1;
}

inline Words SetFillMode(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetFillMode(CommandArgument(word));
    return command + 1;
}

inline Words SetCullMode(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetCullMode(CommandArgument(word));
    return command + 1;
}

inline Words SetDepthFunction(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetDepthFunction(CommandArgument(word));
    return command + 1;
}

inline Words SetAlphaFunction(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetAlphaFunction(CommandArgLo(word), CommandArgHi(word));
    return command + 1;
}

inline Words SetStencilFunction(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetStencilFunction(command[1] & 0xFF, command[1] >> 8 & 0xFF, command[1] >> 16 & 0xFF);
    return command + 2;
}

inline Words SetStencilOps(CGraphicsContext& context, Words command, uint32_t)
{
    context.SetStencilOperations(command[1] & 0xFF, command[1] >> 8 & 0xFF, command[1] >> 16);
    return command + 2;
}

inline Words SetStencilWriteMask(CGraphicsContext& context, Words command, uint32_t word)
{
    context.SetStencilWriteMask(CommandArgument(word));
    return command + 1;
}

}  // namespace qmgl::dl_state
