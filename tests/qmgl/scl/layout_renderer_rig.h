// A layout renderer on a recording graphics device, with a display ring of
// one list and a stand-in shader that logs what the renderer asks of it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/shader/layout_draw_shader.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"

namespace scltest {

class FakeLayoutShader final : public qmgl::scl::ILayoutDrawShader {
public:
    void BindCamera(const qmgl::S_CAMERA*) override { Log("camera"); }
    void SetTargetSize(int32_t w, int32_t h) override { Log("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void ResetColorScale() override {}
    void SelectMode(int32_t mode, bool a, bool b) override
    {
        Log("mode " + std::to_string(mode) + (a ? "1" : "0") + (b ? "1" : "0"));
    }
    bool Begin() override
    {
        // A copy: the hook may replace itself.
        const std::function<void()> hook = onBegin;
        if (hook)
            hook();
        return beginResult;
    }
    bool BeginPass(uint32_t) override { return true; }
    void EndPass() override {}
    void End() override {}
    void SetGlobalAlpha(float alpha) override { globalAlpha = alpha; }
    void SetInstancing(uint32_t count) override { instances = count; }
    void WriteConstantRows(uint32_t firstRow, const Math::Vector4* values, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            rows[firstRow + i] = values[i];
    }
    void SetMaterial(float, float, const float*) override {}
    void SetViewProjection(const Math::Matrix44& matrix) override { viewProjection = matrix; }
    void SetOverlay(const void* target, const int32_t clip[4], bool subArea) override
    {
        overlayTarget = target;
        for (int i = 0; i < 4; ++i)
            overlayClip[i] = clip[i];
        overlaySubArea = subArea;
    }
    void SetTextures(const qmgl::scl::S_LAYOUT_TEXTURE_BINDING& binding, const void* const* table,
                     uint32_t tableCount) override
    {
        textureCounts.push_back(binding.count);
        // What slot 0 samples: the table entry its index names (null: none).
        const int32_t index = binding.tableIndex[0];
        boundTextures.push_back(binding.count > 0 && table != nullptr && index >= 0 &&
                                        static_cast<uint32_t>(index) < tableCount
                                    ? table[index]
                                    : nullptr);
    }
    void ApplyParameters() override { ++applied; }
    void SetFilter(int32_t mode, const void* source, const int32_t*, const float* values, uint32_t count) override
    {
        filterModes.push_back(mode);
        filterSource = source;
        filterValues.assign(values, values + count);
    }
    void SetBlur(const int32_t rect[4], float sigma, bool regionFlag, float texelScale) override
    {
        Log("blur " + std::to_string(rect[0]) + "," + std::to_string(rect[1]) + "," + std::to_string(rect[2]) + "," +
            std::to_string(rect[3]) + " sigma " + std::to_string(static_cast<int>(sigma)) + (regionFlag ? " region" : "") +
            " scale " + std::to_string(static_cast<int>(texelScale)));
    }
    void BindBlurTexture(bool work) override { Log(work ? "bind work" : "bind source"); }
    void NotifyAccessory(int32_t kind, const void* data, void* object) override
    {
        accessoryKind = kind;
        accessoryData = data;
        accessoryObject = object;
    }
    void Destroy() override {}

    void Log(const std::string& line) { log.push_back(line); }
    int32_t accessoryKind = -1;
    const void* accessoryData = nullptr;
    void* accessoryObject = nullptr;

    std::vector<std::string> log;
    std::map<uint32_t, Math::Vector4> rows;
    std::vector<int16_t> textureCounts;
    std::vector<const void*> boundTextures;
    std::vector<int32_t> filterModes;
    std::vector<float> filterValues;
    const void* filterSource = nullptr;
    std::function<void()> onBegin;
    bool beginResult = true;
    float globalAlpha = -1.0f;
    uint32_t instances = 0;
    uint32_t applied = 0;
    Math::Matrix44 viewProjection{};
    const void* overlayTarget = nullptr;
    int32_t overlayClip[4] = {};
    bool overlaySubArea = false;
};

// The answers every stand-in item of the renderer tests shares: unmasked,
// no matrix, no snapshot, opaque.
template <class Interface>
class PlainItem : public Interface {
public:
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return nullptr; }
    qmgl::scl::IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
    float GetAlphaScale() const override { return 1.0f; }
};

inline qmgl::scl::S_DRAW_RING_SETUP RendererRingSetup(uint8_t batching, int32_t largest = 8)
{
    qmgl::scl::S_DRAW_RING_SETUP setup;
    setup.count = 1;
    setup.nodesPerList = 64;
    setup.textureSlots = 8;
    setup.batching = batching;
    setup.largestBatch = largest;
    setup.vertexStride = batching != 0 ? 44 : 40;
    setup.vertexBytes = 0x8000;
    setup.indexBytes = 0x2000;
    setup.recordReserve = 8;
    return setup;
}

// The renderer, its device and one open list; Finish closes the list.
struct RendererRig {
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator heap;
    FakeLayoutShader shader;
    qmgl::scl::CLayoutListRenderer* renderer = nullptr;
    qmgl::scl::CLayoutDisplay* display = nullptr;
    qmgl::scl::CLayoutDrawList* list = nullptr;

