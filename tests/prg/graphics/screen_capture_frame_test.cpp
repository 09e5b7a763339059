// Screen capture through a whole frame on a real (stand-in) device: the
// callback queued on the frame copies its source at the right point, and the
// file written after present is read back from the folder. The stand-in runs
// no shader code, so the device's 2D copy program gets a CPU implementation
// here that copies the texture of pixel slot 0 into colour target 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/screen_capture.h"
#include "host/gpu/context/bound_state.h"
#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/format.h"
#include "qmgl/core/logger.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/file/mounted_context_scope.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

// The device's 2D copy program: texel by texel over the smaller size.
void CopyTextureProgram(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void* user)
{
    ++*static_cast<int*>(user);
    const host::gpu::ShaderResourceView* source = state.Stage(host::gpu::ShaderStage::Pixel).resources[0].Get();
    const host::gpu::RenderTargetView* target = state.renderTargets[0].Get();
    if (source == nullptr || target == nullptr || arguments.kind == host::gpu::WorkKind::Dispatch)
        return;
    const host::gpu::Resource& from = *source->ResourcePointer();
    host::gpu::Resource& to = *target->ResourcePointer();
    const host::gpu::SubresourceLayout& in = *from.GetLayout(0);
    const host::gpu::SubresourceLayout& out = *to.GetLayout(0);
    const uint32_t rowBytes = std::min(in.width, out.width) * 4;
    for (uint32_t y = 0; y < std::min(in.height, out.height); ++y)
        std::memcpy(to.GetSubresourceData(0) + uint64_t{y} * out.rowPitch,
                    from.GetSubresourceData(0) + uint64_t{y} * in.rowPitch, rowBytes);
}

// Clears the frame's scene target to its colour when the 3D frame ends.
class Painter final : public Graphics::DrawCallback {
public:
    explicit Painter(uint32_t colour) : m_colour(colour) {}
    void OnEndDraw3D(Renderer* renderer, RenderFrame* frame) override
    {
        if (renderer->PushTarget(frame->sceneTarget, false, 1, m_colour))
            renderer->PopTarget();
    }

private:
    uint32_t m_colour;
};

// Clear colour words: red in bits 0-7, alpha in 24-31.
constexpr uint32_t kRedWord = 0xFF0000FFu;
constexpr uint32_t kBlueWord = 0xFFFF0000u;

struct CaptureRig {
    testsupport::MountedContextScope files{"OUT:"};
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;
    int copies = 0;
    uint64_t copyHash = 0;

    CaptureRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        const qmgl::S_SHADER_BYTECODE copy = qmgl::Get2DPixelShaderBytecode(3);
        copyHash = host::gpu::HashShaderBytecode(copy.bytes, copy.size);
        if (renderer.GetDevice() != nullptr)
            renderer.GetDevice()->GetHostDevice()->RegisterCpuProgram(copyHash, &CopyTextureProgram, &copies);
        frame.Reset();
    }
    ~CaptureRig()
    {
        frame.Reset();
        if (renderer.GetDevice() != nullptr)
            renderer.GetDevice()->GetHostDevice()->RegisterCpuProgram(copyHash, nullptr, nullptr);
    }
    bool AddPainter(uint32_t colour)
    {
        void* memory = frame.GetAllocator().Allocate(sizeof(Painter), nullptr);
        if (memory == nullptr)
            return false;
        frame.AddDrawCallback(::new (memory) Painter(colour));
        return true;
    }
    void DrawFrame()
    {
        frame.BeginFrame(&renderer);
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        frame.Draw3D(&renderer);
        frame.Draw2D(&renderer);
        renderer.EndFrame();
        // Present runs the frame's recorded work on the device.
        renderer.PresentWithSound();
        frame.MarkReady(&renderer);
    }
    // The one capture file of a folder ("" when there is none or several).
    std::string CaptureName(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files.Folder().At(folder)))
            if (entry.path().extension() == ".bmp")
                names.push_back(entry.path().filename().string());
        return names.size() == 1 ? names[0] : std::string();
    }
};

uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(ScreenCaptureFrame, EachSourceIsCopiedAtItsPointAndTheFileIsWrittenAfterPresent)
{
    CaptureRig rig;
    ASSERT_TRUE(rig.files.IsMounted());
    qmgl::CTexture* ldr = rig.renderer.GetLdrSceneTarget();
    ASSERT_NE(ldr, nullptr);
    const int32_t width = ldr->Record().width;
    const int32_t height = ldr->Record().height;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // The scene target turns red just before the capture's end of the 3D
    // frame and blue just after it: source 0 sees red, source 1 blue.
    struct Case {
        int32_t source;
        std::vector<uint8_t> pixel;  // blue, green, red, alpha
    } cases[] = {
        {Graphics::kCaptureScene3D, {0x00, 0x00, 0xFF, 0xFF}},
        {Graphics::kCaptureScene2D, {0xFF, 0x00, 0x00, 0xFF}},
        {Graphics::kCaptureSecondScreen, {0, 0, 0, 0}},  // there is no second screen: the cleared target
        {3, {0, 0, 0, 0}},                               // copies nothing, still written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string folder = "s" + std::to_string(c.source);
        rig.files.Folder().Write(folder + "/keep", std::string_view("x"));
        rig.frame.Reset();
        ASSERT_TRUE(rig.AddPainter(kRedWord));
        ASSERT_TRUE(rig.frame.QueueScreenCapture(("OUT:" + folder).c_str(), c.source));
        ASSERT_TRUE(rig.AddPainter(kBlueWord));
        EXPECT_FALSE(rig.frame.IsReady());
        rig.DrawFrame();
        EXPECT_TRUE(rig.frame.IsReady());

        const std::string name = rig.CaptureName(folder);
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(screen_capture\(\d{4}(-\d{2}){5}\)\.bmp)"))) << name;
        const std::vector<uint8_t> file = rig.files.Folder().Read(folder + "/" + name);
        ASSERT_EQ(file.size(), 54u + static_cast<size_t>(width) * height * 4);
        EXPECT_EQ(Word(file, 18), static_cast<uint32_t>(width));
        EXPECT_EQ(Word(file, 22), static_cast<uint32_t>(-height));
        // Every pixel of the first and the last row.
        for (size_t row : {size_t{0}, static_cast<size_t>(height - 1)})
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &file[54 + (row * width + x) * 4];
                ASSERT_EQ(std::vector<uint8_t>(p, p + 4), c.pixel) << "row " << row << " pixel " << x;
            }
    }
    EXPECT_EQ(rig.copies, 2) << "sources 0 and 1 copy once each";
}

// Keeps every message logged while it is installed.
class LogRecorder final : public qmgl::ILogSink {
public:
    LogRecorder() { qmgl::SetLogSink(this); }
    ~LogRecorder() override { qmgl::SetLogSink(nullptr); }
    void Write(int32_t level, int32_t, const char*, int32_t, const char*, const char* message) override
    {
        messages.push_back(std::to_string(level) + ":" + message);
    }
    std::vector<std::string> messages;
};

TEST(ScreenCaptureFrame, ACaptureThatCannotBeWrittenIsReported)
{
    CaptureRig rig;
    LogRecorder log;
    rig.frame.Reset();
    ASSERT_TRUE(rig.frame.QueueScreenCapture("NONE:", Graphics::kCaptureScene2D));
    rig.DrawFrame();
    std::vector<std::string> reports;
    for (const std::string& m : log.messages)
        if (m.find("screen capture") != std::string::npos)
            reports.push_back(m);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("NONE:/screen_capture("), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].rfind(std::to_string(qmgl::kLogLevelWar1R) + ":", 0), 0u) << reports[0];
}

}  // namespace
