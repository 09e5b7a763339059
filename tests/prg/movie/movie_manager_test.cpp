#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "movie/movie_manager.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/texture/texture.h"
#include "qmx/file/file_scheduler.h"
#include "support/device/device_creation_rig.h"
#include "support/movie/scripted_movie_player.h"
#include "system/resource/movie_paste_target.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"

namespace {

using testsupport::MovieManagerRig;

// The real manager over scripted players (see the rig).
class MovieManagerTest : public ::testing::Test, protected MovieManagerRig {
protected:
    void SetUp() override { SetUpMovies(); }
    void TearDown() override { TearDownMovies(); }

    testsupport::ScriptedMoviePlayer* Player() { return MoviePlayer(); }
};

TEST_F(MovieManagerTest, AMovieRunsThroughItsStatesAndClosesItselfAtTheEnd)
{
    const int32_t play = m_manager->RequestPlay(testsupport::MovieById(0));
    const int32_t start = m_manager->RequestStart();
    EXPECT_GT(start, play);
    EXPECT_TRUE(m_manager->IsPreparing());
    EXPECT_TRUE(m_manager->IsRunning());  // from the moment of the start request
    EXPECT_TRUE(m_manager->IsFullScreenActive());

    Step();
    // The request takes effect in the render step of the record it rode in;
    // the update side sees it only when that record comes back.
    EXPECT_EQ(m_renderStates.back(), movie_state::kOpening);
    EXPECT_EQ(m_manager->GetPublishedState(), movie_state::kIdle);
    ASSERT_TRUE(StepUntilPublished(movie_state::kPlaying));
    EXPECT_TRUE(Saw(m_renderStates, movie_state::kOpened));
    EXPECT_TRUE(Saw(m_renderStates, movie_state::kReady));
    EXPECT_EQ(m_script.plays, 1);
    EXPECT_EQ(m_manager->GetPostedRecord().playFlag, 0);
    EXPECT_EQ(m_manager->GetPostedRecord().startFlag, 0);
    // Publication lags the render state by one to two steps.
    for (size_t i = 0; i + 2 < m_renderStates.size(); ++i) {
        const int32_t published = m_publishedStates[i + 2];
        EXPECT_TRUE(published == m_renderStates[i] || published == m_renderStates[i + 1])
            << "step " << i;
    }

    Player()->SetPosition(1234567);
    Step();
    Step();
    Step();
    EXPECT_EQ(m_manager->GetPlaybackTime(), 1234567);

    Player()->Finish();
    m_renderStates.clear();
    ASSERT_TRUE(StepUntilPublished(movie_state::kFinished));
    EXPECT_FALSE(m_manager->IsRunning());
    ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
    EXPECT_TRUE(Saw(m_renderStates, movie_state::kClosing));
    EXPECT_TRUE(m_manager->IsIdle());
    EXPECT_EQ(m_script.closes, 1);
    EXPECT_EQ(m_script.destroyed, 1);
    EXPECT_EQ(m_manager->GetPlayer(), nullptr);
    ASSERT_TRUE(StepUntilPublished(movie_state::kIdle));
    Step();
    Step();
    // The close was acknowledged: the posted record is empty again.
    EXPECT_EQ(m_manager->GetPostedRecord().id, -1);
    EXPECT_EQ(m_manager->GetPostedRecord().closeFlag, 0);
    EXPECT_FALSE(m_manager->IsPreparing());
}

TEST_F(MovieManagerTest, AStopBeforePlaybackGoesStraightToClosing)
{
    struct Case {
        const char* name;
        bool openSucceeds;
        int32_t stopAt;  // render state at which the stop is posted
        bool useClose;
    };
    const Case cases[] = {
        {"stop while opening", false, movie_state::kOpening, false},
        {"stop while ready", true, movie_state::kReady, false},
        {"close while ready", true, movie_state::kReady, true},
    };
    for (const Case& c : cases) {
        m_script.openSucceeds = c.openSucceeds;
        m_manager->RequestPlay(testsupport::MovieById(2));
        ASSERT_TRUE(StepUntilRender(c.stopAt)) << c.name;
        Step();
        Step();
        EXPECT_EQ(m_manager->GetRenderState(), c.stopAt) << c.name;
        m_renderStates.clear();
        if (c.useClose)
            m_manager->RequestClose();
        else
            m_manager->RequestStop();
        ASSERT_TRUE(StepUntilRender(movie_state::kIdle)) << c.name;
        EXPECT_TRUE(Saw(m_renderStates, movie_state::kClosing)) << c.name;
        EXPECT_FALSE(Saw(m_renderStates, movie_state::kFinished)) << c.name;
        EXPECT_FALSE(Saw(m_renderStates, movie_state::kPlaying)) << c.name;
        ASSERT_TRUE(StepUntilPublished(movie_state::kIdle)) << c.name;
        Step();
        Step();
    }
    // A failing open is tried again every frame until the stop.
    EXPECT_GE(m_script.opens, 2);
}

TEST_F(MovieManagerTest, AStopWhilePlayingKeepsTheLastFrameUntilTheAutomaticClose)
{
    PlayToRunning();
    m_renderStates.clear();
    m_manager->RequestStop();
    Step();
    EXPECT_EQ(m_renderStates.back(), movie_state::kFinished);
    ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
    EXPECT_TRUE(Saw(m_renderStates, movie_state::kClosing));
    EXPECT_EQ(m_script.stops + m_script.closes, 1 + 1);
    EXPECT_TRUE(m_manager->IsIdle());
}

TEST_F(MovieManagerTest, AStaleCallbackPublishesButClearsNoFlag)
{
    // The open keeps failing, so the state stays at opening, whose
    // acknowledgement would clear the play flag.
    m_script.openSucceeds = false;
    m_manager->RequestPlay(testsupport::MovieById(0));
    for (int32_t i = 0; i < 6; ++i) {
        Step();
        // A newer request after every step: no returning callback carries
        // the posted serial.
        m_manager->SetPasteTarget(nullptr);
    }
    EXPECT_EQ(m_manager->GetPublishedState(), movie_state::kOpening);
    EXPECT_EQ(m_manager->GetPostedRecord().playFlag, 1);
    Step();
    Step();
    Step();
    EXPECT_EQ(m_manager->GetPostedRecord().playFlag, 0);
}

TEST_F(MovieManagerTest, IdsAndNamesOpenTheirFiles)
{
    struct Case {
        const char* name;
        MovieDescriptor descriptor;
        std::u16string path;
    };
    MovieDescriptor byName;
    std::strcpy(byName.name, "EV9011");
    MovieDescriptor fullName;
    std::memcpy(fullName.name, "ABCDEFGHIJKLMNOP", 16);  // no terminator
    const Case cases[] = {
        {"id 99 falls back to row 1", testsupport::MovieById(99), u"RES:/movie/EV0103.wmv"},
        {"id 3", testsupport::MovieById(3), u"RES:/movie/EV0301.wmv"},
        {"id 4", testsupport::MovieById(4), u"RES:/movie/EV0301.wmv"},
        {"id 5", testsupport::MovieById(5), u"RES:/movie/EV0301.wmv"},
        {"last row", testsupport::MovieById(72), u"RES:/movie/titleback_03.wmv"},
        {"by name", byName, u"RES:/movie/EV9011.wmv"},
        {"16-byte name is cut to 15", fullName, u"RES:/movie/ABCDEFGHIJKLMNO.wmv"},
    };
    for (const Case& c : cases) {
        m_script.paths.clear();
        m_manager->RequestPlay(c.descriptor);
        ASSERT_TRUE(StepUntilRender(movie_state::kReady)) << c.name;
        ASSERT_EQ(m_script.paths.size(), 1u) << c.name;
        EXPECT_EQ(m_script.paths[0], c.path) << c.name;
        m_manager->RequestClose();
        ASSERT_TRUE(StepUntilRender(movie_state::kIdle)) << c.name;
        ASSERT_TRUE(StepUntilPublished(movie_state::kIdle)) << c.name;
        Step();
        Step();
    }
}

TEST_F(MovieManagerTest, PauseAndResumeTakeEffectWithinAFrame)
{
    PlayToRunning();
    m_manager->SetPause(true);
    Step();
    Step();
    EXPECT_EQ(m_script.pauses, 1);
    m_manager->SetPause(false);
    Step();
    Step();
    EXPECT_EQ(m_script.resumes, 1);
    EXPECT_EQ(m_manager->GetRenderState(), movie_state::kPlaying);

    // While paused a stop still takes effect.
    m_manager->SetPause(true);
    m_manager->RequestStop();
    ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
}

TEST_F(MovieManagerTest, APlayRequestDuringAMovieIsRecordedAndStillGetsASerial)
{
    PlayToRunning(0);
    const int32_t before = m_manager->GetPostedRecord().serial;
    const int32_t serial = m_manager->RequestPlay(testsupport::MovieById(7));
    EXPECT_GT(serial, before);
    EXPECT_EQ(m_manager->GetPostedRecord().id, 7);
    // The play latch of the running movie is still set: it plays on, and
    // the request is lost when its close is acknowledged.
    for (int32_t i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(m_manager->GetRenderState(), movie_state::kPlaying);
    Player()->Finish();
    ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
    ASSERT_TRUE(StepUntilPublished(movie_state::kIdle));
    for (int32_t i = 0; i < 6; ++i)
        Step();
    EXPECT_EQ(m_manager->GetRenderState(), movie_state::kIdle);
    EXPECT_EQ(m_manager->GetPostedRecord().id, -1);
    EXPECT_EQ(m_script.created, 1);
}

TEST_F(MovieManagerTest, APlayerThatFallsBackToClosedIsDiscardedAndOpenedAgain)
{
    m_manager->RequestPlay(testsupport::MovieById(0));
    ASSERT_TRUE(StepUntilRender(movie_state::kOpened, 10));
    Player()->Drop();
    ASSERT_TRUE(StepUntilRender(movie_state::kReady));
    EXPECT_EQ(m_script.created, 2);
    EXPECT_EQ(m_script.destroyed, 1);
    EXPECT_EQ(m_script.opens, 2);
}

TEST_F(MovieManagerTest, ThePrivateAllocatorIsWipedOnlyAfterThePlayerIsGone)
{
    PlayToRunning();
    ASSERT_NE(m_script.allocator, nullptr);
    EXPECT_EQ(m_script.allocator, m_manager->GetPrivateAllocator());
    m_manager->RequestClose();
    ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
    // When the player was destroyed it still stood in the allocator.
    EXPECT_GT(m_script.usedAtDestroy, 0);
    EXPECT_EQ(m_manager->GetPrivateAllocator()->GetUsedSize(), 0);
}

TEST_F(MovieManagerTest, ThePasteTargetReceivesTheMovieTextureWhilePlaying)
{
    MoviePasteTarget target;
    target.texture = reinterpret_cast<qmgl::CTexture*>(&target);
    m_manager->SetPasteTarget(&target);
    PlayToRunning();
    Step();
    // Without a device there is no movie texture to hand over: the slot is
    // still written with it.
    EXPECT_EQ(target.texture, m_manager->GetMovieTexture());
    EXPECT_FALSE(m_manager->IsFullScreenActive());
}

TEST_F(MovieManagerTest, WithADeviceTheMovieTextureFollowsTheScreenAndMovesToThePasteTarget)
{
    testsupport::DeviceCreationRig rig;
    {
        Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        m_renderer = &renderer;
        m_manager = MovieManager::Create(m_context->Get(), &renderer, nullptr);
        qmgl::CTexture* texture = m_manager->GetMovieTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Record().width, renderer.GetScreenTarget()->Record().width);
        EXPECT_EQ(texture->Record().height, renderer.GetScreenTarget()->Record().height);
        // Full screen first, with no frame yet: the draws run on black.
        PlayToRunning();
        Step();
        MoviePasteTarget target;
        m_manager->SetPasteTarget(&target);
        EXPECT_FALSE(m_manager->IsFullScreenActive());
        Step();
        Step();
        EXPECT_EQ(target.texture, texture);
        m_manager->SetPasteTarget(nullptr);
        EXPECT_TRUE(m_manager->IsFullScreenActive());
        Step();
        EXPECT_EQ(target.texture, nullptr) << "a slot let go keeps no movie texture";
        m_manager->SetPasteTarget(&target);
        Step();
        Step();
        ASSERT_EQ(target.texture, texture);
        m_manager->RequestClose();
        ASSERT_TRUE(StepUntilRender(movie_state::kIdle));
        EXPECT_EQ(target.texture, nullptr) << "a closed movie leaves nothing pasted";

        // Nor does a manager that goes while the movie plays.
        PlayToRunning();
        m_manager->SetPasteTarget(&target);
        Step();
        Step();
        ASSERT_EQ(target.texture, texture);
        // The manager goes before the device it drew with.
        MovieManager::Destroy();
        m_manager = nullptr;
        EXPECT_EQ(target.texture, nullptr);
        m_renderer = nullptr;
    }
}

// A heap owner of a paste slot: it is gone (its memory freed) the moment
// its last reference goes.
class PasteSlotOwner final : public qmgl::CSafeResource {
public:
    void Destroy() override
    {
        this->~PasteSlotOwner();
        ::operator delete(static_cast<void*>(this));
    }
    MoviePasteTarget slot;
};

// The update and render halves on two threads, as the application runs
// them: a record is handed to the render thread, and a record is reused
// only after the render thread has finished drawing it.
class MovieRenderThread {
public:
    explicit MovieRenderThread(MovieManagerRig* rig) : m_rig(rig), m_thread([this] { Run(); }) {}
    ~MovieRenderThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Update thread: waits until the record about to be reused is drawn,
    // fills it and hands it over.
    void Frame()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_drawn + 1 >= m_handed; });
        }
        Graphics::RenderFrame* frame = m_rig->UpdateHalf();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(frame);
            ++m_handed;
        }
        m_wake.notify_all();
    }
    void WaitAllDrawn()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_drawn == m_handed; });
    }

