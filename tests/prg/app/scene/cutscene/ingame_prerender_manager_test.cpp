#include "app/scene/cutscene/ingame_prerender_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/cutscene/prerender_movie_table.h"
#include "app/scene/cutscene/prerender_services.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "graphics/frame/render_frame.h"
#include "host/media/source_reader.h"
#include "movie/movie_manager.h"
#include "support/loadset/test_load_set.h"

namespace {

using Game::IngamePrerenderManager;
using Game::PrerenderMovieInfo;
using testsupport::g_readyIndices;

// A started movie marks the collection's movie record that plays it watched
// in the process-wide item state, which later tests read (a watched ghost
// group requests no movie): the fixtures put every record back.
class MovieRecordsScope {
public:
    MovieRecordsScope()
    {
        for (int32_t i = 0; i < Item::ItemState::kMovieCount; ++i)
            m_saved[i] = Item::MovieTable()[i];
    }
    ~MovieRecordsScope()
    {
        for (int32_t i = 0; i < Item::ItemState::kMovieCount; ++i)
            Item::MovieTable()[i] = m_saved[i];
    }
    MovieRecordsScope(const MovieRecordsScope&) = delete;
    MovieRecordsScope& operator=(const MovieRecordsScope&) = delete;

private:
    Item::MovieRecord m_saved[Item::ItemState::kMovieCount];
};

// A movie manager whose state the test sets, and a log of the sound,
// fade and record calls.
class ScriptedServices final : public Game::PrerenderServices {
public:
    void RequestPlay(int32_t movieNumber) override { log.push_back("play movie " + std::to_string(movieNumber)); }
    void RequestStart() override { log.push_back("start movie"); }
    void RequestStop() override { log.push_back("stop movie"); }
    bool IsMoviePlaying() override { return playing; }
    bool IsMoviePreparing() override { return preparing; }
    bool IsMovieStopped() override { return stopped; }
    int64_t GetMovieElapsedMicroseconds() override { return elapsed; }
    void StopBgm(int32_t fade) override { log.push_back("stop bgm " + std::to_string(fade)); }
    void PlayBgm(int32_t bgm, float gain, int32_t offset) override
    {
        log.push_back("play bgm " + std::to_string(bgm) + " gain " + std::to_string(gain) + " at " +
                      std::to_string(offset));
    }
    bool IsBgmActiveOrBusy() override { return bgmBusy; }
    void ReleaseMovie(int32_t id) override { log.push_back("release movie " + std::to_string(id)); }
    void SetCollectionFlag(int32_t id) override { log.push_back("collection " + std::to_string(id)); }
    int32_t GetCharacterCostume(int32_t) override { return costume; }

    bool Logged(const std::string& what) const
    {
        for (const std::string& line : log)
            if (line == what)
                return true;
        return false;
    }

    std::vector<std::string> log;
    bool playing = false;
    bool preparing = true;
    bool stopped = true;
    bool bgmBusy = false;
    int64_t elapsed = 0;
    int32_t costume = 0;
};

// Movies 5 and 9 (their load sets become ready), 111 (the early-stop row),
// 131 (a costume movie), 62 (the first tracked movie of the extras) and 94;
// 5 has BGM 1500 from frame 45.
const PrerenderMovieInfo kRows[] = {
    {0, 0, 1201, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {1, 3, 1202, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {5, 4, 1500, 0, 0, 0, 45.0f, 0.0f, 0.0f},
    {9, 6, -1, 2, 2, 1, 0.0f, 0.0f, 0.0f},
    {111, 21, 1206, 0, 1, 0, 0.0f, 1403.0f, 0.0f},
    {131, 18, 1276, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {62, 7, -1, 0, 0, 0, 0.0f, 0.0f, 0.0f},
};

class PrerenderTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        m_factories[9] = &testsupport::MakeTestLoadSet<9>;
        m_factories[111] = &testsupport::MakeTestLoadSet<111>;
        m_factories[131] = &testsupport::MakeTestLoadSet<131>;
        for (int32_t id : {5, 9, 111, 131})
            g_readyIndices.insert(id);
        Game::SetPrerenderMovieTable(kRows, static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0])));
        m_movies = IngamePrerenderManager::GetInstance();
        m_movies->SetServices(&m_services);
    }
    void TearDown() override
    {
        m_movies->Stop();
        System::SingletonPtr<IngamePrerenderManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Game::SetPrerenderMovieTable(nullptr, 0);
        LoadSetFixture::TearDown();
    }
    void StepOnce(bool paused = false)
    {
        m_movies->Update(1.0f / 30.0f, paused);
        RenderPasses(4);
        m_manager->Update();
    }
    bool RunUntil(int32_t state, int limit = 32)
    {
        for (int i = 0; i < limit; ++i) {
            if (m_movies->GetState() == state)
                return true;
            StepOnce();
        }
        return m_movies->GetState() == state;
    }
    // The movie manager plays, then finishes.
    void MoviePlays()
    {
        m_services.preparing = false;
        m_services.playing = true;
        m_services.stopped = false;
    }
    void MovieEnds()
    {
        m_services.playing = false;
        m_services.stopped = true;
    }

    MovieRecordsScope m_records;
    ScriptedServices m_services;
    IngamePrerenderManager* m_movies = nullptr;
};

