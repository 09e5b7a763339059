// The movie manager driven for real with a scripted player: the player's
// status follows its calls at once (the test ends a movie with Finish and
// forces the closed status with Drop), and a rig runs the application's
// frame flow in miniature: two frame records; each step the update side
// resets the older record (its callback returns and publishes) and queues
// the requests into it, and the render side draws it. The two halves can
// also run on two threads (UpdateHalf on the test thread, RenderHalf on a
// render thread of the test's own).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "movie/movie_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/movie/movie_player.h"
#include "qmgl/movie/movie_stream.h"
#include "support/engine_context_scope.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace testsupport {

// What the scripted players saw; one per test.
struct MovieManagerScript {
    bool openSucceeds = true;
    int32_t opens = 0;
    int32_t plays = 0;
    int32_t pauses = 0;
    int32_t resumes = 0;
    int32_t stops = 0;
    int32_t closes = 0;
    int32_t created = 0;
    int32_t destroyed = 0;
    std::vector<std::u16string> paths;
    qmgl::IMemoryAllocator* allocator = nullptr;
    // The used size of the player's allocator when the player was destroyed.
    int64_t usedAtDestroy = -1;
};
// Set by the rig before any player exists and cleared after the last one.
inline MovieManagerScript* g_movieManagerScript = nullptr;

class ScriptedMoviePlayer final : public qmgl::CMoviePlayer {
public:
    explicit ScriptedMoviePlayer(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}

    void Destroy() override
    {
        if (g_movieManagerScript != nullptr) {
            ++g_movieManagerScript->destroyed;
            g_movieManagerScript->usedAtDestroy = m_allocator != nullptr ? m_allocator->GetUsedSize() : -1;
        }
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~ScriptedMoviePlayer();
        allocator->Free(this);
    }
    bool GetStatus(qmgl::MovieStatus& status) override
    {
        status.status = m_status;
        status.position = m_position;
        return true;
    }
    void WaitWhileBusy() override {}
    bool Open(qmgl::CMovieStream* stream, int32_t, int32_t) override
    {
        ++g_movieManagerScript->opens;
        if (stream != nullptr && stream->GetPath() != nullptr)
            g_movieManagerScript->paths.emplace_back(stream->GetPath());
        if (!g_movieManagerScript->openSucceeds)
            return false;
        m_status = qmgl::movie_status::kStopped;
        return true;
    }
    bool Close() override
    {
        ++g_movieManagerScript->closes;
        m_status = qmgl::movie_status::kClosed;
        return true;
    }
    bool Play(int64_t, int64_t) override
    {
        ++g_movieManagerScript->plays;
        m_status = qmgl::movie_status::kPlaying;
        return true;
    }
    bool Pause() override
    {
        ++g_movieManagerScript->pauses;
        m_status = qmgl::movie_status::kPaused;
        return true;
    }
    bool Resume() override
    {
        ++g_movieManagerScript->resumes;
        m_status = qmgl::movie_status::kPlaying;
        return true;
    }
    bool Stop() override
    {
        ++g_movieManagerScript->stops;
        m_status = qmgl::movie_status::kStopped;
        return true;
    }
    void SetVolume(float) override {}
    qmgl::CTexture* GetFrameTexture() override { return nullptr; }
    qmgl::MoviePlayerHandle GetHandle() override { return {this, 1}; }
    qmgl::CGraphicsDevice* GetGraphicsDevice() override { return nullptr; }
    qmsl::CQmslEngine* GetSoundOutput() override { return nullptr; }

    void Finish() { m_status = qmgl::movie_status::kStopped; }
    void Drop() { m_status = qmgl::movie_status::kClosed; }
    void SetPosition(int64_t microseconds) { m_position = microseconds; }

private:
    qmgl::IMemoryAllocator* m_allocator;
    // Set by the test thread, read by the render thread.
    std::atomic<int32_t> m_status{qmgl::movie_status::kClosed};
    std::atomic<int64_t> m_position{0};
};

inline qmgl::CMoviePlayer* MakeScriptedMoviePlayer(qmgl::CGraphicsDevice*, qmsl::CQmslEngine*,
                                                   const qmgl::MoviePlayerDesc* desc,
                                                   qmgl::IMemoryAllocator* allocator)
{
    if (desc == nullptr || desc->kind != qmgl::kMoviePlayerMediaFoundation || allocator == nullptr)
        return nullptr;
    g_movieManagerScript->allocator = allocator;
    void* memory = allocator->Allocate(sizeof(ScriptedMoviePlayer), nullptr);
    if (memory == nullptr)
        return nullptr;
    ++g_movieManagerScript->created;
    auto* player = ::new (memory) ScriptedMoviePlayer(allocator);
    player->SetReferenceCount(1);
    return player;
}

