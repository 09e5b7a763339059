// Rtm::RtmEventPlayer: plays one real-time cutscene event for the in-game
// event manager. It builds the event from its body (origin, origin tracks,
// stage list, one timeline per track and per script), then each playback
// step advances the event clock (30 frames a second over the time scale),
// runs every timeline over the step window, keeps the event's music on the
// frames and detects the end. It also holds the presentation state the
// script operations set, posted to the post effects once a frame.
//
// States: 0 idle, 1 resources assigned, 2 playing, 3 end reached while the
// music still plays, 4 finished. The player being stepped is published as
// the current player, through which effects and script operations find the
// event's objects.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_value_curve_set.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace System {
template <class T>
class FileDataResource;
}

namespace Effect {
class EffectDataResource;
}

namespace Game::LightArea {
class LightAreaDataResource;
class LightAreaObject;
struct LightAreaState;
}  // namespace Game::LightArea

namespace Rtm {

class RtmAppScriptTimeline;
class RtmCameraTimeline;
class RtmLoadListResource;
class RtmMotionPackResource;
class RtmObject;
class RtmObjectTimeline;
class RtmStageTimeline;
class RtmTimelineBase;

using RtmEventBodyResource = System::FileDataResource<void>;

// The noise-filter values an event starts with: scale, snow scale, detail,
// update interval, random range minimum and maximum.
constexpr float kRtmNoiseDefaults[6] = {0.25f, 0.0001f, 1.0f, 2.0f, 0.0f, 1.0f};
constexpr float kRtmDefaultVignetting = 0.5f;
constexpr float kRtmDefaultDepthMapMax = 1000.0f;
constexpr float kRtmDefaultDepthMapMin = 30.0f;
// The event's music: its gain, and the fade of every stop in milliseconds.
constexpr float kRtmBgmGain = 0.75f;
constexpr float kRtmBgmStopFadeMs = 200.0f;
// The effect-data slot and set of an event's effects.
constexpr int32_t kRtmEffectDataSlot = 1;
constexpr int32_t kRtmEffectDataSet = 0;
// The post-effect priority of everything the event posts.
constexpr int32_t kRtmPostEffectPriority = 1;

class RtmEventPlayer {
public:
    enum State : int32_t { kIdle = 0, kAssigned = 1, kPlaying = 2, kEndWithMusic = 3, kFinished = 4 };

    explicit RtmEventPlayer(qmgl::IMemoryAllocator* allocator);
    ~RtmEventPlayer();
    RtmEventPlayer(const RtmEventPlayer&) = delete;
    RtmEventPlayer& operator=(const RtmEventPlayer&) = delete;

    // Counted references to each resource (any may be null; playback needs
    // the body, both required scripts, the light-area data and the motion
    // pack); State 1.
    void SetResources(RtmEventBodyResource* body, RtmAppScriptResource* mainScript,
                      RtmAppScriptResource* programScript, Game::LightArea::LightAreaDataResource* lightAreaData,
                      RtmAppScriptResource* collisionScript, RtmLoadListResource* loadList,
                      Effect::EffectDataResource* effectData, RtmMotionPackResource* motionPack, int32_t bgmId);
    // False only while a present resource is not set up yet.
    bool UpdateLoading();
    // Preparation of a step of dt seconds; true when the step can run.
    bool Update(float dt);
    // One playback step; 0 when idle, finished or held, else 1.
    int32_t Advance(float dt, bool hold);
    bool IsFinished() const { return m_state == kFinished; }
    void End();
    void Unload();
    // The presentation state back to the event start.
    void Begin();
    // `frameRecord`: the update-side frame record.
    void QueueDraw(void* frameRecord);
    void ApplyPostEffects();
    // Null before the first Setup.
    Game::LightArea::LightAreaState* GetLightAreaState() const { return m_lightAreaState; }
    bool IsBgmPlaying() const { return m_bgmId != -1 && m_bgmDone == 0; }
    void PlayBgm();
    void StopBgm();

