// What the game benchmarks that draw frames share: an engine context over a
// block of their own, the game's arenas, the stand-in display system, a
// headless 1280 x 720 window, a renderer that does not wait for vertical
// sync and a frame record, made in that order and torn down in reverse.
// Header-only; for the game benchmark program.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace benchsupport {

inline intptr_t BenchRendererWindowProcedure(host::os::WindowHandle window, uint32_t message, uintptr_t wParam,
                                             intptr_t lParam)
{
    return host::os::DefaultWindowProcedure(window, message, wParam, lParam);
}

struct BenchRenderer {
    static constexpr uint64_t kBlockSize = 8 << 20;
    void* block = nullptr;
    qmgl::CEngineContext* engine = nullptr;
    host::os::WindowHandle window = nullptr;
    std::unique_ptr<Graphics::Renderer> renderer;
    std::unique_ptr<Graphics::RenderFrame> frame;

    explicit BenchRenderer(const char* title)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        block = std::malloc(kBlockSize);
        engine = qmgl::CEngineContext::Create(block, kBlockSize, &params);
        System::InitializeArenas(engine, System::ArenaSizing{});
        host::gpu::SetSystemSetup(host::gpu::DefaultSystemSetup());
        host::os::WindowDesc desc;
        desc.procedure = &BenchRendererWindowProcedure;
        desc.title = title;
        desc.defaultPosition = false;
        desc.rect = {0, 0, 1280, 720};
        window = host::os::CreateNativeWindow(desc);
        renderer = std::make_unique<Graphics::Renderer>(nullptr, window);
        renderer->SetPresentInterval(0);
        frame = std::make_unique<Graphics::RenderFrame>();
    }
    ~BenchRenderer()
    {
        frame.reset();
        renderer.reset();
        host::os::DestroyNativeWindow(window);
        host::gpu::ResetSystemSetup();
        System::DestroyArenas();
        qmgl::CSafeResource::Release(engine);
        std::free(block);
    }
    BenchRenderer(const BenchRenderer&) = delete;
    BenchRenderer& operator=(const BenchRenderer&) = delete;
};

}  // namespace benchsupport