private:
    void Run()
    {
        for (;;) {
            Graphics::RenderFrame* frame = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                frame = m_queue.front();
                m_queue.erase(m_queue.begin());
            }
            m_rig->RenderHalf(frame);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_drawn;
            }
            m_wake.notify_all();
        }
    }

    MovieManagerRig* m_rig;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Graphics::RenderFrame*> m_queue;
    int64_t m_handed = 0;
    int64_t m_drawn = 0;
    bool m_quit = false;
    std::thread m_thread;
};

// The render thread writes the movie texture into the pasted slot while
// the update thread lets the slot's owner go: the manager's reference
// keeps it alive until a later record has been drawn (AddressSanitizer
// and ThreadSanitizer builds catch a slot freed or written too early).
TEST_F(MovieManagerTest, APasteSlotReleasedMidMovieOutlivesTheRenderThreadsWrites)
{
    PlayToRunning();
    for (int32_t round = 0; round < 20; ++round) {
        auto* owner = ::new (::operator new(sizeof(PasteSlotOwner))) PasteSlotOwner();
        owner->SetReferenceCount(1);
        MovieRenderThread render(this);
        m_manager->SetPasteTarget(&owner->slot, owner);
        render.Frame();
        render.Frame();
        // The event lets its object go while the record naming the slot may
        // be drawing.
        qmgl::CSafeResource::Release(owner);
        m_manager->SetPasteTarget(nullptr);
        for (int32_t i = 0; i < 4; ++i)
            render.Frame();
        render.WaitAllDrawn();
    }
    EXPECT_EQ(m_manager->GetRenderState(), movie_state::kPlaying);
}