    // Development controls (rtm_event_player_controls.cpp), for working on
    // an event while it runs; the game's own flow never calls them. A seek
    // is carried out by the next Advance, which prepares the whole distance
    // and then takes it in one step. Ignored while waiting for preparation,
    // when idle or while another seek is pending.
    void SeekFrame(float frame);
    // To the next cut's start after the frame, or to the end frame.
    void SkipCut();
    // To the current cut's start, or the previous cut's when the current one
    // began at most 30 frames ago.
    void RestartCut();
    // The event from its beginning, then a jump to `frame` (unless waiting).
    void RestartAt(float frame);
    // Begin, then every script again from frame -1 up to the current frame
    // (unless waiting).
    void ReplayScripts();
    // An event from file paths instead of load sets: each file becomes a
    // resource queued on the first resource loader (an empty collision or
    // load-list path, or an effect file the file system does not find,
    // makes none); then State 1, as after SetResources, also without a
    // loader. A player that is not idle is ended first.
    void LoadFiles(const char* bodyPath, const char* motionPackPath, const char* lightAreaPath,
                   const char* mainScriptPath, const char* programScriptPath, const char* collisionScriptPath,
                   const char* loadListPath, const char* effectPath, int32_t bgmId);

    RtmObject* FindObject(const uint64_t* key) const;
    RtmObject* FindObjectByShortId(uint16_t id) const;
    RtmObject* FindObjectByName(const char* name) const;
    Game::LightArea::LightAreaObject* FindLightArea(const char* name) const;
    void SetCutLightArea(const char* name);
    // The ghost parameters of every character work, in id-map order.
    void SubmitGhostParamsA();
    void SubmitGhostParamsB();

    static void SetCurrent(RtmEventPlayer* player);
    static void ClearCurrent();
    static RtmEventPlayer* GetCurrent();

    int32_t GetState() const { return m_state; }
    bool IsWaiting() const { return m_waiting != 0; }
    bool IsIdle() const { return m_state == kIdle; }
    bool IsPlayingOrFinished() const { return m_state == kPlaying || m_state == kFinished; }
    // The stage timeline's current ids, or the pending ids without one.
    const std::vector<int32_t>& GetStageIds() const;
    float GetFrame() const { return m_frame; }
    float GetEndFrame() const { return m_endFrame; }
    const Math::Matrix44& GetOrigin() const { return m_origin; }
    const Math::Matrix44& GetBaseOrigin() const { return m_baseOrigin; }
    const std::vector<RtmTimelineBase*>& GetTimelines() const { return m_timelines; }
    const RtmCurveTable* GetCurveTable() const { return m_curves; }
    const std::vector<RtmOriginTrack>& GetOriginTracks() const { return m_originTracks; }
    const std::vector<int32_t>& GetPendingStageIds() const { return m_pendingStageIds; }
    qmgl::IMemoryAllocator* GetArena() const { return m_allocator; }
    void SetDepthMapMax(float value) { m_depthMapMax = value; }
    void SetDepthMapMin(float value) { m_depthMapMin = value; }
    float GetDepthMapMax() const { return m_depthMapMax; }
    float GetDepthMapMin() const { return m_depthMapMin; }
    void SetDepthOfFieldOff(bool off);
    // The cut-info of the cut now playing (set when it fires); null at start.
    void SetCurrentCut(const RtmAppScriptResource::RtmScriptCutInfoOperate* cut) { m_currentCut = cut; }
    const RtmAppScriptResource::RtmScriptCutInfoOperate* GetCurrentCut() const { return m_currentCut; }
    // The frame from the current cut's start; 0 without a current cut.
    float GetCutFrame() const;
    // The object timelines by object key.
    const std::map<uint64_t, RtmObjectTimeline*>& GetObjectTimelines() const { return m_idMap; }
    // The object timelines by object name (byte-wise order).
    const std::map<std::string, RtmObjectTimeline*>& GetObjectNames() const { return m_nameMap; }
    // The event's collision script; null when it has none.
    RtmAppScriptResource* GetCollisionScript() const { return m_collisionScript; }

    // The event's music id (-1: none).
    int32_t GetBgmId() const { return m_bgmId; }
    RtmEventBodyResource* GetBody() const { return m_body; }
    RtmAppScriptResource* GetMainScript() const { return m_mainScript; }
    RtmAppScriptResource* GetProgramScript() const { return m_programScript; }
    RtmLoadListResource* GetLoadList() const { return m_loadList; }
    Game::LightArea::LightAreaDataResource* GetLightAreaData() const { return m_lightAreaData; }
    Effect::EffectDataResource* GetEffectData() const { return m_effectData; }
    RtmMotionPackResource* GetMotionPack() const { return m_motionPack; }

