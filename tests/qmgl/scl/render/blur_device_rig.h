// A real mip-chain blur shader on the shader tests' device, with a screen
// target pushed (256 x 128), a three-level chain texture of the screen's
// size and a half-size intermediate: what the layout renderer's blur
// passes draw with.
#pragma once
#include <gtest/gtest.h>

#include "../../shader/shader_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/mip_chain_blur_shader.h"

namespace scltest {

struct BlurDeviceRig {
    shadertest::ShaderRig shaders;
    qmgl::CMipChainBlurShader* shader = nullptr;
    qmgl::CTexture* screen = nullptr;
    qmgl::CTexture* chain = nullptr;
    qmgl::CTexture* half = nullptr;

    BlurDeviceRig()
    {
        EXPECT_NE(shaders.Load(shadertest::MipChainBlurSpec(1, 7)), nullptr);
        shader = shaders.Make<qmgl::CMipChainBlurShader>(qmgl::GetMipChainBlurParameterTable());
        screen = Device().CreateRenderTarget(256, 128, 1, 1, 0, false);
        chain = Device().CreateRenderTarget(256, 128, 3, 1, 0, false);
        half = Device().CreateRenderTarget(128, 64, 1, 1, 0, false);
        ready = shader != nullptr && screen != nullptr && chain != nullptr && half != nullptr;
        qmgl::CRenderTarget* target = ready ? screen->GetRenderTarget(0) : nullptr;
        ready = ready && Device().PushRenderTargets(&target, 1, false, 0, 0);
    }
    ~BlurDeviceRig()
    {
        if (ready)
            Device().PopRenderTargets(0);
        for (qmgl::CTexture* texture : {screen, chain, half})
            if (texture != nullptr)
                texture->ReleaseReference();
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    BlurDeviceRig(const BlurDeviceRig&) = delete;
    BlurDeviceRig& operator=(const BlurDeviceRig&) = delete;
    qmgl::CGraphicsDevice& Device() { return *shaders.Device(); }
    bool ready = false;
};

}  // namespace scltest
