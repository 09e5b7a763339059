// The render side of the application on the graphics device: frames reach
// the headless window's surface, and window changes reconfigure the swap
// chain while the update thread is held off.
#include "app/application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

#include "app/program_entry.h"
#include "system/platform/window_state.h"
#include "graphics/display_resolution.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "host/gpu/display/present_surface.h"
#include "host/os/window.h"
#include "prg/app/launch_environment.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/shader.h"
#include "system/memory/arenas.h"

namespace {

using Graphics::DisplayResolution;

// Red in bits 0-7, opaque: what the scene's 2D pass clears every odd frame to.
constexpr uint32_t kSceneColour = 0xff0000ff;

struct Observed {
    // Update thread.
    int32_t updates = 0;
    int32_t framesToRun = 0;
    int32_t quitAtUpdate = 0;
    void (*onUpdate)(Observed& observed, int32_t update) = nullptr;
    // Set into every record the scene fills as its effect shader.
    qmgl::CShader* effectShader = nullptr;
    std::atomic<bool> inUpdate{false};
    // Render thread.
    std::atomic<int32_t> framesSeen{0};
    std::atomic<int32_t> wrongTexels{0};
    std::atomic<int32_t> presentsBehind{0};
    std::atomic<uint32_t> lastSurfaceWidth{0};
};

Observed* g_observed = nullptr;

// Odd frames clear the output to the scene colour in their 2D pass; once the
// record is presented, the window's surface must show that colour on odd
// frames and the frame clear's opaque black on even ones.
class SurfaceCheck final : public Graphics::DrawCallback {
public:
    explicit SurfaceCheck(int32_t frame) : m_frame(frame) {}
    void OnEndDraw2D(Graphics::Renderer* renderer, Graphics::RenderFrame*) override
    {
        if (m_frame % 2 == 1)
            renderer->GetDevice()->Clear(15, kSceneColour, 1.0f, 0);
    }
    void OnFrameDrawn(Graphics::Renderer* renderer, Graphics::RenderFrame*) override
    {
        Observed& o = *g_observed;
        host::gpu::PresentSurface* surface = host::os::GetWindowSurface(Game::GetMainWindow());
        if (surface == nullptr) {
            o.wrongTexels.fetch_add(1);
            return;
        }
        float texel[4] = {};
        const bool read = surface->ReadTexel(surface->Width() / 2, surface->Height() / 2, texel);
        const float red = m_frame % 2 == 1 ? 1.0f : 0.0f;
        if (!read || texel[0] != red || texel[1] != 0.0f || texel[3] != 1.0f)
            o.wrongTexels.fetch_add(1);
        if (surface->PresentCount() < renderer->GetDevice()->GetFrameCount())
            o.presentsBehind.fetch_add(1);
        o.lastSurfaceWidth.store(surface->Width());
        o.framesSeen.fetch_add(1);
        surface->Release();
    }

private:
    int32_t m_frame;
};

class CheckedScene final : public Game::SceneState {
public:
    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        Observed& o = *g_observed;
        o.inUpdate.store(true);
        const int32_t n = ++o.updates;
        if (o.onUpdate != nullptr)
            o.onUpdate(o, n);
        if (o.effectShader != nullptr)
            frame->shaders[Graphics::kEffectShader] = o.effectShader;
        void* memory = frame->GetAllocator().Allocate(sizeof(SurfaceCheck), nullptr);
        if (memory != nullptr)
            frame->AddDrawCallback(::new (memory) SurfaceCheck(n));
        if (o.quitAtUpdate == n)
            Game::RequestQuit(1);
        o.inUpdate.store(false);
        if (o.framesToRun == n)
            return Game::MakeEndTransition(System::get_game_allocator());
        return {};
    }
};

constexpr auto MakeCheckedScene = &testsupport::MakeSceneIn<CheckedScene>;

class ApplicationRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_launch.Enter();
        g_observed = &m_observed;
    }
    void TearDown() override
    {
        g_observed = nullptr;
        m_launch.Leave();
    }

    int Run()
    {
        Game::ApplicationOptions options;
        options.firstScene = MakeCheckedScene;
        options.pacePresent = false;
        Game::Application application(options);
        Game::EntryOptions entry;
        entry.application = &application;
        entry.quitOnSignals = false;
        // The test waits for app-done itself: the game's limit is a time a
        // busy machine can outlast.
        entry.appDoneWaitMilliseconds = 0;
        return Game::WinMain(entry);
    }

    Observed m_observed;
    testsupport::LaunchEnvironment m_launch;
};

TEST_F(ApplicationRenderTest, EveryFrameIsPresentedIntoTheWindowSurface)
{
    constexpr int32_t kFrames = 20;
    m_observed.framesToRun = kFrames;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_observed.framesSeen.load(), kFrames);
    EXPECT_EQ(m_observed.wrongTexels.load(), 0)
        << "the frame clear and the scene's pass reach the surface";
    EXPECT_EQ(m_observed.presentsBehind.load(), 0) << "every device present reaches the window";
    EXPECT_EQ(m_observed.lastSurfaceWidth.load(), 1280u);
    EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr) << "the device is shut down";
}

