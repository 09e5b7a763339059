#include "app/scene/cutscene/ingame_prerender_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/cutscene/prerender_movie_table.h"
#include "app/scene/cutscene/game_prerender_services.h"
#include "app/scene/cutscene/prerender_services.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "item/equipment/costume_data.h"
#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "graphics/frame/render_frame.h"
#include "host/audio/device_system.h"
#include "host/media/source_reader.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "movie/movie_manager.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmgl/sound/sound_scene.h"
#include "qmsl/voicepool/voice_pool.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operate_base.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "support/layout/common_fade_scope.h"
#include "support/layout/fresh_ghost_catalogue.h"
#include "support/loadset/test_load_set.h"
#include "support/recording_allocator.h"
#include "support/sound/sound_layout_writer.h"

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

// The game's own services over a movie manager whose state the test sets.
class ScriptedMovieGameServices final : public Game::GamePrerenderServices {
public:
    void RequestPlay(int32_t) override {}
    void RequestStart() override {}
    void RequestStop() override {}
    bool IsMoviePlaying() override { return playing; }
    bool IsMoviePreparing() override { return false; }
    bool IsMovieStopped() override { return stopped; }
    int64_t GetMovieElapsedMicroseconds() override { return 0; }

    bool playing = true;
    bool stopped = false;
};

class PrerenderGameServicesTest : public PrerenderTest {
protected:
    void SetUp() override
    {
        PrerenderTest::SetUp();
        m_movies->SetServices(&m_game);
    }
    void TearDown() override
    {
        m_movies->Stop();
        m_movies->SetServices(&m_services);
        PrerenderTest::TearDown();
        // The sound managers the services made go with the test.
        System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Game::SecretRelease::SecretReleaseManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
    }
    template <int32_t Id>
    void ReadyMovie()
    {
        m_factories[Id] = &testsupport::MakeTestLoadSet<Id>;
        g_readyIndices.insert(Id);
    }

    ScriptedMovieGameServices m_game;
    testsupport::FreshGhostCatalogue m_catalogue;
    testsupport::RecordingAllocator m_fadeHeap;  // outlives the set-up queue's flush
};

// A movie takes the music, the sound effects and the screen: the stage's
// music stops and the control is held while the movie's own BGM plays (45
// frames in), the sound effects pause and a running fade is reset; when the
// movie has ended, the hold is released, the music stopped, the effects
// resume and the screen fades out to black for the next cut.
TEST_F(PrerenderGameServicesTest, AMovieTakesTheSoundAndTheScreenAndGivesThemBack)
{
    testsupport::CommonFadeScope fades(&m_fadeHeap);
    Layout::LayoutCommonFade& fade = fades.Fade();
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    Sound::GameSeManager& effects = Sound::GameSoundManager::GetSeManager();
    bgm.Play(77, Sound::BgmPlayParam());
    fade.StartFadeOutBlack(10, 3);
    ASSERT_EQ(fade.GetState(), Layout::LayoutCommonFade::kCovering);
    ASSERT_FALSE(effects.IsSuspended());

    m_movies->Request(5, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying)) << "state " << m_movies->GetState();
    EXPECT_EQ(bgm.GetCurrentId(), 1500) << "the movie's music";
    EXPECT_EQ(bgm.GetStartMs(), 1500u) << "from frame 45";
    EXPECT_TRUE(bgm.IsHeld());
    EXPECT_TRUE(effects.IsSuspended());
    EXPECT_EQ(fade.GetState(), Layout::LayoutCommonFade::kIdle) << "the fade was reset";

    m_game.playing = false;
    m_game.stopped = true;
    for (int i = 0; i < 8 && m_movies->IsActive(); ++i)
        StepOnce();
    ASSERT_FALSE(m_movies->IsActive()) << "state " << m_movies->GetState();
    EXPECT_FALSE(bgm.IsHeld());
    EXPECT_EQ(bgm.GetCurrentId(), -1);
    EXPECT_FALSE(effects.IsSuspended());
    EXPECT_EQ(fade.GetState(), Layout::LayoutCommonFade::kCovering);
    EXPECT_EQ(fade.GetColour(), Layout::LayoutCommonFade::kBlack);
}

