// The render thread's side of the application: the update thread's start
// and end, the render loop pass, the draw of one frame record and the
// window-change target.
#include "app/application.h"

#include "system/platform/window_state.h"
#include "app/run_control/frame_stats.h"
#include "game/photograph/photograph_manager.h"
#include "graphics/display_resolution.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "host/os/thread_cpu_time.h"
#include "movie/movie_manager.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "app/run_control/room_draw_record.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader.h"
#include "qmx/system/event.h"
#include "system/resource/resource_setup_queue.h"

namespace Game {
namespace {

// "UpdateThread": 64 KiB of stack (raised by the thread layer), normal priority.
constexpr uint32_t kUpdateThreadStack = 0x10000;
constexpr int32_t kUpdateThreadPriority = 3;

void ProcessGraphicsSetups(Graphics::Renderer* renderer)
{
    if (System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance())
        queue->ProcessGraphics(renderer);
}

}  // namespace

void Application::StartUpdateThread()
{
    // Without its locks, events or records the hand-off cannot run.
    if (m_context == nullptr || m_stop == nullptr || m_frameLock == nullptr ||
        m_updateLock == nullptr || m_frameProduced == nullptr || m_frameDone == nullptr ||
        m_updateFrame == nullptr || m_sharedFrame == nullptr || m_renderFrame == nullptr)
        return;
    m_running.store(true, std::memory_order_release);
    m_updateThread = m_context->CreateThread(&UpdateThreadEntry, this, kUpdateThreadStack,
                                             kUpdateThreadPriority, 0, "UpdateThread");
    if (m_updateThread == nullptr) {
        m_running.store(false, std::memory_order_release);
        return;
    }
    m_updateThread->Start();
}

void Application::JoinUpdateThread()
{
    if (m_updateThread != nullptr)
        qmgl::CThreadObject::Join(m_updateThread);
}

void Application::RenderLoopPass()
{
    EndRenderLoopPass(BeginRenderLoopPass());
}

bool Application::IsSceneTornDown() const
{
    return GetQuitFlag() != 0 && GetQuitState() == kQuitSceneTornDown;
}

bool Application::BeginRenderLoopPass()
{
    ApplyWindowChanges(*this);
    // The passes of a quit (the movie winding down, the scene torn down)
    // are not held to the display rate: pacing them would only make the
    // exit wait one refresh per pass.
    if (GetQuitFlag() != 0 && m_renderer != nullptr)
        m_renderer->SetPresentInterval(0);
    return IsSceneTornDown();
}

void Application::EndRenderLoopPass(bool sceneTornDown)
{
    if (sceneTornDown)
        DrainPass();
    else
        Draw();
    m_frameDone->Set();
    m_resizing.store(false, std::memory_order_release);
}

void Application::DrainPass()
{
    // Nothing is drawn once the scene is gone; the update thread still
    // waits for its frame to be drawn.
    SignalFrameDrawn();
    ProcessGraphicsSetups(m_renderer);
}

void Application::SignalFrameDrawn()
{
    {
        std::lock_guard<std::mutex> lock(m_drawnMutex);
        m_frameDrawn = true;
    }
    m_drawnCondition.notify_all();
}

void Application::Draw()
{
    m_frameProduced->Wait(0);
    // The update thread sets frame-produced once more after its loop has
    // ended, so that a draw waiting here wakes; there is no record to draw.
    if (!m_running.load(std::memory_order_acquire))
        return;
    // The scene may have been torn down while this pass waited: the record
    // handed over then is not drawn, as on the passes that follow.
    if (IsSceneTornDown()) {
        DrainPass();
        return;
    }
    m_frameLock->Enter();
    Graphics::RenderFrame* frame = m_sharedFrame;
    m_sharedFrame = m_renderFrame;
    m_renderFrame = frame;
    qmgl::IMemoryAllocator* owner = m_sharedFrameOwner;
    m_sharedFrameOwner = m_renderFrameOwner;
    m_renderFrameOwner = owner;
    m_frameLock->Leave();

    Graphics::Renderer* renderer = m_renderer;
    qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    // The stats count the device's work by pass, which the markers name.
    if (m_options.frameStats != nullptr && device != nullptr && !device->AreMarkersEnabled())
        device->EnableMarkers(true);
    m_renderStart = qmgl::GetTimerTicks();
    const int64_t work = host::os::GetThreadCpuNanoseconds();
    frame->BeginFrame(renderer);
    MovieRenderStep(renderer);
    if (renderer != nullptr) {
        renderer->SetViewport();
        renderer->RestoreOutputTargets();
        if (renderer->ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f,
                                  0)) {
            DrawMovie3D(renderer, frame);
            frame->Draw3D(renderer);
            DrawMovie2D(renderer, frame);
            frame->Draw2D(renderer);
            renderer->EndFrame();
        }
    }
    const int64_t now = qmgl::GetTimerTicks();
    const int64_t rate = qmgl::GetTimerTickRate();
    if (rate > 0 && m_updateRate > 0) {
        const double seconds = static_cast<double>(now - m_renderStart) / static_cast<double>(rate);
        m_renderLoad.store(static_cast<float>(seconds * m_updateRate), std::memory_order_relaxed);
    }
    m_renderStart = now;
    if (m_options.frameStats != nullptr)
        m_options.frameStats->RenderTimes().Add(host::os::GetThreadCpuNanoseconds() - work);
    if (m_options.roomDraws != nullptr && renderer != nullptr)
        m_options.roomDraws->Add(frame->figuresTag, frame->drawnModels);
    if (renderer != nullptr)
        renderer->PresentWithSound();
    // Present executed the frame's command lists: its work is all counted.
    if (m_options.frameStats != nullptr && device != nullptr) {
        FrameWorkRecord& work = m_options.frameStats->Work();
        if (device->ReadWorkCounters(&work.Scratch())) {
            work.Add(work.Scratch());
            if (m_options.roomDraws != nullptr)
                m_options.roomDraws->AddPassDraws(frame->figuresTag, work);
        }
    }
    // From here the update thread may start its next pass.
    SignalFrameDrawn();
    m_draws.fetch_add(1, std::memory_order_relaxed);

