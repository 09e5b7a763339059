// A rain renderer that logs every call in order, with the spot-light count
// of a watched light set and the device's target-stack depth at each call,
// and hands out targets the test gives it. Header-only: the support library
// does not link the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/frame/rain_renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_options.h"

namespace testsupport {

class RecordingRainRenderer final : public Graphics::RainRenderer {
public:
    struct Call {
        std::string name;
        uint32_t spotLights;   // of `watched` (0 without one)
        int32_t targetDepth;   // of `device` (-2 without one)
        const uint32_t* at;    // the device's write position (null without one)
        int32_t variation;     // of `shader` (-1 without one)
    };

    void SetShader(qmgl::CShader* s) override
    {
        shader = s;
        Log("SetShader");
    }
    void ApplyState(const void*) override { Log("ApplyState"); }
    void WaitSimulation() override { Log("WaitSimulation"); }
    void ResetRipples() override { Log("ResetRipples"); }
    void WriteSplashState() override { Log("WriteSplashState"); }
    void SpreadSplashState() override { Log("SpreadSplashState"); }
    void ResolveSplashState() override { Log("ResolveSplashState"); }
    void AgeRipples() override { Log("AgeRipples"); }
    void SpawnRipples() override { Log("SpawnRipples"); }
    uint32_t DrawDrops() override
    {
        Log("DrawDrops");
        return 0;
    }
    void DrawRipples() override { Log("DrawRipples"); }
    void SetCameraRecord(const Graphics::RainCameraRecord& record) override
    {
        cameraRecord = record;
        Log("SetCameraRecord");
    }
    void Dispatch(Graphics::RenderFrame*) override { Log("Dispatch"); }
    qmgl::CTexture* GetSplashTarget(int32_t i) const override { return i >= 0 && i < 3 ? splash[i] : nullptr; }
    qmgl::CTexture* GetRippleTarget(int32_t i) const override { return i >= 0 && i < 2 ? ripple[i] : nullptr; }

    std::vector<std::string> Names(bool withSetUp = false) const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            if (withSetUp || (call.name != "SetShader" && call.name != "ApplyState"))
                names.push_back(call.name);
        return names;
    }
    const Call* Find(const std::string& name) const
    {
        for (const Call& call : calls)
            if (call.name == name)
                return &call;
        return nullptr;
    }

    qmgl::CTexture* splash[3] = {};
    qmgl::CTexture* ripple[2] = {};
    const qmgl::CLightSet* watched = nullptr;
    const qmgl::CGraphicsDevice* device = nullptr;
    qmgl::CShader* shader = nullptr;
    Graphics::RainCameraRecord cameraRecord;
    std::vector<Call> calls;

private:
    void Log(const char* name)
    {
        calls.push_back({name, watched != nullptr ? watched->GetCount(2) : 0u,
                         device != nullptr ? device->GetTargetStackTop() : -2,
                         device != nullptr ? device->GetWritePosition() : nullptr,
                         shader != nullptr ? static_cast<int32_t>(shader->GetOptionIndex(qmgl::kOptionVariation)) : -1});
    }
};

}  // namespace testsupport