// An empty sound layout's scene on a device of its own, held by the game's
// sound layout manager for the test.
class SoundLayoutSceneScope {
public:
    SoundLayoutSceneScope()
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        m_device = qmgl::CSoundDeviceResource::CreateSoundDevice(0, qmgl::QmslSoundDeviceDesc{}, &m_allocator);
        if (m_device == nullptr)
            return;
        qmsl::QmslVoicePoolConfig config;
        config.slots2D = 2;
        config.slots3D = 2;
        config.instances = 4;
        m_pool = m_device->CreateVoicePool(config, nullptr);
        m_bytes = testsupport::WriteSoundLayout(testsupport::SoundLayoutSpec{});
        qmgl::CByteArrayInputStream in;
        in.Open(m_bytes.data(), 0, m_bytes.size());
        m_layout = qmgl::CSoundLayoutData::Load(&in, &m_allocator);
        if (m_pool != nullptr && m_layout != nullptr)
            if (qmgl::CSoundScene* scene = qmgl::CSoundScene::Create(m_device, m_pool, m_layout, &m_allocator))
                Sound::SoundLayoutManager::GetInstance()->AdoptScene(scene);
    }
    ~SoundLayoutSceneScope()
    {
        System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        if (m_layout != nullptr)
            m_layout->ReleaseReference();
        if (m_pool != nullptr)
            m_pool->ReleaseReference();
        if (m_device != nullptr)
            qmgl::CSafeResource::Release(m_device);
        // Manual passes would leave a later test's voices unplayed.
        host::audio::ResetAudioSystem();
    }
    SoundLayoutSceneScope(const SoundLayoutSceneScope&) = delete;
    SoundLayoutSceneScope& operator=(const SoundLayoutSceneScope&) = delete;

private:
    testsupport::RecordingAllocator m_allocator;
    qmgl::CSoundDeviceResource* m_device = nullptr;
    qmgl::CSoundVoicePoolResource* m_pool = nullptr;
    qmgl::CSoundLayoutData* m_layout = nullptr;
    std::vector<uint8_t> m_bytes;
};

// The ambient sound of the sound layouts goes while a movie plays and comes
// back at its end; a movie that keeps the world leaves it.
TEST_F(PrerenderGameServicesTest, AMovieSuspendsTheSoundLayoutsUntilItsEnd)
{
    for (const bool keepWorld : {false, true}) {
        const SoundLayoutSceneScope layouts;
        Sound::SoundLayoutManager* manager = Sound::SoundLayoutManager::GetInstance();
        ASSERT_NE(manager->GetScene(), nullptr);
        m_game.playing = true;
        m_game.stopped = false;
        m_movies->Request(5, keepWorld);
        ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying)) << keepWorld;
        EXPECT_EQ(manager->IsSuspended(), !keepWorld) << keepWorld;
        m_game.playing = false;
        m_game.stopped = true;
        for (int i = 0; i < 8 && m_movies->IsActive(); ++i)
            StepOnce();
        ASSERT_FALSE(m_movies->IsActive()) << keepWorld;
        EXPECT_FALSE(manager->IsSuspended()) << keepWorld;
        m_movies->Stop();
    }
}

// A movie kept over the world leaves the sound effects running.
TEST_F(PrerenderGameServicesTest, AMovieThatKeepsTheWorldLeavesTheSoundEffects)
{
    m_movies->Request(5, true);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying));
    EXPECT_FALSE(Sound::GameSoundManager::GetSeManager().IsSuspended());
    EXPECT_EQ(Sound::GameSoundManager::GetBgmControl().GetCurrentId(), 1500);
}

