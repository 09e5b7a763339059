// Game::Story::EventScript core rows: the opcodes that act on the machine
// itself beyond flow and timing: the trigger lists and the thread's marks,
// other events, the story, local and persistent flags, the variables, the
// marks the scenes read, the save point and save, and the rows that do
// nothing or only yield.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct HandlerEntry;

constexpr uint32_t kOpAddTriggerZone = 27;
constexpr uint32_t kOpAddTriggerStep = 28;
constexpr uint32_t kOpAddTriggerAnyStep = 29;
constexpr uint32_t kOpAddTriggerStage = 30;
constexpr uint32_t kOpSetMark6 = 31;
constexpr uint32_t kOpSetMark7 = 32;
constexpr uint32_t kOpClearTriggers = 33;
constexpr uint32_t kOpRunEvent = 34;
constexpr uint32_t kOpStopEvent = 35;
constexpr uint32_t kOpPauseEvent = 36;
constexpr uint32_t kOpResumeEvent = 37;
constexpr uint32_t kOpStoryFlagOn = 38;
constexpr uint32_t kOpStoryFlagOff = 39;
constexpr uint32_t kOpLocalFlagOn = 40;
constexpr uint32_t kOpLocalFlagOff = 41;
constexpr uint32_t kOpPersistentFlagOn = 42;
constexpr uint32_t kOpPersistentFlagOff = 43;
constexpr uint32_t kOpSetVar = 44;
constexpr uint32_t kOpIncVar = 45;
constexpr uint32_t kOpDecVar = 46;
constexpr uint32_t kOpAddVar = 47;
constexpr uint32_t kOpSubVar = 48;
constexpr uint32_t kOpSumVars = 49;
constexpr uint32_t kOpDiffVars = 50;
constexpr uint32_t kOpRandomVar = 51;
constexpr uint32_t kOpSetStoryMarkB = 216;
constexpr uint32_t kOpSetMark3 = 274;
constexpr uint32_t kOpSetControlMarkA = 276;
constexpr uint32_t kOpYield = 277;
constexpr uint32_t kOpWaitRandom = 282;
constexpr uint32_t kOpSetSavePoint = 302;
constexpr uint32_t kOpSaveProgress = 303;
constexpr uint32_t kOpSetControlMarkB = 304;
constexpr uint32_t kOpSetStoryMarkC = 327;
// The rows that do nothing but go on.
constexpr uint32_t kOpNoEffect[] = {5, 6, 24, 25, 26, 275, 278, 279, 280, 281};

// The story flag under which stage ids go through the substitute table
// (opcode 30, conditions 34 and 59).
constexpr int32_t kStageSubstituteFlag = 562;

// A random integer in [low, high]: low when low >= high (nothing drawn);
// else one draw r of the global generator, low + min(high - low,
// int(r x (high - low + 1))), so a draw of 1.0 gives high. The span is
// taken in 64 bits: any pair of 32-bit bounds stays in range.
int32_t DrawScriptRandom(int32_t low, int32_t high);

// Puts every core row into `table` (497 entries).
void InstallCoreHandlers(HandlerEntry* table);

// The rows of each topic (InstallCoreHandlers calls them all).
void InstallTriggerHandlers(HandlerEntry* table);
void InstallEventHandlers(HandlerEntry* table);
void InstallVariableHandlers(HandlerEntry* table);
void InstallMarkHandlers(HandlerEntry* table);
void InstallIdleHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
