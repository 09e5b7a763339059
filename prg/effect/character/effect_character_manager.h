// Effect::EffectCharacterManager: brings a character's effects with it. On
// the character created event it offers the effect package of the
// character's load set to the manager in the type's data slot (the set being
// the character's load-set instance), starts the effects authored on its
// model (the "EFECT" records of its animation package) and the standing
// effects of its type; on the release event it withdraws the slot. Running
// effects are left to the character's effect list.
//
// Thread rules: the events are raised on the update thread.
#pragma once
#include <cstdint>

#include "character/character_events.h"
#include "system/typed_event_handler.h"

namespace Effect {

class EffectDataResource;

// What a character's load set offers: its index (after the costume
// mapping), its effect package and its "EFECT" records (null: none).
struct CharacterEffectSource {
    int32_t loadSetIndex = -1;
    EffectDataResource* data = nullptr;
    const uint8_t* records = nullptr;
    uint64_t recordBytes = 0;
};

class EffectCharacterManager final : public stxx::typed_event_handler<Character::CharacterCreatedEvent>,
                                     public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    void Handle(const Character::CharacterCreatedEvent& event) override
    {
        if (m_enabled)
            OnCharacterCreated(event.character);
    }
    void Handle(const Character::CharacterReleaseEvent& event) override
    {
        if (m_enabled)
            OnCharacterReleased(event.character);
    }
    // Tests of other callers switch the event handling off (it stays
    // linked); on by default.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    void OnCharacterCreated(Character::CharacterObject* character);
    void OnCharacterReleased(Character::CharacterObject* character);

    // The load set of a character, false when it has none. Tests install
    // their own (null: the load-set manager's).
    using SourceFinder = bool (*)(const Character::CharacterObject* character, CharacterEffectSource* out);
    static void SetSourceFinder(SourceFinder finder);
    static bool FindSource(const Character::CharacterObject* character, CharacterEffectSource* out);

private:
    bool m_enabled = true;
};

}  // namespace Effect
