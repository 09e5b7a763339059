// The process-wide map state that both cursors share: the unlocked parts of
// the map list (area flags), the pins, the reveal-all, hidden and enabled
// switches, the reset a cursor's construction runs, and the door sweeps of
// the scenes and the story manager.
//
// The event scripts' names for the pin and switch operations are kept
// beside the map's own: AddMarker is AddPin, RemoveMarker RemovePins,
// SetScriptSwitchA SetRevealAll and SetScriptSwitchB SetMapHidden.
//
// Thread rules: update thread only; the state has no lock.
#pragma once
#include <cstdint>

namespace Map {

struct MapPin {
    int32_t key;  // map point key 0-16
    int32_t value;
};

// False in missions 9 and 32-35 and while the map is hidden: nothing new is
// recorded.
bool IsMapActive();
// Mission 9: rooms and points read as unknown, doors too unless reveal-all
// is set.
bool IsBlankMapMission();
bool IsRevealAll();
void SetRevealAll(bool reveal);
bool IsMapHidden();
void SetMapHidden(bool hidden);
bool IsMapEnabled();
void SetMapEnabled(bool enabled);

// False outside 0-23.
bool GetAreaFlag(int32_t index);
// Nothing outside 0-23.
void SetAreaFlag(int32_t index, bool value);
// The flags a new game starts with.
bool GetInitialAreaFlag(int32_t index);

// Appends the pair unless its key is outside 0-16 or the pair is listed;
// the list is not bounded (only the first 8 are saved).
void AddPin(int32_t key, int32_t value);
// Removes every pair with the key, keeping the order of the rest.
void RemovePins(int32_t key);
int32_t GetPinCount();
// {-1, -1} outside the list.
MapPin GetPin(int32_t index);
void ClearPins();

// Every door of every floor of every stage row unlocked (not opened).
void ClearAllDoorsLocked();
void ClearAllDoorsOpened();

// What a cursor's construction resets: reveal-all and hidden off, enabled
// on, the floors of stage row 1 fully known. Rooms elsewhere, area flags
// and pins keep their values.
void ResetMapState();

inline void AddMarker(int32_t key, int32_t value) { AddPin(key, value); }
inline void RemoveMarker(int32_t key) { RemovePins(key); }
inline void SetScriptSwitchA(int32_t flag) { SetRevealAll(flag != 0); }
inline void SetScriptSwitchB(int32_t flag) { SetMapHidden(flag != 0); }

}  // namespace Map
