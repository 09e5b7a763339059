// The other names that callers elsewhere in the game know the ghost
// battle's operations by, gathered in one place. Each class derives from
// its alias mixin, so that both names reach the one operation; the mixins
// add no state.
//
// Thread rules: those of the class the alias forwards to.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Ghost {

// Game::Ghost::GhostManager's other names.
template <class Manager>
class GhostManagerAliases {
public:
    // The in-game scene's run: Reset and Dispose.
    void BeginRun() { Self().Reset(); }
    void EndRun() { Self().Dispose(); }
    // The character bank's names for the encounter table and its cancel.
    void SetGhostSet(int32_t tableIndex) { Self().SetEncounterTable(tableIndex); }
    void ResetGhostSet(uint8_t reselect) { Self().CancelEncounter(reselect); }
    // The release half of ResetZoneGhost: the zone ghosts go, the part
    // keeps its row and state.
    void RemoveInstanceOneCharacters() { Self().ReleaseZoneGhosts(); }
    // The event scripts' test of an encounter ghost.
    bool HasGhostState2(const Character::CharacterObject* character) const
    {
        return Self().IsEncounterGhost(character);
    }
    // The touch interaction's ghost.
    Character::CharacterObject* SpawnTouchGhost(int32_t mode) { return Self().SpawnScriptedEncounter(mode); }

private:
    Manager& Self() { return static_cast<Manager&>(*this); }
    const Manager& Self() const { return static_cast<const Manager&>(*this); }
};

// Game::Direction::MonitoringCameraManager's other names. IsActive is the
// view showing, not the active flag (which is the enable mark); the text
// mark is the hold.
template <class Manager>
class MonitoringCameraAliases {
public:
    // The story commands' hand-overs in states 3 and 7.
    void ContinueFromState3() { Self().BeginView(); }
    void ContinueFromState7() { Self().EndView(); }
    // The in-game scene's test for the monitoring-camera HDR pass.
    bool IsActive() const { return Self().IsViewShowing(); }
    void SetEnableMark(int32_t flag) { Self().SetActive(flag); }
    uint8_t GetEnableMark() const { return Self().GetActive(); }
    void SetTextMark(int32_t flag) { Self().SetHold(flag); }
    uint8_t GetTextMark() const { return Self().GetHold(); }

private:
    Manager& Self() { return static_cast<Manager&>(*this); }
    const Manager& Self() const { return static_cast<const Manager&>(*this); }
};

}  // namespace Game::Ghost
