// Game::Story::EventScript world rows: the opcodes that drive the game
// world around the script (camera and screen, messages and maps, ...), one
// installer per topic.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpFadeIn = 178;
constexpr uint32_t kOpFadeOutBlack = 179;
constexpr uint32_t kOpFadeOutWhite = 180;
constexpr uint32_t kOpFadeOutForMovie = 181;
constexpr uint32_t kOpResetFade = 182;
constexpr uint32_t kOpEndFixedCamera = 166;
constexpr uint32_t kOpVibrate = 301;
constexpr uint32_t kOpDefaultCamera = 366;
constexpr uint32_t kOpDefaultCameraAlt = 367;
constexpr uint32_t kOpShakeCamera = 368;
constexpr uint32_t kOpCameraNoEffect = 369;
constexpr uint32_t kOpAddMapMarker = 214;
constexpr uint32_t kOpRemoveMapMarker = 215;
constexpr uint32_t kOpSetMapEntryMark = 217;
constexpr uint32_t kOpShowMapEntry = 285;
constexpr uint32_t kOpSetMapEntryVisible = 286;
constexpr uint32_t kOpClearMapEntryVisible = 287;
constexpr uint32_t kOpSetMapAreaMark = 289;
constexpr uint32_t kOpSetMapOptionA = 324;
constexpr uint32_t kOpSetMapOptionB = 325;
// The message rows that do nothing but go on.
constexpr uint32_t kOpMessageNoEffect[] = {176, 177, 222, 223};

// The fades' draw priorities: on top of the game's panels, else below them.
constexpr int32_t kScriptFadePriorityTop = 12;
constexpr int32_t kScriptFadePriority = 5;

// Camera, screen effects, cutscenes and movies.
void InstallCameraHandlers(HandlerEntry* table);
// Message windows, pop-ups, event panels and maps.
void InstallMessageHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
