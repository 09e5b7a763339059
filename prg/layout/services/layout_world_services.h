// What the screens ask of the game world above them: the zone streamed in,
// the room a character stands in, whether the dying representation plays,
// the buddy's portrait, the touch button, the Finder's control type option,
// the in-game caption panel under the words and the HUD reset, and the
// filament manager's parts that point into the filament layout. Installed
// by the game at start-up (tests install their own); a service that is not
// installed answers as a world with nothing in it: no zone, no room (-1), no
// representation, no buddy, no touch, control type 0, no caption, and
// nothing to show, reset or release.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}  // namespace Character

namespace Layout {

class FilamentLayout;

struct LayoutWorldServices {
    // The zone manager's current zone; false without the manager.
    bool (*currentZone)(int32_t* zone) = nullptr;
    // The room code of the route node `character` stands in, -1 none.
    int32_t (*roomOf)(const Character::CharacterObject* character) = nullptr;
    bool (*dyingShown)() = nullptr;
    // The buddy's portrait index; false without a buddy.
    bool (*buddyPortrait)(int32_t* portrait) = nullptr;
    bool (*touchButtonHeld)() = nullptr;
    uint8_t (*controlTypeOption)() = nullptr;
    // The caption panel under the words: its kind (-1 hidden), shown with a
    // kind, text and value, hidden; and the in-game layout's HUD reset.
    int32_t (*captionKind)() = nullptr;
    void (*showCaption)(int32_t kind, int32_t text, int32_t value) = nullptr;
    void (*hideCaption)() = nullptr;
    void (*resetIngameLayout)() = nullptr;
    // The filament parts let go of a filament layout that is going.
    void (*releaseFilamentLayout)(const FilamentLayout* layout) = nullptr;
};

void SetLayoutWorldServices(const LayoutWorldServices& services);
const LayoutWorldServices& GetLayoutWorldServices();

bool FindWorldZone(int32_t* zone);                                  // false
int32_t GetCharacterRoom(const Character::CharacterObject* character);  // -1
bool IsDyingShown();                                                // false
bool FindBuddyPortrait(int32_t* portrait);                          // false
bool IsTouchButtonHeld();                                           // false
uint8_t GetControlTypeOption();                                     // 0
int32_t GetCaptionKind();                                           // -1
void ShowCaption(int32_t kind, int32_t text, int32_t value);
void HideCaption();
void ResetIngameLayout();
void ReleaseFilamentLayout(const FilamentLayout* layout);

}  // namespace Layout
