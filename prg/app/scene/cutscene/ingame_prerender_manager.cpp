#include "app/scene/cutscene/ingame_prerender_manager.h"

#include <algorithm>

#include "game/cutscene/prerender_movie_table.h"
#include "app/scene/cutscene/game_prerender_services.h"
#include "qmgl/core/resource.h"
#include "system/memory/arenas.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"

namespace Game {
namespace {

constexpr int32_t kBgmFadeMilliseconds = 200;
constexpr int32_t kSoundFadeMilliseconds = 500;
// Sound effects of the two costume movies start with this key.
constexpr uint32_t kCostumeMovieSoundKey = 0x800006;
// The movie number and BGM whose stop frame is one frame earlier still.
constexpr int32_t kEarlyStopMovie = 21;
constexpr int32_t kEarlyStopBgm = 1206;
constexpr int32_t kFadeOutFramesBlack = 3;
constexpr int32_t kFadeOutFramesWhite = 12;
constexpr int32_t kSecondFadeFrames = 12;
constexpr int32_t kLayoutKindOfMovie3 = 39;
constexpr int32_t kLayoutKindOfCostumeMovies = 40;

PrerenderServices& DefaultServices()
{
    static GamePrerenderServices services;
    return services;
}

bool IsCostumeMovie(int32_t id)
{
    return id == 67 || id == 68 || id == 131 || id == 132;
}

// The first resource the set publishes, or that its nearest parent does.
qmgl::CSafeResource* FindPublishedResource(LoadSet* set)
{
    for (int depth = 0; set != nullptr && depth < 16; ++depth, set = set->FindParent())
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot)
            if (qmgl::CSafeResource* resource = set->GetPublished(slot))
                return resource;
    return nullptr;
}

int32_t Milliseconds(float frames)
{
    return static_cast<int32_t>(frames / IngamePrerenderManager::kFramesPerSecond * 1000.0f);
}

}  // namespace

bool IngamePrerenderManager::IsReady() const
{
    if (m_readyOverride >= 0)
        return m_readyOverride != 0;
    const int32_t state = GetState();
    return state == kPlaying || (state >= kStartPreparing && m_held != nullptr);
}

const PrerenderMovieInfo& IngamePrerenderManager::FindMovieInfo(int32_t id)
{
    return FindPrerenderMovieInfo(id);
}

IngamePrerenderManager* IngamePrerenderManager::GetInstance()
{
    return System::SingletonPtr<IngamePrerenderManager>::GetInstance();
}

IngamePrerenderManager::IngamePrerenderManager() : m_services(&DefaultServices())
{
    m_pending.reserve(4);
}

IngamePrerenderManager::~IngamePrerenderManager()
{
    ReleaseHeld();
}

void IngamePrerenderManager::SetServices(PrerenderServices* services)
{
    m_services = services != nullptr ? services : &DefaultServices();
}

void IngamePrerenderManager::ReleaseHeld()
{
    if (m_held != nullptr)
        qmgl::CSafeResource::Release(m_held);
    m_held = nullptr;
}

int32_t IngamePrerenderManager::NormalizeId(int32_t id)
{
    if (id != 67 && id != 68)
        return id;
    const bool alternative = m_services->GetCharacterCostume(0) == 1 || m_services->GetCostumeValue(0, 3) == 1 ||
                             m_services->GetCostumeValue(2, 3) == 2;
    return alternative ? id + 64 : id;
}

int32_t IngamePrerenderManager::LayoutKindOf(int32_t id)
{
    if (id == 3)
        return kLayoutKindOfMovie3;
    return IsCostumeMovie(id) ? kLayoutKindOfCostumeMovies : -1;
}

uint8_t IngamePrerenderManager::GetMovieFlag(int32_t id) { return GetPrerenderMovieFlag(id); }

void IngamePrerenderManager::PushRequest(int32_t id)
{
    id = NormalizeId(id);
    const int32_t state = GetState();
    if (state == kIdle || state == kNext) {
        m_currentId = id;
        SetState(kStartPreparing);
        return;
    }
    const int32_t current = m_currentId;
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), current), m_pending.end());
    if (state >= kStartPreparing && state <= kStart)
        SetState(kRelease);
    m_pending.push_back(current);
    m_pending.push_back(id);
}

void IngamePrerenderManager::Request(int32_t id, bool keepWorld)
{
    id = NormalizeId(id);
    if (GetState() < kStartPreparing || m_currentId != id)
        PushRequest(id);
    m_requested = 1;
    m_keepWorld = keepWorld ? 1 : 0;
}

