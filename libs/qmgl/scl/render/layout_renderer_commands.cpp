// Command lists (draw kind 6): a canvas's draw commands executed straight
// into device commands, with the blend word, alpha test, texture and mask
// of the records before each drawing record.
#include <cstdint>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/draw/draw_command.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/resource/layout_texture_lookup.h"

namespace qmgl::scl {

namespace {

// The colour and alpha writes of target 0 for a drawn quad.
constexpr uint32_t kQuadWriteMask = 0x1700;
constexpr uint8_t kCommandAlphaAlways = 7;
// The 2D target-constant selections of untextured and textured quads.
constexpr uint32_t kCommandUntextured = 0;
constexpr uint32_t kCommandTextured = 3;

struct S_COMMAND_STATE {
    uint32_t blendWord = CLayoutListRenderer::kDefaultBlendWord;
    uint8_t function = kCommandAlphaAlways;
    uint8_t reference = 0;
    bool maskWritten = false;
    int32_t maskBit = 255;
    bool maskSense = false;
    const S_DRAW_TEXTURE_COMMAND* texture = nullptr;
};

// The quad's texture, when the item finds one, bound to pixel slot 0 with
// the textured selection and its corners mapped for an atlas entry; else
// the untextured selection. Each only when the device holds another.
void BindCommandTexture(CGraphicsDevice* device, const CCommandListItem& item, const S_COMMAND_STATE& state,
                        float texCoords[4][2])
{
    CTextureObject* texture = state.texture != nullptr ? item.ResolveTexture(*state.texture) : nullptr;
    if (texture == nullptr) {
        device->Set2DPixelShader(kCommandUntextured, nullptr);
        return;
    }
    MapAtlasCorners(static_cast<const S_RESOURCE_VALUE*>(state.texture->value), texCoords);
    device->Set2DPixelShader(kCommandTextured, nullptr);
    const S_TEXTURE& record = texture->Record();
    device->RecordOverlayPixelTexture(SelectedShaderView(record), RecordSamplerKey(record), record.resource);
}

}  // namespace

void CLayoutListRenderer::ExecuteCommandList(const CCommandListItem* item, uint8_t callerByte, int32_t* maskCounter)
{
    if (item == nullptr || !m_device->Begin2D())
        return;
    S_COMMAND_STATE state;
    const uint32_t count = item->GetCommandCount();
    for (uint32_t i = 0; i < count; ++i) {
        const S_DRAW_COMMAND* command = item->GetCommand(i);
        if (command == nullptr)
            break;
        switch (command->type) {
        case kDrawCommandBlend:
            state.blendWord = command->blendWord;
            break;
        case kDrawCommandAlphaTest:
            state.function = command->alphaTest.function;
            state.reference = command->alphaTest.reference;
            break;
        case kDrawCommandTexture:
            state.texture = &command->texture;
            break;
        case kDrawCommandLine: {
            const S_DRAW_LINE_COMMAND& line = command->line;
            RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), state.blendWord);
            RecordState(MakeCommand(DL_SET_ALPHA_FUNCTION, uint32_t{state.function} | uint32_t{state.reference} << 8));
            m_device->RecordOverlayLine(line.from[0], line.from[1], line.to[0], line.to[1], line.colour, line.z);
            break;
        }
        case kDrawCommandMaskQuad: {
            const S_DRAW_QUAD_COMMAND& quad = command->quad;
            float texCoords[4][2];
            std::memcpy(texCoords, quad.texCoords, sizeof(texCoords));
            BindCommandTexture(m_device, *item, state, texCoords);
            const int32_t bit = (*maskCounter)++;
            // A refused number masks nothing: the quad is not drawn and the
            // following quads draw with the stencil off.
            if (!BeginMaskWrite(bit)) {
                state.maskWritten = false;
                break;
            }
            const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
            m_device->DrawQuadGouraud(&quad.positions[0][0], &texCoords[0][0], white, 0.0f);
            state.maskWritten = true;
            state.maskBit = bit;
            state.maskSense = (quad.colours[0] & 0xFF) != 0;
            break;
        }
        case kDrawCommandQuad: {
            const S_DRAW_QUAD_COMMAND& quad = command->quad;
            float texCoords[4][2];
            std::memcpy(texCoords, quad.texCoords, sizeof(texCoords));
            BindCommandTexture(m_device, *item, state, texCoords);
            RecordState(MakeCommand(DL_SET_WRITE_MASK, kQuadWriteMask));
            RecordState(MakeCommand(DL_SET_DEPTH_TEST, callerByte));
            if (!state.maskWritten || !BeginMaskCheck(state.maskBit, state.maskSense))
                RecordState(MakeCommand(DL_SET_STENCIL_ENABLE, 0));
            RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
            RecordState(MakeCommand(DL_SET_ALPHA_TEST, 1));
            RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), state.blendWord);
            RecordState(MakeCommand(DL_SET_ALPHA_FUNCTION, uint32_t{state.function} | uint32_t{state.reference} << 8));
            m_device->DrawQuadGouraud(&quad.positions[0][0], &texCoords[0][0], quad.colours, quad.z);
            break;
        }
        default:
            break;  // unknown records are skipped
        }
    }
    m_device->End2D();
}

}  // namespace qmgl::scl