TEST_F(PrerenderTest, AnInterruptedPreparationIsServedAfterTheNewMovie)
{
    m_movies->PushRequest(5);
    StepOnce();
    ASSERT_EQ(m_movies->GetState(), IngamePrerenderManager::kPreparing);
    EXPECT_TRUE(m_services.Logged("play movie 4"));

    m_movies->PushRequest(9);
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kRelease) << "5 is abandoned";
    EXPECT_EQ(m_movies->GetPending(), (std::vector<int32_t>{5, 9}));
    StepOnce();
    EXPECT_EQ(m_movies->GetCurrentId(), 9);
    MoviePlays();
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPrepared));
    StepOnce();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPrepared) << "waits until requested";
    EXPECT_TRUE(m_movies->IsPreparedFor(9));
    EXPECT_FALSE(m_movies->IsActive());

    m_movies->Request(9, false);
    EXPECT_TRUE(m_movies->IsActive());
    StepOnce();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPlaying);
    EXPECT_TRUE(m_services.Logged("start movie"));
    MovieEnds();
    StepOnce();
    // 9 is done: 5 is prepared again.
    EXPECT_EQ(m_movies->GetCurrentId(), 5);
    EXPECT_GE(m_movies->GetState(), IngamePrerenderManager::kStartPreparing);
    EXPECT_TRUE(m_movies->GetPending().empty());
    EXPECT_FALSE(m_movies->IsActive());
}

TEST_F(PrerenderTest, ARequestWhileAnotherMovieIsPreparedNeedsASecondRequest)
{
    MoviePlays();
    m_movies->PushRequest(5);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPrepared));
    m_movies->Request(9, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPrepared));
    EXPECT_EQ(m_movies->GetCurrentId(), 9);
    StepOnce();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPrepared) << "the release cleared the request";
    m_movies->Request(9, false);
    StepOnce();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPlaying);
}

TEST_F(PrerenderTest, TheBgmFollowsTheMoviePositionAndPauses)
{
    MoviePlays();
    m_movies->Request(5, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying));
    // Frame 45 / 30 * 1000 ms.
    EXPECT_TRUE(m_services.Logged("play bgm 1500 gain 0.750000 at 1500"));
    m_services.bgmBusy = true;
    StepOnce();  // position 1 (plus the start step's frame)
    const float position = m_movies->GetPosition();
    m_services.log.clear();
    StepOnce(true);
    EXPECT_TRUE(m_services.Logged("stop bgm 200"));
    StepOnce(false);
    const int32_t offset = static_cast<int32_t>((45.0f + position + 2.0f) / 30.0f * 1000.0f);
    EXPECT_TRUE(m_services.Logged("play bgm 1500 gain 0.750000 at " + std::to_string(offset)))
        << "resumed at the current position";

    // Skipping ends the movie at the next update, with the skip recorded.
    m_movies->RequestSkip();
    EXPECT_TRUE(m_movies->WasSkipped());
    StepOnce();
    EXPECT_TRUE(m_movies->WasEndedBySkip());
    EXPECT_FALSE(m_movies->IsActive());
}

TEST_F(PrerenderTest, TableRowsAndCostumeMovies)
{
    EXPECT_EQ(IngamePrerenderManager::GetMovieFlag(9), 1);
    EXPECT_EQ(IngamePrerenderManager::GetMovieFlag(5), 0);
    EXPECT_EQ(IngamePrerenderManager::GetMovieFlag(77), 1) << "absent: 1";
    EXPECT_EQ(Game::FindPrerenderMovieInfo(77).movieNumber, 3) << "absent: the row at index 1";

    EXPECT_EQ(m_movies->NormalizeId(67), 67);
    m_services.costume = 1;
    EXPECT_EQ(m_movies->NormalizeId(67), 131);
    EXPECT_EQ(m_movies->NormalizeId(68), 132);
    EXPECT_EQ(m_movies->NormalizeId(69), 69);
    EXPECT_EQ(IngamePrerenderManager::LayoutKindOf(131), 40);

    MoviePlays();
    m_movies->Request(67, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying));
    EXPECT_EQ(m_movies->GetCurrentId(), 131);
    EXPECT_TRUE(m_services.Logged("release movie 131"));
    EXPECT_TRUE(m_services.Logged("collection 67"));
}