void IngamePrerenderManager::RequestSkip()
{
    if (IsActive())
        m_skip = 1;
}

bool IngamePrerenderManager::IsPreparedFor(int32_t id)
{
    return NormalizeId(id) == m_currentId && GetState() == kPrepared;
}

bool IngamePrerenderManager::IsActive() const
{
    const int32_t state = GetState();
    return state >= kStartPreparing && (m_requested != 0 || state == kPlaying);
}

bool IngamePrerenderManager::MovieGaveUp()
{
    return !m_services->IsMoviePlaying() && !m_services->IsMoviePreparing();
}

void IngamePrerenderManager::Update(float elapsedSeconds, bool paused)
{
    // Every state either moves on or waits; a pass visits each at most twice.
    for (int guard = 0; guard < 32; ++guard)
        if (!Step(GetState(), elapsedSeconds, paused))
            break;
    m_lastPaused = paused ? 1 : 0;
}

bool IngamePrerenderManager::Step(int32_t state, float elapsedSeconds, bool paused)
{
    const PrerenderMovieInfo& info = FindPrerenderMovieInfo(m_currentId);
    switch (state) {
    case kNext:
        if (m_pending.empty())
            return false;
        {
            const int32_t id = m_pending.back();
            m_pending.pop_back();
            PushRequest(id);
        }
        return true;
    case kStartPreparing: {
        LoadSet* set = System::FindLiveLoadSet(m_currentId);
        // A set this manager already asked for is not asked for again: each
        // load holds one more reference, and only one is given back.
        if (set == nullptr)
            if (System::LoadSetManager* manager = System::LoadSetManager::GetInstance())
                manager->Load(m_currentId, System::get_game_allocator(), 0);
        if (LayoutKindOf(m_currentId) >= 0)
            m_services->RequestLayout(LayoutKindOf(m_currentId));
        m_services->RequestPlay(info.movieNumber);
        SetState(kPreparing);
        return true;
    }
    case kPreparing: {
        LoadSet* set = System::FindLiveLoadSet(m_currentId);
        const int32_t kind = LayoutKindOf(m_currentId);
        if (m_services->IsMoviePlaying() && set != nullptr && set->IsReady() &&
            (kind < 0 || m_services->IsLayoutLoaded(kind))) {
            ReleaseHeld();
            m_held = FindPublishedResource(set);
            if (m_held != nullptr)
                qmgl::CSafeResource::AddRef(m_held);
            m_bgmId = info.bgmId;
            m_fadeOutType = info.fadeOutType;
            m_bgmStartFrame = info.bgmStartFrame;
            m_bgmStopFrame = info.bgmStopFrame;
            m_movieStopFrame = info.movieStopFrame;
            SetState(kPrepared);
            if (m_bgmStopFrame > 0.0f) {
                m_bgmStopFrame -= 1.0f;
                if (info.movieNumber == kEarlyStopMovie && info.bgmId == kEarlyStopBgm)
                    m_bgmStopFrame -= 1.0f;
            }
            return true;
        }
        if (MovieGaveUp()) {
            SetState(kStartPreparing);
            return true;
        }
        return false;
    }
    case kPrepared:
        if (m_requested != 0) {
            m_requested = 0;
            SetState(kStart);
            return true;
        }
        if (MovieGaveUp()) {
            SetState(kStartPreparing);
            return true;
        }
        return false;
    case kStart: {
        const int32_t id = m_currentId;
        m_services->ReleaseMovie(id);
        m_services->GhostMovieHook(id);
        const int32_t collectionId = id == 131 ? 67 : id == 132 ? 68 : id;
        m_services->SetCollectionFlag(collectionId);
        m_services->RequestStart();
        m_position = 0.0f;
        if (IsCostumeMovie(id))
            m_services->StopSoundEffectsWithKey(kCostumeMovieSoundKey, kSoundFadeMilliseconds);
        if (m_keepWorld == 0) {
            m_services->SuspendSoundLayouts(kSoundFadeMilliseconds);
            m_services->StopAllVoices();
            m_services->PauseSoundEffects(true);
            m_services->CloseSubtitle();
        }
        if (m_skip == 0)
            m_services->ResetScreenFade();
        if (m_bgmId != -1) {
            m_services->StopBgm(kBgmFadeMilliseconds);
            m_services->HoldBgmControl(true);
            m_services->PlayBgm(m_bgmId, kBgmGain, Milliseconds(m_bgmStartFrame));
        }
        SetState(kPlaying);
        return true;
    }
    case kPlaying:
        return StepPlaying(elapsedSeconds, paused);
    case kRelease:
        ReleaseHeld();
        m_services->RequestStop();
        if (System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
            manager != nullptr && System::FindLiveLoadSet(m_currentId) != nullptr)
            manager->Release(m_currentId, 0);
        if (LayoutKindOf(m_currentId) >= 0)
            m_services->UnloadLayout(LayoutKindOf(m_currentId));
        m_services->StopVibration();
        m_currentId = kNoMovie;
        m_fadeOutType = 0;
        m_requested = 0;
        m_skip = 0;
        m_bgmFinished = 0;
        m_fadeStarted = 0;
        SetState(kDone);
        return true;
    case kDone:
        SetState(kNext);
        return true;
    default:
        return false;
    }
}