// The defeat movies of the special ghosts record them in the ghost catalogue
// when they start: 60 and 99 entry 246 (with the profiles of 250 and 251),
// 86 entries 229 and 230, 105 entry 252; another movie records none.
TEST_F(PrerenderGameServicesTest, TheSpecialGhostsDefeatMoviesRecordTheirGhosts)
{
    struct Case {
        int32_t movie;
        std::vector<int32_t> registered;
        std::vector<int32_t> revealed;
    };
    const Case cases[] = {
        {60, {246}, {246, 250, 251}},
        {99, {246}, {246, 250, 251}},
        {86, {229, 230}, {229, 230}},
        {105, {252}, {252}},
        {5, {}, {}},
    };
    const int32_t special[] = {229, 230, 246, 250, 251, 252};
    ReadyMovie<60>();
    ReadyMovie<99>();
    ReadyMovie<86>();
    ReadyMovie<105>();
    for (const Case& c : cases) {
        const testsupport::FreshGhostCatalogue fresh;
        m_movies->Request(c.movie, false);
        ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying)) << c.movie;
        for (int32_t entry : special) {
            const bool registered = std::find(c.registered.begin(), c.registered.end(), entry) != c.registered.end();
            const bool revealed = std::find(c.revealed.begin(), c.revealed.end(), entry) != c.revealed.end();
            EXPECT_EQ(Layout::GhostDataManager::IsEntryRegistered(entry), registered) << c.movie << " " << entry;
            EXPECT_EQ(Layout::GhostDataManager::IsProfileRevealed(entry), revealed) << c.movie << " " << entry;
        }
        m_movies->Stop();
    }
}

// The movie's layout goes through the game's layout manager: movie 3 asks
// for kind 39 and the costume movie 131 for kind 40 while it prepares, the
// preparation waits while the kind is not loaded, and the release asks for
// its unload.
TEST_F(PrerenderGameServicesTest, AMoviesLayoutIsAskedForAwaitedAndUnloaded)
{
    struct Case {
        int32_t movie;
        int32_t kind;
    };
    ReadyMovie<3>();
    for (const Case c : {Case{3, 39}, Case{131, 40}}) {
        Layout::LayoutManager* layouts = Layout::LayoutManager::Create();
        m_movies->Request(c.movie, false);
        StepOnce();
        ASSERT_EQ(layouts->GetLoadListSize(), 1) << c.movie;
        EXPECT_EQ(layouts->GetLoadListKind(0), c.kind);
        for (int i = 0; i < 6; ++i)
            StepOnce();
        EXPECT_EQ(m_movies->GetState(), IngamePrerenderManager::kPreparing)
            << c.movie << ": the movie plays and its set is ready, but the layout is not loaded";
        EXPECT_FALSE(layouts->IsUnloadQueued(c.kind));
        m_movies->PushRequest(9);
        StepOnce();
        EXPECT_TRUE(layouts->IsUnloadQueued(c.kind)) << c.movie;
        m_movies->Stop();
        Layout::LayoutManager::Destroy();
    }
}

// The two costume movies take their variants when the player character
// wears the alternative costume or option 1 of accessory type 3, or the
// third character wears option 2 of that type; other selections leave them.
TEST_F(PrerenderGameServicesTest, TheCostumeMoviesFollowTheWornAccessories)
{
    struct Case {
        int32_t character;
        int32_t type;
        int32_t option;
        int32_t movie;
        int32_t played;
    };
    const Case cases[] = {
        {0, 3, 1, 67, 131}, {0, 3, 1, 68, 132}, {2, 3, 2, 67, 131}, {2, 3, 1, 67, 67},
        {0, 2, 1, 67, 67},  {1, 3, 1, 68, 68},  {0, 3, 0, 67, 67},
    };
    CostumeData* costumes = CostumeData::GetInstance();
    for (const Case& c : cases) {
        const int32_t worn = costumes->GetAccessorySelection(c.character, c.type);
        costumes->SetAccessorySelection(c.character, c.type, c.option);
        m_movies->Request(c.movie, false);
        EXPECT_EQ(m_movies->GetCurrentId(), c.played)
            << "character " << c.character << " type " << c.type << " option " << c.option;
        m_movies->Stop();
        costumes->SetAccessorySelection(c.character, c.type, worn);
    }
}

struct TimelineCall {
    std::string name;
    Rtm::RtmEventPlayer* player;
    float from;
    float count;
};

