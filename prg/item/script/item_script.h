// Item::ItemScript: joins one scripted item (a thrown knife or fireball, a
// ghost's hair or spirit, equipment whose load set carries a script) to the
// behaviour-script runtime. It owns a private machine, program, segment and
// context built from the compiled image, the motion state the script steers
// (Item::ScriptMotion), the script's clock and the effects the script
// started; it registers the item natives (item_script_natives.h) on its
// context, whose user data is the item script.
//
// Each Update calls the started entry's "::update" function with dt,
// integrates the motion and writes the pose into the target item's world
// matrix; once the script has stopped, Update lets the listed effects run
// out instead. A call that runs 100,000 instructions without returning
// stops the context as a failed call would. The item script holds one
// reference on the resource whose image it runs: the loaded program and the
// effect names point into it.
//
// Memory: the item script, its script objects, the result arrays and the
// effect list all come from one allocator (tag category 48). Per step the
// only allocation is the result array of the update call.
//
// Thread rules: update thread only; natives run inside Call on it.
#pragma once
#include <cstdint>

#include "item/script/script_effect_list.h"
#include "item/script/script_motion.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/script/module/script_segment.h"
#include "qmgl/script/script_builtins.h"
#include "qmgl/script/script_cell.h"

namespace qmgl {
class CSafeResource;
class CScriptContext;
class CScriptInputStream;
class CScriptMachine;
class CScriptProgram;
class CScriptValue;
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

// The values a call returned, owned: freed through the item script's
// allocator when the holder goes. Empty after any failure.
class ScriptResults {
public:
    ScriptResults() = default;
    ScriptResults(qmgl::IMemoryAllocator* allocator, qmgl::CScriptValue* values, uint16_t count)
        : m_allocator(allocator), m_values(values), m_count(count)
    {
    }
    ~ScriptResults() { Free(); }
    ScriptResults(ScriptResults&& other) noexcept { *this = static_cast<ScriptResults&&>(other); }
    ScriptResults& operator=(ScriptResults&& other) noexcept;
    ScriptResults(const ScriptResults&) = delete;
    ScriptResults& operator=(const ScriptResults&) = delete;

    uint16_t GetCount() const { return m_count; }
    const qmgl::CScriptValue* GetValues() const { return m_values; }
    void Free();

private:
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::CScriptValue* m_values = nullptr;
    uint16_t m_count = 0;
};

class ItemScript {
public:
    // Builds the script objects from `image` (`size` bytes) and registers
    // the item natives; `resource` (may be null) is the owner of the image
    // and is held for the item script's life.
    ItemScript(qmgl::IMemoryAllocator* allocator, qmgl::CSafeResource* resource, const void* image, uint64_t size);
    // Idle: no program.
    explicit ItemScript(qmgl::IMemoryAllocator* allocator);
    ~ItemScript();
    ItemScript(const ItemScript&) = delete;
    ItemScript& operator=(const ItemScript&) = delete;

    // Builds machine, program, segment and context in the host order and
    // registers the natives; on any failure the item script stays idle.
    void Setup(const void* image, uint64_t size);
    // Back to the initial state: not running, motion and clock reset, every
    // listed effect destroyed, the script objects destroyed; then Setup
    // when an image is given. A new `resource` replaces the held one.
    void Reset(qmgl::CSafeResource* resource, const void* image, uint64_t size);
    // Calls "<entry>::initialize"(argument) when the program has it and
    // selects "<entry>::update" as the update function (not running without
    // it). The clock, motion and effects stay as they are.
    void Start(const char* entry, uint64_t length, int32_t argument);
    // Calls `function` with the `argumentCount` values already pushed.
    ScriptResults Call(const qmgl::CScriptSymbol& function, uint16_t argumentCount);
    // One step of dt seconds (below 0.0011920929: nothing at all).
    void Update(float dt);
    // The script runs, or effects it started are still listed.
    bool IsActive() const { return IsRunning() || !m_effects.IsEmpty(); }
    bool IsRunning() const { return m_update.IsValid(); }
    // Position and rotation from the target's world matrix (without a
    // target: the origin and no rotation).
    void PullTargetPose();
    void SetPose(const Math::Matrix44& matrix);
    // One more native by name; false when the program declares no such
    // native or the segment has no room.
    bool RegisterNative(const char* name, qmgl::ScriptNativeFunction function);
    // Builds the script objects from an opened stream without natives.
    bool LoadProgram(qmgl::CScriptInputStream* stream);

    // Set by the owner: the item the script drives (not owned) and the
    // point it steers toward, written before every Start and Update.
    ItemObject* target = nullptr;
    Math::Vector4 targetPosition{0.0f, 0.0f, 0.0f, 0.0f};

    // For the natives.
    ScriptMotion& GetMotion() { return m_motion; }
    const ScriptMotion& GetMotion() const { return m_motion; }
    float GetPreviousTime() const { return m_previousTime; }
    float GetCurrentTime() const { return m_currentTime; }
    uint32_t GetDebugColour() const { return m_debugColour; }
    void SetDebugColour(uint32_t colour) { m_debugColour = colour; }
    ScriptEffectList& GetEffects() { return m_effects; }
    const ScriptEffectList& GetEffects() const { return m_effects; }
    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    qmgl::CScriptContext* GetContext() const { return m_context; }
    const qmgl::CSafeResource* GetResource() const { return m_resource; }

private:
    // Builds the four script objects from the stream; false (all torn down)
    // when one fails.
    bool BuildObjects(qmgl::CScriptInputStream* stream);
    // Running state, motion, clock, colour and effects back to the start.
    void ClearState();
    void DestroyObjects();
    void StepStopped();
    void WritePose();

    qmgl::IMemoryAllocator* m_allocator;
    qmgl::CScriptSymbol m_update;  // valid: the script runs
    ScriptMotion m_motion;
    float m_previousTime = 0.0f;
    float m_currentTime = 0.0f;
    uint32_t m_debugColour = 0;
    ScriptEffectList m_effects;
    qmgl::CScriptMachine* m_machine = nullptr;
    qmgl::CScriptProgram* m_program = nullptr;
    qmgl::CScriptContext* m_context = nullptr;
    qmgl::CScriptSegment m_segment;
    qmgl::CSafeResource* m_resource = nullptr;  // one reference
};

// A new item script from `allocator` over the resource's image; null when
// the allocation fails.
ItemScript* CreateItemScript(qmgl::IMemoryAllocator* allocator, qmgl::CSafeResource* resource, const void* image,
                             uint64_t size);
// Tears the item script down and frees it through `allocator`; nothing for null.
void DestroyItemScript(ItemScript* script, qmgl::IMemoryAllocator* allocator);

}  // namespace Item
