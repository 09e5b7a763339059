// The per-kind extensions of a touch's start record. The touch-mode manager
// builds the start record as the TouchRequest directly followed by the
// extension of the control that will run it; only that control reads it.
// Every field not written by the manager keeps the default given here.
//
// Thread rules: values of the update thread.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "game/touch/touch_request.h"
#include "game/touch/touch_tables.h"

namespace Stage {
struct StageObjectRecord;
}

namespace Game::Touchmode {

struct TouchControlExtension {
    bool immediate = false;     // true for kinds 1-3 and 23-26
    bool presentation = false;  // false for kinds 2, 24 and 26, else true
};

// The handle is a weak reference: copying the extension links a new handle
// to the same character, never a copy of another handle's links.
struct MortalTouchExtension {
    MortalTouchExtension() = default;
    MortalTouchExtension(const MortalTouchExtension& other) : ghostListGroup(other.ghostListGroup)
    {
        Bind(other.touchable.character);
    }
    MortalTouchExtension& operator=(const MortalTouchExtension& other);
    ~MortalTouchExtension() { Bind(nullptr); }
    // Points the handle at `character` (null: empty), unlinking it first.
    void Bind(Character::CharacterObject* character);

    Character::CharacterHandle touchable;
    int32_t ghostListGroup = kNoGhostListGroup;
};

struct OpenDoorExtension {
    int32_t doorMapId = -1;
    uint32_t targetStageId = 0;
    void* targetObject = nullptr;  // a Stage::StageObject
    int32_t doorKind = 0;
    float doorDistance = 0.0f;
    int32_t soundIndex = kNoTouchSound;
    // The door's static record: the object is looked up by it in its stage
    // on each use (null: the door is never found).
    const Stage::StageObjectRecord* objectRecord = nullptr;
};

struct PullObjectExtension {
    uint32_t stageId = 0;
    void* pulledObject = nullptr;  // a Stage::StageObject
    const char* pullName = nullptr;
    int32_t soundIndex = kNoTouchSound;
    const Stage::StageObjectRecord* objectRecord = nullptr;  // as the door's
};

// The request with one extension right behind it; a pointer to the record
// is a pointer to its request.
template <class Extension>
struct TouchStartRecord {
    TouchRequest request;
    Extension extension;
};

// The extension behind a request that a start record of that kind carries.
template <class Extension>
const Extension& ExtensionOf(const TouchRequest& request)
{
    return reinterpret_cast<const TouchStartRecord<Extension>&>(request).extension;
}

}  // namespace Game::Touchmode
