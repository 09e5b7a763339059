// The template game's first cutscene as numbers that its files
// (template_cutscene.cpp, template_cutscene_scripts.cpp), the mission's
// story and the tests that watch it play share.
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_cutscene {

// The cutscene's id: its movie-table row (an in-game cutscene) and its base
// load set, whose files lie in kFolder below "rtm/".
constexpr int32_t kEventId = 1;
constexpr const char kFolder[] = "EV0102";
// Its length in event frames (30 a second), and the frame at which its
// second cut begins. Each cut's start seeds the game's random generator
// with the frame it begins in (the last one, 35, is what play goes on
// from): the ghost's random choices that the routes meet after the
// cutscene follow from it, and the death route's ghost rushes the player
// standing in room B three times within its minute from this seed.
constexpr float kEndFrame = 60.0f;
constexpr float kSecondCutFrame = 36.0f;
// The music of its movie-table row, which the event plays: one second,
// played once, so that the cutscene still ends at its end frame.
constexpr int32_t kMusicId = 1202;
constexpr uint32_t kMusicFrames = 48000;
// The subtitle it shows, and the frame of its cut at which it opens: a line
// of the movie subtitles' file (message slot 15).
constexpr int32_t kSubtitleMessage = 15010;
constexpr float kSubtitleFrame = 6.0f;

// The event's objects: the names its scripts call them by, the model names
// that choose their works, and their ids.
//   - the player's double, of her own live load set (a character work);
//   - the mission's ghost, of its event object set (a ghost's work);
//   - the hand light (the flashlight's work), of its object set, which
//     the load list asks for before the event plays;
//   - a charm on a string (an item's work), of its object set, which is
//     asked for only when its key comes near, so the event waits for it;
//   - VOZI beside the double (a character work), of her object set, which
//     the load list asks for: her model wears cloth, which the scripts'
//     cloth operations steer, hold, pre-roll and hang collisions on.
constexpr const char kPlayerObject[] = "diz";
constexpr const char kPlayerModel[] = "H_DIZ_A";
constexpr int16_t kPlayerObjectId = 1;
constexpr const char kGhostObject[] = "kagome";
constexpr const char kGhostModel[] = "G_KAG_A";
constexpr int16_t kGhostObjectId = 2;
constexpr const char kLightObject[] = "light";
constexpr const char kLightModel[] = "R_LIT_A";
constexpr int16_t kLightObjectId = 3;
constexpr const char kCharmObject[] = "charm";
constexpr const char kCharmModel[] = "R_HAR_A";
constexpr int16_t kCharmObjectId = 4;
constexpr const char kFigureObject[] = "vozi";
constexpr const char kFigureModel[] = "H_VOZ_A";
constexpr int16_t kFigureObjectId = 5;
// The frame the charm's key begins at, and the frame every object's last
// key ends at: from there the load list gives the objects' bank slot back.
constexpr float kCharmFrame = 10.0f;
constexpr float kObjectsEndFrame = 50.0f;
// The event's own effect (its effect pack): one attached to the ghost, the
// others placed in the event's space.
constexpr const char kEffectName[] = "EV0102_wisp";
constexpr const char kPlacedEffectName[] = "EV0102_wisp_SB_HM";
// The stage effect the program script stops in the second cut (the stage's
// dust); the script starts it again when it is let go after the event.
constexpr int32_t kStoppedStageEffect = 74;

}  // namespace testsupport::template_cutscene