// Counts the notifications around each resize, and whether one came while
// an update pass was running.
class ResizeListener final : public Graphics::DisplayResolutionListener {
public:
    void OnResolutionChanging() override
    {
        if (pendingAfter)
            ++outOfOrder;
        pendingAfter = true;
        ++changing;
        if (g_observed->inUpdate.load())
            ++duringUpdate;
    }
    void OnResolutionChanged() override
    {
        if (!pendingAfter)
            ++outOfOrder;
        pendingAfter = false;
        ++changed;
        if (g_observed->inUpdate.load())
            ++duringUpdate;
    }
    // Render thread while the application runs; read after it has ended.
    int32_t changing = 0;
    int32_t changed = 0;
    int32_t outOfOrder = 0;
    int32_t duringUpdate = 0;
    bool pendingAfter = false;
};

ResizeListener* g_listener = nullptr;
int32_t g_lastRequestUpdate = 0;

// From update 2 on, every update asks for another resolution and mode, up to
// the last request, which is 1366x768 in a window.
void RequestChanges(Observed&, int32_t update)
{
    struct Request {
        int32_t index;
        int32_t mode;
    };
    static constexpr Request kRequests[] = {{0, 0}, {4, 1}, {1, 0}, {3, 2}, {2, 1}, {4, 0}};
    if (update == 1)
        g_listener = new ResizeListener();
    if (update < 2 || update > g_lastRequestUpdate)
        return;
    Request request = kRequests[update % (sizeof kRequests / sizeof kRequests[0])];
    if (update == g_lastRequestUpdate)
        request = {3, 0};
    DisplayResolution::SetResolutionIndex(request.index);
    DisplayResolution::SetDisplayMode(request.mode);
}

TEST_F(ApplicationRenderTest, WindowChangesApplyBetweenUpdatePassesWithoutDeadlock)
{
    struct Case {
        const char* name;
        int32_t lastRequest;
        int32_t framesToRun;  // 0: the game ends by a quit
        int32_t quitAt;
    };
    const Case cases[] = {
        {"changes settle before the end", 12, 18, 0},
        {"a change pending as the scene ends", 10, 10, 0},
        {"a change pending as the quit begins", 10, 0, 10},
    };
    for (const Case& c : cases) {
        m_observed.updates = 0;
        m_observed.framesSeen = 0;
        m_observed.framesToRun = c.framesToRun;
        m_observed.quitAtUpdate = c.quitAt;
        m_observed.onUpdate = &RequestChanges;
        g_lastRequestUpdate = c.lastRequest;
        testsupport::LaunchEnvironment::Reset();
        ASSERT_EQ(Run(), 0) << c.name;
        EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr) << c.name;

        ASSERT_NE(g_listener, nullptr) << c.name;
        EXPECT_GE(g_listener->changing, 1) << c.name;
        EXPECT_EQ(g_listener->changing, g_listener->changed) << c.name;
        EXPECT_EQ(g_listener->outOfOrder, 0) << c.name;
        EXPECT_EQ(g_listener->duringUpdate, 0) << c.name << ": the update thread is held off";
        if (c.framesToRun > c.lastRequest) {
            EXPECT_EQ(DisplayResolution::GetResolution().width, 1366) << c.name;
            EXPECT_EQ(m_observed.lastSurfaceWidth.load(), 1366u) << c.name;
        }
        // The registry went with the invalidate event: the listener is not
        // registered anywhere any more.
        EXPECT_EQ(DisplayResolution::GetInstance(), nullptr) << c.name;
        delete g_listener;
        g_listener = nullptr;
    }
}

// An effect shader that keeps the notifications it is sent, in order.
class NotedEffectShader final : public qmgl::CShader {
public:
    NotedEffectShader() { SetReferenceCount(1); }
    void Destroy() override {}
    void NotifyAccessories(int32_t kind, const void*, void*) override
    {
        const int32_t n = count.load();
        if (n < kKept)
            kinds[n] = kind;
        count.store(n + 1);
    }
    static constexpr int32_t kKept = 64;
    int32_t kinds[kKept] = {};
    std::atomic<int32_t> count{0};  // render thread; read after the run
};

TEST_F(ApplicationRenderTest, AWindowChangeTellsTheSharedRecordsEffectShaderOfTheNewSize)
{
    NotedEffectShader shader;
    m_observed.effectShader = &shader;
    m_observed.framesToRun = 14;
    m_observed.onUpdate = &RequestChanges;
    g_lastRequestUpdate = 8;
    ASSERT_EQ(Run(), 0);
    delete g_listener;
    g_listener = nullptr;
    const int32_t count = shader.count.load();
    ASSERT_GE(count, 2) << "the changes reached the shader";
    ASSERT_LE(count, NotedEffectShader::kKept);
    EXPECT_EQ(count % 2, 0);
    for (int32_t i = 0; i + 1 < count; i += 2) {
        EXPECT_EQ(shader.kinds[i], 1) << i << ": the size is changing";
        EXPECT_EQ(shader.kinds[i + 1], 3) << i + 1 << ": the size has changed";
    }
}

}  // namespace