TEST_F(PrerenderTest, TheEarlyStopRowStopsItsBgmAtFrame1401)
{
    MoviePlays();
    m_movies->PushRequest(111);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPrepared));
    EXPECT_FLOAT_EQ(m_movies->GetBgmStopFrame(), 1401.0f);
    EXPECT_EQ(m_movies->GetBgmId(), 1206);

    // Stop forgets everything.
    m_movies->Stop();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kIdle);
    EXPECT_EQ(m_movies->GetCurrentId(), IngamePrerenderManager::kNoMovie);
    EXPECT_TRUE(m_services.Logged("stop movie"));
}

// The live movie manager over the null media player: the default services
// reach it, and the test runs its request and render sides the way the
// application's frame flow does (two frame records, the update side queues
// the requests, the render side steps the state machine). The null reader
// plays a short black movie in real time.
std::unique_ptr<host::media::SourceReader> MakeShortNullMovie(host::media::ByteStream*)
{
    constexpr int64_t kTenFrames = 10 * 10000000 / 30;  // 100 ns units
    return host::media::CreateNullSourceReaderFor(kTenFrames);
}

// The game's own services with a movie that plays at once: what they do
// at the start of a movie is the game's, not a log's.
class PlayingMovieServices final : public Game::PrerenderServices {
public:
    bool IsMoviePlaying() override { return true; }
    bool IsMoviePreparing() override { return false; }
    bool IsMovieStopped() override { return false; }
};