inline MovieDescriptor MovieById(int32_t id)
{
    MovieDescriptor d;
    d.id = id;
    return d;
}

// The arenas, the setup queue, the manager with scripted players and the
// two frame records. Call SetUpMovies from the fixture's SetUp and
// TearDownMovies from its TearDown (after anything that posts to it).
class MovieManagerRig {
public:
    void SetUpMovies()
    {
        m_context = std::make_unique<EngineContextScope>();
        ASSERT_TRUE(System::InitializeArenas(m_context->Get()));
        System::ResourceSetupQueue* queue = System::ResourceSetupQueue::Create(m_context->Get());
        ASSERT_NE(queue, nullptr);
        AttachMovies(m_context->Get(), queue);
    }
    void TearDownMovies()
    {
        System::ResourceSetupQueue* queue = m_movieQueue;
        DetachMovies();
        System::ResourceLoader::DestroyLoaders();
        if (queue != nullptr)
            queue->Flush();
        System::DestroyArenas();
        m_context.reset();
    }
    // The manager and the records alone, for a fixture that has its own
    // arenas and setup queue.
    void AttachMovies(qmgl::CEngineContext* context, System::ResourceSetupQueue* queue)
    {
        g_movieManagerScript = &m_script;
        m_movieQueue = queue;
        MovieManager::SetPlayerFactory(&MakeScriptedMoviePlayer);
        m_frames[0] = std::make_unique<Graphics::RenderFrame>();
        m_frames[1] = std::make_unique<Graphics::RenderFrame>();
        m_manager = MovieManager::Create(context, nullptr, nullptr);
        ASSERT_NE(m_manager, nullptr);
    }
    void DetachMovies()
    {
        MovieManager::Destroy();
        m_manager = nullptr;
        m_frames[0].reset();
        m_frames[1].reset();
        MovieManager::SetPlayerFactory(nullptr);
        m_movieQueue = nullptr;
        g_movieManagerScript = nullptr;
    }

    // The update side of a step: the older record returns and takes the
    // frame's requests. Answers the record for RenderHalf.
    Graphics::RenderFrame* UpdateHalf()
    {
        Graphics::RenderFrame& frame = *m_frames[m_next];
        m_next ^= 1;
        frame.Reset();
        m_manager->UpdateRequests(&frame);
        return &frame;
    }
    // The render side of a step over the record UpdateHalf filled.
    void RenderHalf(Graphics::RenderFrame* frame)
    {
        frame->BeginFrame(nullptr);
        m_movieQueue->ProcessGraphics(nullptr);
        m_manager->RenderUpdate(m_renderer);
        m_manager->DrawMovie3D(m_renderer, frame);
        m_manager->DrawMovie2D(m_renderer, frame);
        frame->MarkReady(nullptr);
    }
    void Step()
    {
        RenderHalf(UpdateHalf());
        m_renderStates.push_back(m_manager->GetRenderState());
        m_publishedStates.push_back(m_manager->GetPublishedState());
    }

    // Steps until the published state is `state`; false after `limit` steps.
    bool StepUntilPublished(int32_t state, int32_t limit = 40)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (m_manager->GetPublishedState() == state)
                return true;
            Step();
        }
        return m_manager->GetPublishedState() == state;
    }
    bool StepUntilRender(int32_t state, int32_t limit = 40)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (m_manager->GetRenderState() == state)
                return true;
            Step();
        }
        return m_manager->GetRenderState() == state;
    }

    ScriptedMoviePlayer* MoviePlayer() { return static_cast<ScriptedMoviePlayer*>(m_manager->GetPlayer()); }

    static bool Saw(const std::vector<int32_t>& states, int32_t state)
    {
        for (int32_t s : states)
            if (s == state)
                return true;
        return false;
    }

    // Plays movie `id` until it is published as playing.
    void PlayToRunning(int32_t id = 0)
    {
        m_manager->RequestPlay(MovieById(id));
        m_manager->RequestStart();
        ASSERT_TRUE(StepUntilPublished(movie_state::kPlaying));
    }

    MovieManagerScript m_script;
    // Made by SetUpMovies only.
    std::unique_ptr<EngineContextScope> m_context;
    System::ResourceSetupQueue* m_movieQueue = nullptr;
    std::unique_ptr<Graphics::RenderFrame> m_frames[2];
    int32_t m_next = 0;
    MovieManager* m_manager = nullptr;
    Graphics::Renderer* m_renderer = nullptr;
    std::vector<int32_t> m_renderStates;
    std::vector<int32_t> m_publishedStates;
};

}  // namespace testsupport