// A script operation that records every window it is run over.
class RecordingTimeline final : public Rtm::RtmScriptOperateBase {
public:
    RecordingTimeline(const char* name, std::vector<TimelineCall>* log) : RtmScriptOperateBase(name, 0.0f), m_log(log)
    {
    }
    void Execute(Rtm::RtmEventPlayer* player, float time, float step) override
    {
        m_log->push_back(TimelineCall{GetTarget(), player, time, step});
    }
    void WriteXml(qmx::xml::CElement) const override {}
    const char* GetName() const override { return "Recording"; }
    bool ClassFlag1() const override { return false; }
    bool ClassFlag2() const override { return false; }
    bool ClassFlag3() const override { return false; }
    bool IsSkippedOnCutRestart() const override { return false; }

private:
    std::vector<TimelineCall>* m_log;
};

// The movie's compiled script, published by its load set, follows the
// movie: each update runs every operation of its "global" cut, without an
// event player, over the frames the movie moved on, counted from the BGM
// start frame (45 for movie 5). The other cuts and the script's global
// operations are the event player's and do not run.
TEST_F(PrerenderGameServicesTest, TheMoviesGlobalCutFollowsTheMovie)
{
    std::vector<TimelineCall> log;
    Rtm::RtmAppScriptResource script("RES:/rtm/m_prg.rtmscrbin", nullptr, Rtm::kRtmScriptText);
    script.ParseXmlText("<R><Cut Name=\"c\"/><Cut Name=\"global\"/></R>");
    auto add = [&log](Rtm::RtmAppScriptResource::OperateList* list, const char* name) {
        ASSERT_NE(list, nullptr);
        void* memory = Rtm::AllocateRtmScriptOperate(sizeof(RecordingTimeline), alignof(RecordingTimeline));
        list->Append(::new (memory) RecordingTimeline(name, &log));
    };
    add(script.FindCut("global"), "first");
    add(script.FindCut("global"), "second");
    add(script.FindCut("c"), "cut");
    add(&script.GetGlobalOperations(), "operation");
    testsupport::g_publishedSlot = System::kSlotCutsceneProgram;
    testsupport::g_publishedResources[5] = {{System::kSlotCutsceneProgram, &script}};

    m_movies->Request(5, false);
    ASSERT_TRUE(RunUntil(IngamePrerenderManager::kPlaying));
    StepOnce();
    m_movies->Stop();  // the script goes with the test
    testsupport::g_publishedResources.clear();

    ASSERT_EQ(log.size(), 4u);
    const char* names[] = {"first", "second", "first", "second"};
    const float from[] = {45.0f, 45.0f, 46.0f, 46.0f};
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].name, names[i]) << i;
        EXPECT_EQ(log[i].player, nullptr) << i;
        EXPECT_FLOAT_EQ(log[i].from, from[i]) << i;
        EXPECT_FLOAT_EQ(log[i].count, 1.0f) << i;
    }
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
        // The default services reach the game's sound managers.
        System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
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
    // Frames (a few milliseconds apart, so the null movie advances by the
    // clock) until `done` holds. No count of frames bounds it: on a busy
    // machine the decoding thread may need more of them, and a movie that
    // never gets there hangs the test.
    template <typename Done>
    bool FramesUntil(Done done)
    {
        while (!done()) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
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

// The manager's default services are the game's: the movie's music plays
// on the game's BGM control, held against the automatic choice until the
// movie has ended.
TEST_F(PrerenderOverMovieManagerTest, TheDefaultServicesPlayTheMoviesMusicOnTheGamesControl)
{
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    m_movies->Request(5, false);
    ASSERT_TRUE(FramesUntil([&] { return m_movies->GetState() == IngamePrerenderManager::kPlaying; }))
        << "state " << m_movies->GetState();
    EXPECT_EQ(bgm.GetCurrentId(), 1500);
    EXPECT_TRUE(bgm.IsHeld());
    ASSERT_TRUE(FramesUntil([&] { return !m_movies->IsActive(); }));
    EXPECT_FALSE(bgm.IsHeld());
    EXPECT_EQ(bgm.GetCurrentId(), -1);
}

}  // namespace
