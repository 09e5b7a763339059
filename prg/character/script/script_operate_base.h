// Animation::ScriptOperateBase: one timed operation of an animation script
// list. The animation object calls OnEnd on the list it leaves, OnBegin on
// the list it enters and Apply on every operation of the running list once
// per update; each operation decides from the frame window it is handed
// whether it acts. One operation serves every character bound to its list,
// so operations keep no run-time state.
//
// Frames are 1/30 s from the motion's start. Thread rules: update thread.
#pragma once
#include <cstdint>
#include <new>
#include <string>

#include "qmgl/core/math/math_types.h"
#include "system/memory/byte_allocator.h"

namespace qmgl {
class IMemoryAllocator;
}
namespace qmx::xml {
class CElement;
}
namespace Character {
class CharacterObject;
}

namespace Animation {

// Strings of scripts live in the character arena.
using ScriptString =
    std::basic_string<char, std::char_traits<char>,
                      System::arena_allocator<char, System::get_character_allocator>>;

// Strings of touch-mode scripts, which share these attribute readers, live
// in the game arena.
using GameScriptString =
    std::basic_string<char, std::char_traits<char>,
                      System::arena_allocator<char, System::get_game_allocator>>;

// Frames per second of the script clock.
constexpr float kScriptFramesPerSecond = 30.0f;
// Slack of the firing window, in frames.
constexpr float kScriptFireSlack = 0.1f;

class ScriptOperateBase {
public:
    ScriptOperateBase() = default;
    ScriptOperateBase(const char* target, float targetFrame);
    // Reads "TargetFrame" and "Target".
    explicit ScriptOperateBase(const qmx::xml::CElement& element);
    virtual ~ScriptOperateBase() = default;
    ScriptOperateBase(const ScriptOperateBase&) = default;
    ScriptOperateBase& operator=(const ScriptOperateBase&) = delete;

    // A copy with every field, from the game arena (null without memory).
    virtual ScriptOperateBase* Clone() const { return nullptr; }
    virtual void OnBegin(Character::CharacterObject* /*character*/) {}
    virtual void OnEnd(Character::CharacterObject* /*character*/) {}
    // `frame`: the motion position after this update's advance; `delta`:
    // the advance (negative when playing backwards).
    virtual void Apply(Character::CharacterObject* character, float frame, float delta) = 0;
    // Appends an element named TypeName with "TargetFrame" and the written
    // attributes as the last child of `parent`.
    virtual void WriteXml(qmx::xml::CElement parent) const = 0;
    virtual const char* TypeName() const = 0;

    const char* GetTarget() const { return m_target.c_str(); }
    float GetTargetFrame() const { return m_targetFrame; }
    void SetTarget(const char* target) { m_target = target != nullptr ? target : ""; }
    void SetTargetFrame(float frame) { m_targetFrame = frame; }

    // The firing rule of point operations: the target lies in
    // [frame + 0.1, frame + delta + 0.1). NaN and delta <= 0 never fire.
    static bool Fires(float targetFrame, float frame, float delta);
    bool Fires(float frame, float delta) const { return Fires(m_targetFrame, frame, delta); }

protected:
    // The element with "TargetFrame" written; for WriteXml.
    qmx::xml::CElement BeginXml(qmx::xml::CElement parent) const;
    // A copy of `operation` from `arena`, for Clone; null (after the
    // allocation-failure hook) without memory.
    template <class T>
    static ScriptOperateBase* CloneInto(const T& operation, qmgl::IMemoryAllocator* arena);
    static void* AllocateClone(uint64_t bytes, qmgl::IMemoryAllocator* arena);

    ScriptString m_target;
    float m_targetFrame = 0.0f;
};

template <class T>
ScriptOperateBase* ScriptOperateBase::CloneInto(const T& operation, qmgl::IMemoryAllocator* arena)
{
    void* memory = AllocateClone(sizeof(T), arena);
    return memory != nullptr ? new (memory) T(operation) : nullptr;
}

// Destroys an operation and gives its memory back to `arena`.
void DestroyScriptOperation(ScriptOperateBase* operation, qmgl::IMemoryAllocator* arena);

// Attribute values: a missing attribute, or one whose text does not start
// with a number, leaves the value as it is.
void ReadScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value);
void ReadScriptFloat(const qmx::xml::CElement& element, const char* name, float* value);
// Up to four blank-separated floats; absent components keep their values.
void ReadScriptPosition(const qmx::xml::CElement& element, const char* name, float* xyzw);
void ReadScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value);
void ReadScriptString(const qmx::xml::CElement& element, const char* name, ScriptString* value);
void ReadScriptString(const qmx::xml::CElement& element, const char* name, GameScriptString* value);

// One step of the half-cosine fade of a transparency toward `value`, which
// it reaches at `targetFrame` after `length` frames; the step runs from
// `frame` to `end`. The curve's start is worked out again from the present
// opacity `current`, so the fade carries on from whatever the character
// shows. Answers the transparency to store.
float ScriptFadeStep(float targetFrame, float length, float value, float frame, float end, float current);

// Written values are formatted into 64 bytes: at most 63 characters.
constexpr int32_t kScriptValueBufferSize = 64;
void WriteScriptInt(qmx::xml::CElement element, const char* name, int32_t value);
void WriteScriptFloat(qmx::xml::CElement element, const char* name, float value);
// x, y and z only.
void WriteScriptPosition(qmx::xml::CElement element, const char* name, const float* xyzw);
void WriteScriptVector(qmx::xml::CElement element, const char* name, const Math::Vector4& value);
void WriteScriptString(qmx::xml::CElement element, const char* name, const char* value);

}  // namespace Animation
