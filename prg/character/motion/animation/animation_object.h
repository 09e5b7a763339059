// Animation::AnimationObject: plays the motions of an animation pack on a
// model. A motion is one record of the pack: its clip, the clip's start
// frame and the motion's length, its follow-up and its default blend.
// Requests only fill the pending fields; the next Update takes them, hands
// the clip to the owner's motion object and switches the animation-script
// operation list. Advance then moves the motion's own clock, loops, chains
// to the follow-up or stops at the end, and applies the script operations.
//
// A motion may come from another character (paired motions): then its
// table, script and clip are that character's, named by a handle that the
// character manager empties when the character goes.
//
// Units: position, end time and blends in seconds; script operations see
// frames of 1/30 s; clip start frames count 1/60 s, default blends 1/30 s.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "character/character_handle.h"

namespace qmgl {
class CCollisionObject;
}
namespace System {
template <typename T>
class FileDataResource;
}
namespace Character {
class CharacterObject;
}

namespace Animation {

class AnimationPackData;
class MotionObject;
class ScriptResource;
struct MotionParam;
struct MotionRecord;

using AnimationPackResource = System::FileDataResource<AnimationPackData>;

// What one step of an animation object tells its owner's update: the
// root-motion kind to apply (0: from the motion data) and how much of the
// step the motion used (shorter than the step when a follow-up is due).
struct MotionStep {
    int32_t rootMotionKind = 0;
    float stepTime = 0.0f;
};

class AnimationObject {
public:
    // Script operations count frames of this many per second.
    static constexpr float kScriptFramesPerSecond = 30.0f;
    // Clip start frames count this many per second.
    static constexpr float kClipFramesPerSecond = 60.0f;
    // BlendSpeed results below this become 0.
    static constexpr float kSpeedFloor = 0.001f;
    // Start flag of a parameter row: the motion ends one script frame early
    // (and, as a follow-up, starts one late).
    static constexpr uint8_t kEndEarlyStartFlag = 0x2;

    AnimationObject() = default;
    virtual ~AnimationObject();
    AnimationObject(const AnimationObject&) = delete;
    AnimationObject& operator=(const AnimationObject&) = delete;

    // Unlinks and empties the pending source, clears its flag.
    virtual void ClearPendingSource();
    // Takes a pending request (when it need not wait for the end) and hands
    // the clip to the motion object; true when a motion was started.
    virtual bool Update(Character::CharacterObject* character, MotionObject* motionObject, MotionStep* out);
    // Hands the current motion's clip from `source`'s package to `target`;
    // false when nothing started or nothing could be handed over.
    virtual bool StartMotion(bool started, MotionObject* source, MotionObject* target, int32_t rootMotionKind);