// A tracked movie that starts counts as watched for the extras (the movie of
// tracked bit 0, 62, earns secret 11 at the next evaluation) and for the
// collection's movie record that plays it.
TEST_F(PrerenderTest, AStartedTrackedMovieEarnsItsSecret)
{
    namespace SR = Game::SecretRelease;
    System::SingletonPtr<SR::SecretReleaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    static PlayingMovieServices services;  // outlives the fixture's teardown
    m_movies->SetServices(&services);
    m_factories[62] = &testsupport::MakeTestLoadSet<62>;
    g_readyIndices.insert(62);
    m_movies->Request(62, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying)) << "state " << m_movies->GetState();
    SR::SecretReleaseManager* secrets = SR::SecretReleaseManager::GetInstance();
    secrets->EvaluateSecrets();
    EXPECT_NE(secrets->GetEarned() & (1u << 11), 0u) << "movies watched " << secrets->GetMovies();
    Game::Baggage::BaggageManager* items = Game::Baggage::BaggageManager::GetInstance();
    const int32_t record = items->FindMovieByPlayedId(62);
    ASSERT_TRUE(Game::Baggage::BaggageManager::IsValidMovieIndex(record));
    EXPECT_TRUE(items->IsMovieWatched(record));
    items->SetMovieWatched(record, 0);
    m_movies->SetServices(&m_services);
    System::SingletonPtr<SR::SecretReleaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class PrerenderOverMovieManagerTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        LoadSetFixture::SetUp();
        host::media::SetSourceReaderFactory(&MakeShortNullMovie);
        g_readyIndices.insert(5);
        Game::SetPrerenderMovieTable(kRows, static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0])));
        m_frames[0] = std::make_unique<Graphics::RenderFrame>();
        m_frames[1] = std::make_unique<Graphics::RenderFrame>();
        m_movieManager = MovieManager::Create(m_arenas.Context(), nullptr, nullptr);
        ASSERT_NE(m_movieManager, nullptr);
        m_movies = IngamePrerenderManager::GetInstance();
        m_movies->SetServices(nullptr);
    }
    void TearDown() override
    {
        m_movies->Stop();
        System::SingletonPtr<IngamePrerenderManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        MovieManager::Destroy();
        m_frames[0].reset();
        m_frames[1].reset();
        host::media::SetSourceReaderFactory(nullptr);
        Game::SetPrerenderMovieTable(nullptr, 0);
        LoadSetFixture::TearDown();
    }
    // One frame: the game update, the movie requests into the older record,
    // the render side, then the load sets.
    void Frame()
    {
        m_movies->Update(1.0f / 30.0f, false);
        Graphics::RenderFrame& frame = *m_frames[m_next];
        m_next ^= 1;
        frame.Reset();
        m_movieManager->UpdateRequests(&frame);
        frame.BeginFrame(nullptr);
        m_queue->ProcessGraphics(nullptr);
        m_movieManager->RenderUpdate(nullptr);
        frame.MarkReady(nullptr);
        m_manager->Update();
        m_prerenderStates.push_back(m_movies->GetState());
        m_movieStates.push_back(m_movieManager->GetPublishedState());
    }
    // Frames (a few milliseconds apart, so the null movie advances) until
    // `done` holds; false after about ten seconds.
    template <typename Done>
    bool FramesUntil(Done done)
    {
        for (int i = 0; i < 2000; ++i) {
            if (done())
                return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    MovieRecordsScope m_records;
    std::unique_ptr<Graphics::RenderFrame> m_frames[2];
    int32_t m_next = 0;
    MovieManager* m_movieManager = nullptr;
    IngamePrerenderManager* m_movies = nullptr;
    std::vector<int32_t> m_prerenderStates;
    std::vector<int32_t> m_movieStates;
};

TEST_F(PrerenderOverMovieManagerTest, APlayedRequestEndsWhenTheNullMovieStops)
{
    m_movies->PushRequest(5);
    ASSERT_TRUE(FramesUntil([&] { return m_movies->GetState() == IngamePrerenderManager::kPrepared; }))
        << "the opened movie counts as prepared; state " << m_movies->GetState();
    EXPECT_TRUE(m_movies->IsPreparedFor(5));
    EXPECT_EQ(m_movieManager->GetPublishedState(), movie_state::kReady);
    EXPECT_FALSE(m_movies->IsActive());
    // Held ready, the movie waits for the request without starting.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPrepared);
    EXPECT_EQ(m_movieManager->GetPublishedState(), movie_state::kReady);

    m_movies->Request(5, false);
    EXPECT_TRUE(m_movies->IsActive());
    m_prerenderStates.clear();
    m_movieStates.clear();
    ASSERT_TRUE(FramesUntil([&] { return !m_movies->IsActive(); }));
    // The movie really played while the manager was playing it, and the
    // manager let go only once the movie manager reported it stopped.
    bool playedWhilePlaying = false;
    for (size_t i = 0; i < m_movieStates.size(); ++i)
        playedWhilePlaying |= m_movieStates[i] == movie_state::kPlaying &&
                              m_prerenderStates[i] == IngamePrerenderManager::kPlaying;
    EXPECT_TRUE(playedWhilePlaying);
    EXPECT_TRUE(m_movieManager->IsFinished() || m_movieManager->IsStopped())
        << "published state " << m_movieManager->GetPublishedState();
    EXPECT_GT(m_movies->GetPosition(), 0.0f);
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kNext);
    EXPECT_EQ(m_movies->GetCurrentId(), IngamePrerenderManager::kNoMovie);
    EXPECT_FALSE(m_movies->WasEndedBySkip());

    // The movie manager closes the movie and comes to rest; nothing is
    // prepared again.
    ASSERT_TRUE(FramesUntil([&] { return m_movieManager->IsIdle() && m_movieManager->IsStopped(); }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(m_movieManager->IsStopped());
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kNext);
    EXPECT_FALSE(m_movies->IsActive());
}

TEST_F(PrerenderOverMovieManagerTest, AnAbandonedPreparationGivesWayToTheNextMovie)
{
    g_readyIndices.insert(9);
    m_factories[9] = &testsupport::MakeTestLoadSet<9>;
    m_movies->PushRequest(5);
    ASSERT_TRUE(FramesUntil([&] { return m_movies->IsPreparedFor(5); }));

    // 5 is closed and 9 (movie number 6) opened in its place; the stop and
    // the new play request go out in the same frame, while 5 is still
    // published as ready for a frame or two: that must not pass for 9.
    m_movies->Request(9, false);
    ASSERT_TRUE(FramesUntil([&] { return m_movies->IsPreparedFor(9); }))
        << "state " << m_movies->GetState() << ", movie " << m_movieManager->GetPublishedState();
    EXPECT_EQ(m_movieManager->GetPostedRecord().id, 6);
    EXPECT_EQ(m_movieManager->GetPublishedState(), movie_state::kReady);
    EXPECT_FALSE(m_movies->IsActive()) << "the release cleared the request";

    m_movies->Request(9, false);
    ASSERT_TRUE(FramesUntil([&] { return m_movieManager->IsPlaying(); }));
    EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPlaying);
    ASSERT_TRUE(FramesUntil([&] { return !m_movies->IsActive(); }));
    // 5 is prepared again after 9.
    ASSERT_TRUE(FramesUntil([&] { return m_movies->IsPreparedFor(5); }));
    EXPECT_TRUE(m_movies->GetPending().empty());
}

}  // namespace
