// Sound::SoundLayoutManager: the game-side owner of the one sound layout
// that sounds at a time. The zone code hands it the zone's layout resource;
// the manager waits for the file and the sound-effect banks, creates the
// scene, asks for the stream sets its stream areas name, starts it, and
// drives it every update step. It turns game state into the records'
// enable switches (condition numbers) and keeps six gain factors, three for
// the sources and three for the streams, each owned by one subsystem.
//
// States: 0 idle, 1 waiting for the layout, 2 waiting for stream sets,
// 3 running.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmgl {
class CSoundScene;
}

namespace Sound {

class SoundLayoutResource;
class StreamsetDataResource;

// Stream source slots whose stream sets the manager loads.
constexpr int32_t kLayoutStreamSlots = 48;
// Factor groups: 0 event scripts, 1 menu mute, 2 the owner's own (sound
// effect duck gain, or BGM control).
constexpr int32_t kLayoutFactorCount = 3;

class SoundLayoutManager {
public:
    enum State : int32_t { kIdle = 0, kWaitingForLayout = 1, kWaitingForStreams = 2, kRunning = 3 };

    SoundLayoutManager();
    virtual ~SoundLayoutManager();
    SoundLayoutManager(const SoundLayoutManager&) = delete;
    SoundLayoutManager& operator=(const SoundLayoutManager&) = delete;

    static SoundLayoutManager* GetInstance();

    // Unloads, resets the conditions and stores the id; false (idle) for id
    // 0 or no resource, else takes a reference and waits for the layout.
    bool SetLayout(SoundLayoutResource* resource, int32_t layoutId);
    bool Unload();
    void Update(float stepSeconds);

    bool Suspend(uint32_t fadeMs);
    bool Resume(uint32_t fadeMs);
    bool Mute(uint32_t fadeMs);
    bool Unmute(uint32_t fadeMs);
    void SetSourceFactor(float value, uint32_t fadeMs, int32_t index);
    void SetStreamFactor(float value, uint32_t fadeMs, int32_t index);
    void SetPitchOffset(float octaves, uint32_t fadeMs);
    void SetVolume(float value, uint32_t fadeMs);
    // The option record's volume for the sound layouts: kept, and sent to
    // the scene as its volume while one is held.
    void SetMasterGain(float gain, uint32_t fadeMs);
    float GetMasterGain() const { return m_masterGain; }
    void SetCondition(int32_t number, bool on);
    void SetStageFlag(bool on);
    // The stage code's name for SetStageFlag.
    void SetStageSwitch(bool on);
    // The running scene starts over at the next update step (not while
    // suspended): the refresh of the sound layouts when the player is placed.
    void RequestRestart() { m_restartPending = true; }
    // False without a resource. When the held file has been read, a new
    // resource for the same path is queued on the first loader in its
    // place; then the manager waits for the layout again and restarts.
    bool Reload();
    void ResetConditions();
    bool RestartNow();
    void EnableAllAreas();
    void DisableAllAreas();
    // Switches every source, stream area and zone of the scene by its
    // condition number (nothing without a scene).
    void ApplyConditions();
    // Whether records with condition `number` are enabled now.
    bool IsConditionOn(int32_t number) const;

    // Takes `scene` (one reference) as the current scene; for the creation
    // step and for tests that build scenes themselves.
    void AdoptScene(qmgl::CSoundScene* scene);
    bool CreateScene();

    int32_t GetState() const { return m_state; }
    int32_t GetLayoutId() const { return m_layoutId; }
    qmgl::CSoundScene* GetScene() const { return m_scene; }
    SoundLayoutResource* GetResource() const { return m_resource; }
    bool GetStageSwitch() const { return m_stageFlag; }
    // How often the stage switch was set.
    uint32_t GetStageSwitchCalls() const { return m_stageSwitchCalls; }
    bool IsSuspended() const { return m_suspended; }
    bool IsRestartPending() const { return m_restartPending; }
    bool GetRainFlag() const { return m_rainFlag; }
    float GetSourceFactor(int32_t index) const { return m_sourceFactor[index]; }
    float GetStreamFactor(int32_t index) const { return m_streamFactor[index]; }
    // The clamped products sent to the scene.
    float SourceGroupGain() const;
    float StreamGroupGain() const;
    size_t GetStreamSetCount() const { return m_streamSets.size(); }

private:
    struct Condition {
        int32_t number;
        bool on;
    };
    struct StreamSetEntry {
        int32_t slot;
        StreamsetDataResource* resource;
    };

    void ReleaseScene();
    void ReleaseStreamSets();
    bool LayoutReady() const;
    void StartScene();
    // Tells, once a scene, the first source of each shape kind whose voice
    // sounds, each ambient category's first loop and each zone whose reverb
    // the scene takes (for the run's log: what of the layout plays).
    void ReportScene();
    void ReportSoundingShapes();

    // Source shapes: point, line set, box, slab and prism.
    static constexpr int32_t kSourceShapeKinds = 5;
    // The zones whose reverb is told: those a 32-bit mask holds.
    static constexpr int32_t kToldZones = 32;

    qmgl::CSoundScene* m_scene = nullptr;
    SoundLayoutResource* m_resource = nullptr;
    int32_t m_state = kIdle;
    int32_t m_layoutId = 0;
    std::vector<StreamSetEntry> m_streamSets;
    std::vector<Condition> m_conditions;
    float m_sourceFactor[kLayoutFactorCount] = {1.0f, 1.0f, 1.0f};
    float m_streamFactor[kLayoutFactorCount] = {1.0f, 1.0f, 1.0f};
    float m_masterGain = 1.0f;
    bool m_restartPending = false;
    bool m_suspended = false;
    bool m_stageFlag = false;
    bool m_rainFlag = false;
    uint32_t m_stageSwitchCalls = 0;
    uint32_t m_shapesSounded = 0;  // bit per shape kind, of the current scene
    uint32_t m_ambientsTold = 0;     // bit per ambient category
    uint32_t m_reverbZonesTold = 0;  // bit per zone
};

// The stream set id that stream source slot `slot` (0-47) plays; -1 outside.
int32_t LayoutStreamSetId(int32_t slot);

}  // namespace Sound