    // Requests. None checks the id: an id outside the table gives the empty
    // record, which starts nothing. A blend below 0 is the motion's own.
    void PlayMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed, float blendTime);
    // As PlayMotion, taken once the running motion has looped or ended.
    void QueueMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed, float blendTime);
    // Keeps the pending source.
    void SetPendingMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed, bool waitForEnd,
                          float blendTime);
    // Plays motion `id` of `source`'s table (null: as PlayMotion).
    void PlayMotionOf(Character::CharacterObject* source, int32_t id, int32_t rootMotionKind, float startPos,
                      float speed, float blendTime);
    // Requests the current motion's follow-up, when it is a motion of the
    // table above 0.
    void PlayNextMotion(int32_t rootMotionKind, float startPos, float speed, float blendTime);
    // Binds the pack and script and requests motion 0.
    void Bind(const AnimationPackResource* pack, const ScriptResource* scriptResource);

    // Per frame: BeginFrame, Advance (owners that are not characters), the
    // owner's work, EndFrame.
    void BeginFrame(float dt);
    void Advance(float dt, Character::CharacterObject* character, MotionObject* motionObject, MotionStep* out);
    void EndFrame(float /*dt*/) {}
    // speed = (1 - rate) x speed + target x rate; below 0.001 it is 0.
    void BlendSpeed(float target, float rate);

    int32_t GetMotionId() const { return m_motionId; }
    int32_t GetPendingMotionId() const { return m_pendingMotionId; }
    bool IsMotionEnded() const { return m_ended; }
    bool HasStartedMotion() const { return m_startedThisFrame; }
    bool HasChainedMotion() const { return m_chainedThisFrame; }
    bool HasLooped() const { return m_loopedThisFrame; }
    // Test hook: stands in for the last update's two reports (harnesses
    // that script a motion's hand-over or wrap). The next BeginFrame clears
    // both, except one with dt < 0, which leaves them as they are.
    void SetUpdateReports(bool chainedMotion, bool looped)
    {
        m_chainedThisFrame = chainedMotion;
        m_loopedThisFrame = looped;
    }
    bool IsStartRequested() const { return m_startRequested; }
    bool IsWaitingForEnd() const { return m_waitForEnd; }
    // False while frozen; forward: previous < t <= position; backward:
    // position <= t < previous.
    bool PassedFrame(float t) const;

    // The table of the current motion: the source character's when the
    // motion comes from it (none when that character is gone), else the
    // pack's. Null without one.
    const AnimationPackData* GetMotionTable() const;
    bool HasMotionTable() const { return GetMotionTable() != nullptr; }
    // Records of the current table; the empty record without a table.
    const MotionRecord& GetMotionRecord(int32_t id) const;
    const MotionRecord& FindMotionRecordByKey(const char* key, size_t length) const;
    // The table and record of the pending request; null and the empty
    // record when no start is requested.
    const AnimationPackData* GetPendingMotionTable() const;
    const MotionRecord& GetPendingMotionRecord() const;
    const AnimationPackData* GetOwnMotionTable() const;
    const MotionRecord& GetOwnMotionRecord(int32_t id) const;
    const MotionRecord& FindOwnMotionRecordByKey(const char* key, size_t length) const;
    // The current motion's record (set when a clip starts).
    const MotionRecord* GetCurrentRecord() const { return m_record; }
    // Whether that record is one of the own pack's list: false for the
    // empty record of an id outside the table and for a motion of another
    // character (its record is that character's).
    bool IsListMotion() const;
    Character::CharacterObject* GetSourceCharacter() const;

    // Kind tests of the current motion (false without a table) and of a
    // given record (false without a row).
    bool IsMotionKind0Or10() const;
    bool IsMotionKind1() const;
    bool IsMotionKind2() const;
    bool IsMotionKind5() const;
    bool IsMotionKind6To8Or13To14() const;
    bool IsMotionKind7() const;
    bool IsMotionKind8To9Or14() const;
    bool IsMotionKind10() const;
    bool IsMotionKind12() const;
    bool IsMotionKind15() const;
    static bool IsMotionKind0Or10(const MotionRecord& record);
    static bool IsMotionKind1(const MotionRecord& record);
    static bool IsMotionKind2(const MotionRecord& record);
    static bool IsMotionKind5(const MotionRecord& record);
    static bool IsMotionKind6To8Or13To14(const MotionRecord& record);
    static bool IsMotionKind7(const MotionRecord& record);
    static bool IsMotionKind8To9Or14(const MotionRecord& record);
    static bool IsMotionKind10(const MotionRecord& record);
    static bool IsMotionKind12(const MotionRecord& record);
    static bool IsMotionKind15(const MotionRecord& record);

    const AnimationPackResource* GetPack() const { return m_pack; }
    const ScriptResource* GetScriptResource() const { return m_scriptResource; }
    bool HasRunningScripts() const { return m_runningList != nullptr; }
    // The playback rate: motion time advances by dt x rate (1 normal,
    // negative backwards). A start takes its request's rate, so a rate
    // written while a start is requested is also the starting motion's:
    // callers write it after asking for the motion it belongs to. (A
    // character's movement scale, which leaves motion time alone, is its
    // root axis scale.)
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed)
    {
        m_speed = speed;
        if (m_startRequested)
            m_pendingSpeed = speed;
    }
    float GetEndTime() const { return m_endTime; }
    float GetPosition() const { return m_position; }
    void SetPosition(float position) { m_position = position; }
    float GetPreviousPosition() const { return m_previousPosition; }
    float GetPendingStartPosition() const { return m_pendingStartPosition; }
    float GetPendingSpeed() const { return m_pendingSpeed; }
    float GetPendingBlendTime() const { return m_pendingBlendTime; }
    int32_t GetPendingRootMotionKind() const { return m_pendingRootMotionKind; }
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

    // The speed a mover derived from its stick:
    // min + (max - min) x clamp((stick - lo) / (hi - lo), 0, 1), stored as
    // the base speed and returned (an empty range lo >= hi gives min below
    // lo and max from lo on).
    float SpeedFromStick(float stick, float lo, float hi, float min, float max);
    // The base speed scales the playback rate: the motion advances by
    // dt x GetPace(). It holds for the motion that plays and for a motion
    // requested in the same frame; a motion started later begins at 1.
    float GetBaseSpeed() const { return m_baseSpeed; }
    void SetBaseSpeed(float speed)
    {
        m_baseSpeed = speed;
        m_baseSpeedSetThisFrame = true;
    }
    float GetPace() const { return m_speed * m_baseSpeed; }
    // Four factors and a mode byte a mover leaves for the motion's root
    // movement; kept across motion starts.
    void SetMotionVector(const float vector[4], uint8_t mode);
    const float* GetMotionVector() const { return m_motionVector; }
    uint8_t GetMotionVectorMode() const { return m_motionVectorMode; }

    // Set by a script operation, cleared at every motion start.
    bool changingPermitted = false;
    // The pause byte the event scripts and the character slots write;
    // nothing reads it yet.
    uint8_t pauseFlag = 0;
    // The animation's state number (3: its override state, which the
    // sensor pass tests); no step sets it yet.
    int32_t state = 0;
    // The running motion's shutter-chance curve, -1 for none.
    int32_t curveId = -1;
    // The motion class the player's movers scale their speeds by (0 plain;
    // 3 the run of the slowed types, 8 and 10 the capped walks); no step
    // sets it yet.
    int32_t motionClass = 0;

