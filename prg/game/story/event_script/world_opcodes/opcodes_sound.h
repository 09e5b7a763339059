// Game::Story::EventScript sound rows: the opcodes that play and stop music,
// sound effects and voices, switch the sound layouts and set the sound
// managers' script marks. Every SE and voice a script starts carries the
// caller keys (1, id), so a script stop by id ends only what scripts
// started; 156 and 157 pass (0, 0) and no script stop reaches them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpPlayBgm = 154;
constexpr uint32_t kOpStopBgm = 155;
constexpr uint32_t kOpScriptPlaySe = 156;
constexpr uint32_t kOpScriptPlaySeAt = 157;
constexpr uint32_t kOpSubtitleVoice = 192;
constexpr uint32_t kOpStopSubtitleVoice = 193;
constexpr uint32_t kOpCharacterSubtitleVoice = 206;
constexpr uint32_t kOpCharacterSubtitleVoiceB = 207;
constexpr uint32_t kOpCharacterSubtitleVoiceC = 208;
constexpr uint32_t kOpPlaySeKeyed = 336;
constexpr uint32_t kOpPlaySeAtKeyed = 337;
constexpr uint32_t kOpPlaySeNearPlayer = 338;
constexpr uint32_t kOpPlaySeNearPlayerB = 339;
constexpr uint32_t kOpPlaySeGain = 340;
constexpr uint32_t kOpPlaySeAtGain = 341;
constexpr uint32_t kOpPlaySeAtGainB = 342;
constexpr uint32_t kOpPlaySeNearPlayerGain = 343;
constexpr uint32_t kOpPlaySeOnSelected = 344;
constexpr uint32_t kOpStopSe = 345;
constexpr uint32_t kOpEnableSoundLayout = 346;
constexpr uint32_t kOpDisableSoundLayout = 347;
constexpr uint32_t kOpPlayVoice = 348;
constexpr uint32_t kOpPlayVoiceAt = 349;
constexpr uint32_t kOpPlayVoiceNearPlayer = 350;
constexpr uint32_t kOpPlayVoiceGain = 351;
constexpr uint32_t kOpPlayVoiceAtGain = 352;
constexpr uint32_t kOpPlayVoiceAtGainB = 353;
constexpr uint32_t kOpPlayVoiceNearPlayerGain = 354;
constexpr uint32_t kOpPlayVoiceNearPlayerGainB = 355;
constexpr uint32_t kOpStopVoice = 356;
constexpr uint32_t kOpStartVoiceChannel = 357;
constexpr uint32_t kOpSetSoundLayoutVolume = 358;
constexpr uint32_t kOpSetSoundManagerMode = 359;
constexpr uint32_t kOpSetSeScriptMark = 360;

// The first caller key of every sound a script starts by id.
constexpr int32_t kScriptSoundKey = 1;

// Puts the sound rows into `table` (497 entries).
void InstallSoundHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
