// The full-screen step shaders without a shader file: every pass begins
// and every upload records its pass and what the shader was given, so that
// tests of the frame's passes can read what each pass handed its shader.
//
// Header-only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/shader/classes/screen_space_shaders.h"

namespace testsupport {

// A gamma shader without a shader file whose passes all begin; every
// upload records its pass and what the shader was given.
class RecordingGammaShader final : public Graphics::ScreenConfigShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 4; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        m_pass = pass;
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override
    {
        Upload upload{m_pass, gamma, {}, screenTexture};
        std::copy(displayVector, displayVector + 4, upload.displayVector);
        uploads.push_back(upload);
    }
    struct Upload {
        int32_t pass;
        float gamma;
        float displayVector[4];
        const qmgl::S_TEXTURE* screenTexture;
    };
    std::vector<Upload> uploads;
    // The uploads of the gamma copy's pass 0.
    std::vector<Upload> GammaUploads() const
    {
        std::vector<Upload> out;
        for (const Upload& upload : uploads)
            if (upload.pass == 0)
                out.push_back(upload);
        return out;
    }

private:
    int32_t m_pass = -1;
};

// A merge shader without a shader file whose passes all begin; every
// upload records its pass and first source.
class RecordingCopyShader final : public Graphics::MargeRenderTargetShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 3; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        m_pass = pass;
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override { uploads.push_back({m_pass, sourceTexture0}); }
    struct Upload {
        int32_t pass;
        const qmgl::S_TEXTURE* source;
    };
    std::vector<Upload> uploads;

private:
    int32_t m_pass = -1;
};

}  // namespace testsupport