protected:
    // Whether the record has a motion block (a motion to play).
    static bool HasEntry(const MotionRecord& record);
    // The row's kind word, or -1 without a row.
    static int32_t KindOf(const MotionRecord& record);
    // The animation object of a character (its main one).
    static AnimationObject* AnimationOf(Character::CharacterObject* character);
    // Takes the attack-hit object out of the registry.
    void RemoveAttackHit();
    // A request with a cleared pending source.
    void Request(int32_t id, int32_t rootMotionKind, float startPos, float speed, bool waitForEnd,
                 float blendTime);
    // Ends the old operation list and begins the one the script binds to
    // the current motion.
    void SwitchScripts(Character::CharacterObject* character);
    // The table that `fromSource` and `source` choose.
    const AnimationPackData* TableOf(bool fromSource, const Character::CharacterHandle& source) const;

    const MotionRecord* m_record = nullptr;
    const AnimationPackResource* m_pack = nullptr;
    const ScriptResource* m_scriptResource = nullptr;
    const void* m_runningList = nullptr;  // ScriptResource::OperationList
    int32_t m_motionId = 0;
    float m_speed = 1.0f;
    Character::CharacterHandle m_source;
    Character::CharacterHandle m_pendingSource;
    bool m_fromSource = false;
    bool m_pendingFromSource = false;
    int32_t m_pendingMotionId = 0;
    int32_t m_pendingRootMotionKind = 0;
    float m_pendingStartPosition = 0.0f;
    float m_pendingSpeed = 1.0f;
    float m_pendingBlendTime = -1.0f;
    bool m_waitForEnd = false;
    bool m_startRequested = false;
    float m_endTime = 0.0f;
    float m_position = 0.0f;
    float m_previousPosition = 0.0f;
    bool m_frozen = false;
    float m_baseSpeed = 1.0f;
    // Set by SetBaseSpeed, cleared by the next Update: whether a start keeps
    // the base speed.
    bool m_baseSpeedSetThisFrame = false;
    float m_motionVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_motionVectorMode = 0;
    bool m_ended = false;
    bool m_startedThisFrame = false;
    bool m_chainedThisFrame = false;
    bool m_loopedThisFrame = false;
    qmgl::CCollisionObject* m_attackHit = nullptr;
};

}  // namespace Animation