    explicit RendererRig(uint8_t batching = 1, int32_t largest = 8, qmgl::scl::CLayoutJobQueue* jobs = nullptr)
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
        rig.device->ResetRenderState();
        renderer = qmgl::scl::CLayoutListRenderer::Create(&heap);
        EXPECT_NE(renderer, nullptr);
        renderer->AddReference();
        EXPECT_TRUE(renderer->Initialize(rig.device, &shader, nullptr, nullptr, 1280, 720, 1, 0));
        display = qmgl::scl::CLayoutDisplay::Create(&heap);
        qmgl::scl::S_DRAW_RING_SETUP setup = RendererRingSetup(batching, largest);
        setup.jobQueue = jobs;
        EXPECT_TRUE(display->SetupRing(rig.device, setup));
        list = display->AcquireForBuild();
        EXPECT_TRUE(list != nullptr && list->Open(-1));
    }
    ~RendererRig()
    {
        display->ReleaseBuild(false);
        qmgl::CSafeResource::Release(display);
        renderer->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    void Close() { list->Close(); }
    qmgl::CGraphicsDevice& Device() { return *rig.device; }
    // The commands recorded by `action`.
    std::vector<testsupport::DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = Device().GetWritePosition();
        action();
        const uint32_t* to = Device().GetWritePosition();
        return testsupport::DecodeDisplayList(from, to);
    }
    qmgl::scl::S_LAYOUT_RENDER_STATE Capture()
    {
        qmgl::scl::CDeviceRenderStateRecorder recorder(rig.device);
        qmgl::scl::S_LAYOUT_RENDER_STATE state;
        qmgl::scl::CaptureRenderState(&state, &recorder);
        return state;
    }
};

// A renderer with one open list on a device that another rig made (one
// device a process: the shader tests' device, for a real blur shader).
struct DeviceRendererRig {
    testsupport::RecordingAllocator heap;
    FakeLayoutShader shader;
    qmgl::CGraphicsDevice* device;
    qmgl::scl::CLayoutListRenderer* renderer = nullptr;
    qmgl::scl::CLayoutDisplay* display = nullptr;
    qmgl::scl::CLayoutDrawList* list = nullptr;

    explicit DeviceRendererRig(qmgl::CGraphicsDevice* onDevice) : device(onDevice)
    {
        renderer = qmgl::scl::CLayoutListRenderer::Create(&heap);
        EXPECT_NE(renderer, nullptr);
        renderer->AddReference();
        EXPECT_TRUE(renderer->Initialize(device, &shader, nullptr, nullptr, 1280, 720, 1, 0));
        display = qmgl::scl::CLayoutDisplay::Create(&heap);
        EXPECT_TRUE(display->SetupRing(device, RendererRingSetup(0)));
        list = display->AcquireForBuild();
        EXPECT_TRUE(list != nullptr && list->Open(-1));
    }
    ~DeviceRendererRig()
    {
        display->ReleaseBuild(false);
        qmgl::CSafeResource::Release(display);
        renderer->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    DeviceRendererRig(const DeviceRendererRig&) = delete;
    DeviceRendererRig& operator=(const DeviceRendererRig&) = delete;
    // The commands a draw of the closed list records.
    std::vector<testsupport::DecodedCommand> Draw()
    {
        list->Close();
        const uint32_t* from = device->GetWritePosition();
        EXPECT_TRUE(renderer->Draw(list, nullptr, 0));
        return testsupport::DecodeDisplayList(from, device->GetWritePosition());
    }
};

inline std::vector<uint32_t> Opcodes(const std::vector<testsupport::DecodedCommand>& commands)
{
    std::vector<uint32_t> out;
    for (const testsupport::DecodedCommand& command : commands)
        out.push_back(command.opcode);
    return out;
}

inline std::vector<testsupport::DecodedCommand> Only(const std::vector<testsupport::DecodedCommand>& commands,
                                                     uint32_t opcode)
{
    std::vector<testsupport::DecodedCommand> out;
    for (const testsupport::DecodedCommand& command : commands)
        if (command.opcode == opcode)
            out.push_back(command);
    return out;
}

}  // namespace scltest