    frame->MarkReady(renderer);
    ProcessGraphicsSetups(renderer);
    if (Photograph::PhotographManager* photographs = Photograph::PhotographManager::GetInstance())
        photographs->Update(renderer);
}

// ---- the window-change target ----

int32_t Application::GetDisplayMode()
{
    return Graphics::DisplayResolution::GetDisplayMode();
}

bool Application::TakeModeChange()
{
    return Graphics::DisplayResolution::TakeModeChange();
}

bool Application::TakeResolutionChange()
{
    return Graphics::DisplayResolution::TakeResolutionChange();
}

DisplaySize Application::GetIndexSize()
{
    const Graphics::ResolutionSize size = Graphics::DisplayResolution::GetIndexSize();
    return {size.width, size.height};
}

void Application::SetResizing()
{
    m_resizing.store(true, std::memory_order_release);
}

void Application::EnterUpdateLock()
{
    m_updateLock->Enter();
}

void Application::LeaveUpdateLock()
{
    m_updateLock->Leave();
}

// Without a renderer (its allocation failed) there is no device: nothing to
// wait for, find, reconfigure or resize.
void Application::WaitForGpu()
{
    if (m_renderer != nullptr)
        m_renderer->WaitForGpu();
}

void Application::FindOutput()
{
    if (m_renderer != nullptr)
        m_renderer->FindOutput();
}

host::gpu::Format Application::GetSwapChainFormat()
{
    return m_renderer != nullptr ? m_renderer->GetSwapChainFormat()
                                 : host::gpu::Format::B8G8R8A8UnormSrgb;
}

bool Application::ReconfigureSwapChain()
{
    if (m_renderer == nullptr)
        return false;
    const WindowDisplaySettings& settings = m_displaySettings;
    return m_renderer->ReconfigureSwapChain(settings.backBuffer.width, settings.backBuffer.height,
                                            settings.fullScreen.width, settings.fullScreen.height,
                                            settings.windowed ? nullptr : &settings.exclusiveMode);
}

void Application::SetFullViewport()
{
    if (m_renderer != nullptr)
        m_renderer->SetViewport();
}

bool Application::HasSwapChain()
{
    return m_renderer != nullptr && m_renderer->HasSwapChain();
}

void Application::ResizeSwapChainTarget(const host::gpu::DisplayMode& mode)
{
    if (m_renderer != nullptr)
        m_renderer->ResizeSwapChainTarget(mode);
}

// The shared frame record's effect shader hears of the new size (the update
// thread is held off; the frame lock keeps the record from being swapped
// while its shader is told). A record without one tells nobody.
void Application::NotifyEffectShader(int32_t notification)
{
    if (m_frameLock == nullptr)
        return;
    m_frameLock->Enter();
    qmgl::CShader* shader = m_sharedFrame != nullptr ? m_sharedFrame->shaders[Graphics::kEffectShader] : nullptr;
    if (shader != nullptr)
        shader->NotifyAccessories(notification, nullptr, nullptr);
    m_frameLock->Leave();
}

void Application::NotifyListenersBefore()
{
    if (Graphics::DisplayResolution* registry = Graphics::DisplayResolution::GetInstance())
        registry->NotifyResolutionChanging();
}

void Application::ResizeRendererTargets()
{
    if (m_renderer != nullptr)
        m_renderer->Resize();
}

void Application::NotifyListenersAfter()
{
    if (Graphics::DisplayResolution* registry = Graphics::DisplayResolution::GetInstance())
        registry->NotifyResolutionChanged();
}

}  // namespace Game