bool IngamePrerenderManager::StepPlaying(float elapsedSeconds, bool paused)
{
    const float oldPosition = m_position;
    if (!m_services->IsMovieStopped())
        m_position += elapsedSeconds * kFramesPerSecond;
    else
        m_position = static_cast<float>(m_services->GetMovieElapsedMicroseconds()) / 1e6f * kFramesPerSecond;
    if (m_held != nullptr)
        m_services->AdvanceTimelines(m_held, oldPosition + m_bgmStartFrame, m_position - oldPosition);
    const uint8_t pausedByte = paused ? 1 : 0;
    if (m_skip == 0 && pausedByte != m_lastPaused && m_bgmId != -1) {
        if (paused)
            m_services->StopBgm(kBgmFadeMilliseconds);
        else
            m_services->PlayBgm(m_bgmId, kBgmGain, Milliseconds(m_bgmStartFrame + m_position));
    }
    if (m_bgmStopFrame > 0.0f && m_bgmStopFrame < m_bgmStartFrame + m_position) {
        m_services->StopBgm(kBgmFadeMilliseconds);
        m_bgmId = -1;
    }
    // A movie with a stop frame is stopped there while it still plays.
    if (m_movieStopFrame > 0.0f && m_movieStopFrame < m_position && !m_services->IsMovieStopped())
        m_services->RequestStop();
    if (!paused && m_bgmFinished == 0 && !m_services->IsBgmActiveOrBusy())
        m_bgmFinished = 1;
    // The screen fades out once the stream has stopped; only then can a
    // movie without music end.
    if (m_fadeStarted == 0 && m_services->IsMovieStopped()) {
        m_fadeStarted = 1;
        m_services->StartScreenFadeOut(m_fadeOutType,
                                       m_fadeOutType == kFadeBlack ? kFadeOutFramesBlack : kFadeOutFramesWhite);
    }
    const bool running = (m_bgmFinished == 0 && m_bgmId != -1) || m_fadeStarted == 0;
    if (running) {
        if (m_skip == 0)
            return false;
        m_skipped = 1;
    } else {
        m_skipped = 0;
        m_services->StartScreenFadeOut(m_fadeOutType, kSecondFadeFrames);
    }
    if (m_keepWorld == 0) {
        if (m_bgmId != -1) {
            m_services->StopBgm(kBgmFadeMilliseconds);
            m_services->HoldBgmControl(false);
        }
        m_services->ResumeSoundLayouts(kSoundFadeMilliseconds);
        m_services->PauseSoundEffects(false);
    }
    SetState(kRelease);
    return true;
}

void IngamePrerenderManager::Stop()
{
    if (GetState() >= kStartPreparing) {
        m_services->RequestStop();
        if (System::LoadSetManager* manager = System::LoadSetManager::GetInstance();
            manager != nullptr && System::FindLiveLoadSet(m_currentId) != nullptr)
            manager->Release(m_currentId, 0);
        if (LayoutKindOf(m_currentId) >= 0)
            m_services->UnloadLayout(LayoutKindOf(m_currentId));
    }
    m_services->ResumeSoundLayouts(kSoundFadeMilliseconds);
    m_services->HoldBgmControl(false);
    m_services->PauseSoundEffects(false);
    m_services->StopAllVoices();
    Forget();
    m_pending.clear();
}

void IngamePrerenderManager::Clear()
{
    Forget();
    m_skipped = 0;
}

void IngamePrerenderManager::Forget()
{
    ReleaseHeld();
    m_bgmId = -1;
    m_bgmStartFrame = m_bgmStopFrame = m_movieStopFrame = m_position = 0.0f;
    m_ring.Reset();
    m_currentId = kNoMovie;
    m_requested = 0;
    m_skip = 0;
    m_bgmFinished = 0;
    m_fadeStarted = 0;
}

}  // namespace Game
