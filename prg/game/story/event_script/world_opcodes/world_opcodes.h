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
constexpr uint32_t kOpShowUnderWord7 = 153;
constexpr uint32_t kOpClearEventText = 167;
constexpr uint32_t kOpShowFullText = 168;
constexpr uint32_t kOpCloseFullText = 169;
constexpr uint32_t kOpShowMessageA = 170;
constexpr uint32_t kOpCloseMessageWindow = 171;
constexpr uint32_t kOpShowStill = 172;
constexpr uint32_t kOpCloseStill = 173;
constexpr uint32_t kOpShowUnderWord = 174;
constexpr uint32_t kOpHideUnderWord = 175;
constexpr uint32_t kOpShowMessageB = 189;
constexpr uint32_t kOpShowSpeakerMessage = 190;
constexpr uint32_t kOpShowFullTextWith = 191;
constexpr uint32_t kOpGiveItemByDifficulty = 194;
constexpr uint32_t kOpShowItemByDifficulty = 195;
constexpr uint32_t kOpOpenCommonWindowValues = 196;
constexpr uint32_t kOpShowPopup = 197;
constexpr uint32_t kOpClosePopup = 198;
constexpr uint32_t kOpPopupSuccess = 199;
constexpr uint32_t kOpPopupSuccessClose = 200;
constexpr uint32_t kOpPopupFail = 201;
constexpr uint32_t kOpPopupFailClose = 202;
constexpr uint32_t kOpShowUpdateNotice = 203;
constexpr uint32_t kOpShowUpdateNoticeQuiet = 204;
constexpr uint32_t kOpShowPlaceNotice = 205;
constexpr uint32_t kOpShowCommonText = 209;
constexpr uint32_t kOpShowCommonTextWith = 210;
constexpr uint32_t kOpCloseCommonText = 211;
constexpr uint32_t kOpShowUnderWord8 = 212;
constexpr uint32_t kOpHideUnderWordB = 213;
constexpr uint32_t kOpShowNextPlaceNotice = 218;
constexpr uint32_t kOpCloseNextPlaceNotice = 219;
constexpr uint32_t kOpSetEvent2DSwitch = 220;
constexpr uint32_t kOpSetEvent2DSwitchAlt = 221;
constexpr uint32_t kOpShowEventLayouts = 322;
constexpr uint32_t kOpHideEventLayouts = 323;
// The message rows that do nothing but go on.
constexpr uint32_t kOpMessageNoEffect[] = {176, 177, 222, 223};

// The fades' draw priorities: on top of the game's panels, else below them.
constexpr int32_t kScriptFadePriorityTop = 12;
constexpr int32_t kScriptFadePriority = 5;

// Camera, screen effects, cutscenes and movies.
void InstallCameraHandlers(HandlerEntry* table);
// Message windows, pop-ups, event panels and maps.
void InstallMessageHandlers(HandlerEntry* table);
// The parts of InstallMessageHandlers: the in-game text window's rows and
// the rows of the panels around it.
void InstallTextWindowHandlers(HandlerEntry* table);
void InstallMessagePanelHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