// --- loader parking ---

class MovieLoaderParkingTest : public MovieManagerTest {
protected:
    void SetUp() override
    {
        MovieManagerTest::SetUp();
        ASSERT_TRUE(System::ResourceLoader::CreateLoaders(m_context->Get()));
        m_scheduler = System::ResourceLoader::Get(0)->GetScheduler();
        ASSERT_NE(m_scheduler, nullptr);
    }

    static void MarkRan(void* argument)
    {
        static_cast<std::promise<void>*>(argument)->set_value();
    }

    qmx::file::CAsyncScheduler* m_scheduler = nullptr;
};

TEST_F(MovieLoaderParkingTest, AReadQueuedDuringPlaybackRunsOnlyAfterTheStop)
{
    PlayToRunning();
    Step();
    EXPECT_TRUE(m_manager->IsLoaderBlocked());
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    ASSERT_TRUE(m_scheduler->PostCallback(&MarkRan, &ran, nullptr));
    for (int32_t i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    m_manager->RequestStop();
    ASSERT_TRUE(StepUntilPublished(movie_state::kIdle));
    Step();
    done.wait();  // the read runs once the loader is let go, however long that takes
}

TEST_F(MovieLoaderParkingTest, DestroyingTheManagerWhileParkedReleasesTheScheduler)
{
    PlayToRunning();
    Step();
    ASSERT_TRUE(m_manager->IsLoaderBlocked());
    std::future<void> teardown = std::async(std::launch::async, [] {
        // The render thread owns the plain arenas the manager frees into.
        System::ClaimUnguardedArenas();
        MovieManager::Destroy();
        System::ResourceLoader::DestroyLoaders();
    });
    teardown.wait();  // a teardown that hangs on the parked loader never comes back
}

}  // namespace
