// What the in-game play step's files share: the input checks run at the end
// of a play step, the photo-mode refusal and entry constants, and the path of
// the photo-mode message file.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/ingame/ingame_scene_impl.h"

namespace System::Input {
struct PadEntry;
}

namespace Game::IngamePlay {

// Answers of CheckPhotoModeAvailable.
constexpr int32_t kPhotoModeRefusedSilently = 0;
constexpr int32_t kPhotoModeRefusedByScene = 1;
constexpr int32_t kPhotoModeRefusedByPosition = 2;
constexpr int32_t kPhotoModeAllowed = 3;
// The refusal messages of answers 1 and 2.
constexpr int32_t kRefusalMessageScene = 21067;
constexpr int32_t kRefusalMessagePosition = 21066;
// How long a refusal message stays up, seconds.
constexpr float kRefusalSeconds = 1.5f;
// The message group of photo mode's texts.
constexpr int32_t kPhotoModeMessageGroup = 19;

// The play step's game actions.
constexpr int32_t kActionFinder = 7;
constexpr int32_t kActionPhotoMode = 15;
constexpr int32_t kActionInventory = 43;
constexpr int32_t kActionPause = 44;
constexpr int32_t kActionMap = 50;

// What the input checks of one play step read.
struct InputFrame {
    const System::Input::PadEntry* pad = nullptr;
    float d = 0.0f;
    bool pauseRequested = false;
    // Set by the photo-mode check while its combination is pressed.
    bool combo = false;
};

// The input checks in their order; each that fires and ends the call
// answers true. Observed by name.
void RunInputChecks(IngameScene::IngameSceneImpl& scene, InputFrame& input);

// "RES:/text/<folder of the text language>/photo_mode.fmsg" into `out`.
void MakePhotoModeMessagePath(int32_t textLanguage, char* out, size_t capacity);

}  // namespace Game::IngamePlay
