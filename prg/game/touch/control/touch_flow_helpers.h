// Small helpers the touch flows and the ghost battle call: the touch tables
// by the indices those callers use, a weighted pick of a touch variant by
// character type, and a small key lookup.
//
// The table accessors are views over the touch tables (game/touch_tables.h):
// the four per-set tables (definitions first, then areas, poses and
// targets), the touch operations (the helper kinds) and the touch sets (the
// helper groups).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "game/touch/touch_tables.h"

class LoadSet;

namespace Game::Touchmode {

// Gives a helper character the resources of its load set (its model,
// motions, animations and shape data); false when the character cannot be
// used. The touch-mode manager installs the game's when it is made: the
// set-up every spawned character gets from its set.
using HelperBinder = bool (*)(Character::CharacterObject* character, const LoadSet& set);
// Null (before the manager is made): a helper character gets no resources.
// Returns the binder installed before.
HelperBinder SetHelperBinder(HelperBinder binder);

// The touch runner's helper: one character made from its type's load set
// and held through a handle on the character's handle list. Destroying it
// unlinks the handle; the character stays with the character manager.
class HelperHandle {
public:
    HelperHandle() = default;
    ~HelperHandle();
    HelperHandle(const HelperHandle&) = delete;
    HelperHandle& operator=(const HelperHandle&) = delete;

    // When nothing is held and the scene context is not null: creates the
    // character of `type` and `id`, and when the type's load set is live
    // binds it and holds it (true). A character that cannot be created
    // gives false; one whose set is not live (or cannot be bound) is
    // released again, so a later call with the same id can succeed.
    bool Spawn(void* sceneContext, int32_t type, uint16_t id);
    // Holds a character made elsewhere when nothing is held (false else).
    bool Hold(Character::CharacterObject* character)
    {
        if (character == nullptr || m_handle.character != nullptr)
            return false;
        m_handle.character = character;
        Character::CharacterHandle::Link(&m_handle);
        return true;
    }
    // Releases the held character through the character manager and
    // empties the handle; false when nothing is held.
    bool Release();
    // Forgets the character without unlinking (three nulls).
    void Clear() { m_handle = {}; }

    Character::CharacterObject* Get() const { return m_handle.character; }
    const Character::CharacterHandle& Handle() const { return m_handle; }

private:
    Character::CharacterHandle m_handle;
};

// Set 0 or 1; null outside.
inline TouchEntryDef* GetTouchTableA(int32_t set) { return GetTouchEntryDefs(set); }
inline TouchArea* GetTouchTableB(int32_t set) { return GetTouchAreas(set); }
inline TouchPoseDef* GetTouchTableC(int32_t set) { return GetTouchPoseDefs(set); }
inline TouchTargetDef* GetTouchTableD(int32_t set) { return GetTouchTargetDefs(set); }
// 0-47; null outside.
inline HelperKind* GetTouchOperation(int32_t index) { return GetHelperKind(index); }
// 0-8; null outside.
inline HelperGroup* GetTouchSet(int32_t index) { return GetHelperGroup(index); }

constexpr int32_t kTouchVariantScriptSlots = 4;

// One way a ghost type can react to a touch. Records of a type are ordered;
// their cumulative percents rise to 100 within each kind.
struct TouchVariant {
    int32_t kind;
    int32_t subKind;            // the entry; -1: any
    int32_t cumulativePercent;  // a roll below it picks the record
    int32_t value;              // the act the script's ghost put requests
    int32_t reactionAct;        // the act the ghost plays when shown; -1: none
    // Script indices; the list ends before the first value below 1.
    int32_t scripts[kTouchVariantScriptSlots];

    // How many scripts the list holds.
    int32_t CountScripts() const
    {
        int32_t n = 0;
        while (n < kTouchVariantScriptSlots && scripts[n] >= 1)
            ++n;
        return n;
    }
};

constexpr int32_t kTouchVariantTypeCount = 24;
// A positive index picks the record at index mod this.
constexpr int32_t kTouchVariantIndexRange = 65536;

// The variant of a character type. An index of 0 or more takes that record
// and draws nothing; a negative index picks by one roll of the global random
// generator: the first record whose kind matches (or `kind` is negative),
// whose sub-kind matches (or either is negative) and whose cumulative
// percent is above the roll (0-99). Null for a type without variants, an
// index past its records, or no record that qualifies.
const TouchVariant* ChooseTouchVariant(int32_t characterType, int32_t kind, int32_t subKind, int32_t index);
// The same with the roll given (0-99).
const TouchVariant* ChooseTouchVariantWithRoll(int32_t characterType, int32_t kind, int32_t subKind,
                                               int32_t index, int32_t roll);

// The event script of an entry of the small key table, or 0.
int32_t LookupTouchKey(int32_t key);

// Script indices 1-12 are ghost reactions, 13 ends them, the ones above are
// event scripts; only those above take over from the key table.
constexpr int32_t kTouchScriptNameCount = 17;
constexpr int32_t kLastReactionScript = 13;
// The name of a script index; null outside 0-16.
const char* GetTouchScriptName(int32_t index);

}  // namespace Game::Touchmode