    // Presentation state the script operations write.
    float noiseParams[6];
    float vignetting = kRtmDefaultVignetting;
    float timeScale = 1.0f;
    int32_t feedbackBlurChanged = 0;
    int32_t movieWait = 0;
    int32_t feedbackBlurPreset = -1;
    float movieBase = 0.0f;
    float seekFrame = 0.0f;
    int32_t seekPending = 0;

private:
    // Waits for every present resource; then registers the effect data
    // (once per SetResources) and runs Setup.
    bool ResourcesReady();
    void ReleaseEffectData();
    void StepLoadList();
    void Setup();
    void SetupStages();
    void SetupObjects(const RtmEventBody& body);
    void SetupLightArea();
    void UpdateOrigin(float frame, float step);
    // Advance's work after the step is known (in frames); `seekStep`: a
    // seek's jump whose update already ran, taken as it stands.
    int32_t AdvanceFrames(float step, bool hold, bool seekStep = false);
    // Back to frame -0.5 with a seek to `frame` pending.
    void RewindTo(float frame);
    void ResetTimelines();
    // The scripts from frame -1 up to the current frame, skipping what the
    // current cut must not repeat.
    void ReplayScriptTimelines();
    void ActivatePendingStages();
    // Music when the hold flag changed; true when the step stops here.
    bool UpdateMusicHold(bool hold);
    void CorrectMusic();
    void DestroyTimelines();
    void DestroyLightAreaState();
    // Cancels the jobs LoadFiles queued for the held files, if it did.
    void CancelOwnFileJobs();
    void ReleaseResources();
    template <class T, class... Args>
    T* NewTimeline(Args&&... args);

    Math::Matrix44 m_origin;
    Math::Matrix44 m_baseOrigin;
    std::vector<RtmTimelineBase*> m_timelines;
    qmgl::IMemoryAllocator* m_allocator;
    float m_endFrame = 0.0f;
    RtmCurveTable* m_curves = nullptr;
    std::vector<RtmOriginTrack> m_originTracks;
    float m_frame = -0.5f;

    RtmEventBodyResource* m_body = nullptr;
    RtmAppScriptResource* m_mainScript = nullptr;
    RtmAppScriptResource* m_collisionScript = nullptr;
    RtmAppScriptResource* m_programScript = nullptr;
    RtmLoadListResource* m_loadList = nullptr;
    Game::LightArea::LightAreaDataResource* m_lightAreaData = nullptr;
    Effect::EffectDataResource* m_effectData = nullptr;
    RtmMotionPackResource* m_motionPack = nullptr;

    Game::LightArea::LightAreaState* m_lightAreaState = nullptr;
    int32_t m_state = kIdle;
    std::vector<int32_t> m_pendingStageIds;
    const RtmAppScriptResource::RtmScriptCutInfoOperate* m_currentCut = nullptr;
    int32_t m_waiting = 0;
    int32_t m_holdState = 1;
    int32_t m_loadListCursor = 0;
    // The effect data is registered for the resources now held.
    int32_t m_effectDataRegistered = 0;
    // The resources' jobs were queued by LoadFiles, not by load sets.
    int32_t m_ownFileJobs = 0;
    RtmStageTimeline* m_stageTimeline = nullptr;
    RtmAppScriptTimeline* m_mainTimeline = nullptr;
    RtmAppScriptTimeline* m_collisionTimeline = nullptr;
    RtmAppScriptTimeline* m_programTimeline = nullptr;
    RtmCameraTimeline* m_cameraTimeline = nullptr;
    int32_t m_bgmId = -1;
    float m_bgmStartFrame = 0.0f;
    std::map<std::string, RtmObjectTimeline*> m_nameMap;
    std::map<uint64_t, RtmObjectTimeline*> m_idMap;
    float m_depthMapMax = kRtmDefaultDepthMapMax;
    float m_depthMapMin = kRtmDefaultDepthMapMin;
    int32_t m_bgmDone = 0;
};

// The lookups on the current player; null when none is current.
RtmObject* FindCurrentEventObject(const uint64_t* key);
RtmObject* FindCurrentEventObjectByName(const char* name);
// An event object's opacity: its main model's transparency value (1 fully
// shown), 0 without a model or for null.
float GetEventObjectOpacity(const RtmObject* object);

// Process hooks of the event system; nothing to do.
inline void InitializeEventSystem() {}
inline void FinalizeEventSystem() {}

}  // namespace Rtm
