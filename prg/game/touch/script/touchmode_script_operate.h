// Game::Touchmode::ScriptOperateBase: one timed operation of a touch-mode
// script list, and Game::Touchmode::ScriptOperateContext, the record the
// touch flow fills before it runs a list and reads back afterwards.
//
// The flow calls Execute on every operation of its list once per frame, in
// list order, with `time` (the state time before this frame's step) and
// `step`, both in frames of 1/30 s. An operation fires when its state name
// equals the flow state's name (byte for byte; the camera moves skip this)
// and TargetFrame lies in [time + 0.1, (time + step) + 0.1). A TargetFrame
// that was absent or did not parse is NaN and never fires. One list serves
// every flow that takes it, so operations keep no run-time state.
//
// Operations, their strings and clones live in the game arena. Thread
// rules: update thread only.
#pragma once
#include <cstdint>
#include <new>

#include "character/character_handle.h"
#include "character/script/script_operate_base.h"
#include "qmgl/core/math/math_types.h"

namespace qmx::xml {
class CElement;
}
namespace Character {
class CharacterObject;
}
namespace Game::Camera {
struct CameraCutPoint;
}

namespace Game::Touchmode {

using ScriptString = Animation::GameScriptString;

// Base selectors of positions and local matrices.
constexpr int32_t kScriptBaseWorld = 0;
constexpr int32_t kScriptBaseTouch = 1;   // the context's base matrix
constexpr int32_t kScriptBasePlayer = 2;  // the player's world matrix

// Frames of the script clock to seconds.
constexpr float kScriptFrameSeconds = 0.033333335f;
constexpr float kScriptDegreesToRadians = 0.017453292f;

// The ghost's reaction record: the act it plays when it appears.
struct ScriptReactionRecord {
    int32_t reactionActId = -1;  // -1: none
};

struct ScriptOperateContext {
    ScriptOperateContext() = default;
    // A copy links its own character handles.
    ScriptOperateContext(const ScriptOperateContext& other);
    ScriptOperateContext& operator=(const ScriptOperateContext& other);
    ~ScriptOperateContext();

    void SetPlayer(Character::CharacterObject* character);
    void SetGhost(Character::CharacterObject* character);
    Character::CharacterObject* GetPlayer() const { return player.character; }
    Character::CharacterObject* GetGhost() const { return ghost.character; }

    // 1: baseMatrix; 2: the player's world matrix (identity without a
    // player); any other value: the identity.
    Math::Matrix44 SelectBase(int32_t selector) const;

    // The shared step of the four camera moves: an unforced CutMove request
    // on the selected base with `cutPoint` as its entry `index` (0-3),
    // depth of field off. The id is dropped.
    static void PostCameraCutPoint(ScriptOperateContext* context, int32_t selector, int32_t connect,
                                   int32_t returnType, int32_t index, const Game::Camera::CameraCutPoint& cutPoint);

    int32_t state = 0;  // index into kFlowStateNames
    float stateTime = 0.0f;
    int32_t cameraRequestId = -1;
    Character::CharacterHandle player;
    Character::CharacterHandle ghost;
    Math::Matrix44 baseMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    bool noHelper = false;
    bool cancelAllowed = true;
    const ScriptReactionRecord* reactionRecord = nullptr;

private:
    void CopyFrom(const ScriptOperateContext& other);
};

class ScriptOperateBase;
// Destroys an operation and gives its memory back to the game arena.
void DestroyScriptOperation(ScriptOperateBase* operation);
// Game-arena memory for an operation (null when the arena is full), and its
// release when the operation was never built.
void* AllocateScriptOperationMemory(uint64_t bytes);
void ReleaseScriptOperationMemory(void* memory);

class ScriptOperateBase {
public:
    ScriptOperateBase(const char* target, const char* state, float targetFrame);
    // Reads "TargetFrame", "Target" and "TargetState".
    explicit ScriptOperateBase(const qmx::xml::CElement& element);
    virtual ~ScriptOperateBase() = default;
    ScriptOperateBase(const ScriptOperateBase&) = default;
    ScriptOperateBase& operator=(const ScriptOperateBase&) = delete;

    // A copy of every field from the game arena; null without memory.
    virtual ScriptOperateBase* Clone() const { return nullptr; }
    virtual void OnBegin(ScriptOperateContext* /*context*/) {}
    virtual void OnEnd(ScriptOperateContext* /*context*/) {}
    virtual void Execute(ScriptOperateContext* context, float time, float step) = 0;
    // Appends the operation's element as the last child of `parent`.
    virtual void WriteXml(qmx::xml::CElement parent) const = 0;
    virtual const char* GetElementName() const = 0;

    const char* GetTarget() const { return m_target.c_str(); }
    const char* GetTargetState() const { return m_targetState.c_str(); }
    float GetTargetFrame() const { return m_targetFrame; }
    void SetTarget(const char* text) { m_target = text != nullptr ? text : ""; }
    void SetTargetState(const char* text) { m_targetState = text != nullptr ? text : ""; }
    void SetTargetFrame(float value) { m_targetFrame = value; }

    // The state name equals the name of flow state `state` (0-14).
    bool MatchesState(int32_t state) const;
    // TargetFrame lies in this frame's window.
    bool InWindow(float time, float step) const;
    // Both: the rule of every operation that compares the state.
    bool Fires(const ScriptOperateContext& context, float time, float step) const
    {
        return MatchesState(context.state) && InWindow(time, step);
    }

protected:
    // The element with "TargetFrame" written; for WriteXml.
    qmx::xml::CElement BeginXml(qmx::xml::CElement parent) const;
    // A copy of `operation` in the game arena, for Clone.
    template <class T>
    static ScriptOperateBase* CloneOf(const T& operation);

    ScriptString m_target;
    ScriptString m_targetState;
    float m_targetFrame;
};

template <class T>
ScriptOperateBase* ScriptOperateBase::CloneOf(const T& operation)
{
    void* memory = AllocateScriptOperationMemory(sizeof(T));
    if (memory == nullptr)
        return nullptr;
    // Copying the strings takes arena memory too; an exhausted arena throws
    // from the allocator, and the half-built copy goes back.
    try {
        return new (memory) T(operation);
    } catch (const std::bad_alloc&) {
        ReleaseScriptOperationMemory(memory);
        return nullptr;
    }
}

}  // namespace Game::Touchmode
