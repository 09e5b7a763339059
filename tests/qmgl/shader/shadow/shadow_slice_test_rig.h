// A device with a display list, the render context, a settings set with
// the bias row and device render targets: what the mapper slice tests draw
// with, decoding what was recorded.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "../shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace shadertest {

using namespace qmgl;
using testsupport::DecodedCommand;

inline constexpr int32_t kDepthFormat = 5;
inline constexpr int32_t kColourFormat = 0;

inline const S_SHADER_PARAMETER_DESC kBiasEntries[] = {{"sbias", 0x3F, kParameterFloat4, 0}};
inline const S_SHADER_PARAMETER_TABLE kBiasTable{nullptr, 0, 1, kBiasEntries};

struct SliceRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;
    CShaderParameterSet* settings = nullptr;
    std::vector<CTexture*> textures;

    SliceRig()
    {
        context = CRenderContext::Create(&Device(), &allocator);
        EXPECT_NE(context, nullptr);
        settings = CShaderParameterSet::Create(&allocator, &kBiasTable, 0);
        EXPECT_NE(settings, nullptr);
    }
    ~SliceRig()
    {
        for (CTexture* texture : textures)
            texture->ReleaseReference();
        Device().DrainPendingReleases();
        if (settings != nullptr)
            settings->Release();
        if (context != nullptr)
            context->ReleaseReference();
    }
    CGraphicsDevice& Device() { return recorded.list.List(); }
    CTexture* Target(int32_t format, int32_t size = 64)
    {
        CTexture* texture = Device().CreateRenderTarget(size, size, 1, format, 0, false);
        EXPECT_NE(texture, nullptr);
        textures.push_back(texture);
        return texture;
    }
    std::vector<DecodedCommand> Of(uint32_t opcode, const std::vector<DecodedCommand>& commands)
    {
        std::vector<DecodedCommand> found;
        for (const DecodedCommand& c : commands)
            if (c.opcode == opcode)
                found.push_back(c);
        return found;
    }
};

inline uint32_t ClearFlagsOf(const DecodedCommand& push) { return push.payload[0] >> 16 & 0xFF; }

}  // namespace shadertest
