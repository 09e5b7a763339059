// Game::Story::EventScript player rows: the opcodes that set the player
// object, the player character, the companion (her push, forced motion
// column and wetness) and the input layer's script locks. Each looks its owner up anew and does nothing when
// it is absent; every result is "go on".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpPlayerPlayMotion = 103;
constexpr uint32_t kOpSetPlayerMarkA = 104;
constexpr uint32_t kOpSetScriptInputLock = 105;
constexpr uint32_t kOpLockDirectionInput = 106;
constexpr uint32_t kOpSetWetState = 107;
constexpr uint32_t kOpSetFullWet = 108;
constexpr uint32_t kOpAddWetness = 109;
constexpr uint32_t kOpSubWetness = 110;
constexpr uint32_t kOpSetControlMode = 111;
constexpr uint32_t kOpSetPlayerSign = 112;
constexpr uint32_t kOpRefillPsychoGauge = 113;
constexpr uint32_t kOpFillToolGauges = 114;
constexpr uint32_t kOpRefillToolGauge = 115;
constexpr uint32_t kOpEmptyToolGauges = 116;
constexpr uint32_t kOpSetPlayerMarkB = 117;
constexpr uint32_t kOpSetBuddyMark = 120;
constexpr uint32_t kOpSetBuddyValue = 121;
constexpr uint32_t kOpClearBuddyValue = 122;
constexpr uint32_t kOpAddBuddyRatio = 124;
constexpr uint32_t kOpSubBuddyRatio = 125;
constexpr uint32_t kOpSetPlayerMarkC = 126;
constexpr uint32_t kOpRestorePlayer = 129;
constexpr uint32_t kOpSetAction39Lock = 132;
constexpr uint32_t kOpSetDisplayMode = 136;
constexpr uint32_t kOpSetPlayerMarkD = 137;
constexpr uint32_t kOpTurnPlayer = 138;
constexpr uint32_t kOpFacePosition = 139;
constexpr uint32_t kOpFaceAngle = 140;
constexpr uint32_t kOpSetPlayerMarkE = 142;
constexpr uint32_t kOpSetPlayerMotionHold = 143;
constexpr uint32_t kOpSetWet = 164;
constexpr uint32_t kOpSetActionDisabled = 313;
constexpr uint32_t kOpEnableAllActions = 314;
constexpr uint32_t kOpSetPlayerPoint = 316;
constexpr uint32_t kOpClearPlayerPoint = 317;
// The player rows that do nothing but go on.
constexpr uint32_t kOpPlayerNoEffect[] = {127, 128, 130, 131, 133, 134, 135};

// The act the facing rows request of the player character.
constexpr int32_t kFacingAct = 393;

void InstallPlayerHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
