// Game::PhotoMode::PhotoModeCharacters: the characters photo mode poses:
// slot 0 (the player's), five NPC slots and the scene's other characters.
// The controller owns it by value: SetUp when photo mode is entered,
// Update and MoveSlot every frame, Restore when it is left, Destroy with
// the scene.
//
// A shell until the posed characters are built: it takes over nothing in
// the world and keeps only what the controller asked of it (calls and the
// last slot moved), so that the controller's order can be followed.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

class PhotoModeCharacters {
public:
    static constexpr int32_t kNpcSlotCount = 5;

    void SetUp() { ++setUps; }
    void Restore() { ++restores; }
    void Update(float /*step*/) { ++updates; }
    // Slot 0 (`npc` false) or NPC slot `index` 0-4; other indices do nothing.
    void MoveSlot(float step, int32_t index, bool npc);
    // The camera page's "other characters" row.
    void SetSceneCharactersShown(bool shown) { sceneCharactersShown = shown; }
    // Frees every slot's lists.
    void Destroy() { ++destroys; }

    int32_t setUps = 0;
    int32_t restores = 0;
    int32_t updates = 0;
    int32_t destroys = 0;
    int32_t moves = 0;
    int32_t lastMovedIndex = -1;
    bool lastMovedNpc = false;
    float lastMoveStep = 0.0f;
    bool sceneCharactersShown = true;
};

}  // namespace Game::PhotoMode
