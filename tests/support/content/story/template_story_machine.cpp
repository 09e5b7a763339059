#include "support/content/story/template_story_machine.h"

#include "support/content/story/template_story_records.h"
#include "support/game/event_script_assembler.h"

namespace testsupport::second_story_machine {
namespace {

using Asm = EventScriptAssembler;

// The machine's variables (after the tally's 200-205; variable 0 is the
// story step). Each event sets what it counts on first: a mission played
// again finds the last play's values.
enum MachineVariable : int32_t { kCount = kMachineChecks + 1, kHeld, kZero, kTriggerRuns };
// The conditions the checks ask, and their comparison codes.
constexpr int32_t kAlways = 0;
constexpr int32_t kEventActive = 2;
constexpr int32_t kCompareVariable = 7;
constexpr int32_t kCompareVariables = 8;
constexpr int32_t kCompareItemCount = 30;
constexpr int32_t kStageOn = 34;
constexpr int32_t kSelectedLockedOn = 41;
constexpr int32_t kHasHintPoint = 51;
constexpr int32_t kGreater = 0;
constexpr int32_t kEqual = 2;
constexpr int32_t kLess = 4;

// The idle rows: one of no effect, the bare yield, a random wait.
constexpr uint16_t kOpNoEffect = 5;
constexpr int32_t kShortestWait = 1;
constexpr int32_t kLongestWait = 3;
// The counter counts a tick at a time; the machine looks at it after this
// many ticks of each state.
constexpr int32_t kLookTicks = 4;
// The story flag under which stage ids go through the substitute table.
constexpr int32_t kStageSubstituteFlag = 562;
// A story step the step watch waits for besides any step.
constexpr int32_t kWatchedStep = 1;

void CountIf(Asm& code)
{
    code.Op(Asm::kIncVar, {kMachineChecks});
    code.Op(Asm::kEndIf);
}

std::vector<uint8_t> Machine(const MachineRecords& r)
{
    const int32_t counter = r.firstEvent + kCounterEvent;
    const int32_t halt = r.firstEvent + kHaltEvent;
    const int32_t stepWatch = r.firstEvent + kStepWatchEvent;
    const int32_t trigger = r.firstEvent + kTriggerEvent;
    const int32_t world = r.firstEvent + kWorldEvent;
    Asm code;
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {r.zone});
    for (int32_t v : {kMachineChecks, int32_t{kCount}, int32_t{kZero}, int32_t{kTriggerRuns}})
        code.Op(Asm::kSetVar, {v, 0});
    code.Op(kOpNoEffect);
    code.Op(Asm::kYield);
    code.Op(Asm::kWaitRandom, {kShortestWait, kLongestWait});
    // The counter runs; paused, its count holds; resumed, it counts again;
    // stopped, it is gone.
    code.Op(Asm::kRunEvent, {counter});
    code.Op(Asm::kWait, {kLookTicks});
    code.Op(Asm::kPauseEvent, {counter});
    code.Op(Asm::kSumVars, {kHeld, kCount, kZero});
    code.Op(Asm::kWait, {kLookTicks});
    code.Op(Asm::kIf);
    code.Test(kCompareVariables, {kEqual, kCount, kHeld}).And();
    code.Test(kCompareVariable, {kGreater, kCount, 0});
    CountIf(code);
    code.Op(Asm::kResumeEvent, {counter});
    code.Op(Asm::kWait, {kLookTicks});
    code.Op(Asm::kIf);
    code.Test(kCompareVariables, {kGreater, kCount, kHeld});
    CountIf(code);
    code.Op(Asm::kStopEvent, {counter});
    code.Op(Asm::kIf);
    code.Not().Test(kEventActive, {counter});
    CountIf(code);
    // A halted event stays until it is stopped.
    code.Op(Asm::kRunEvent, {halt});
    code.Op(Asm::kWait, {kLookTicks});
    code.Op(Asm::kIf);
    code.Test(kEventActive, {halt});
    CountIf(code);
    code.Op(Asm::kStopEvent, {halt});
    code.Op(Asm::kIf);
    code.Not().Test(kEventActive, {halt});
    CountIf(code);
    // The step watch lies dormant on its story steps for a while.
    code.Op(Asm::kRunEvent, {stepWatch});
    code.Op(Asm::kWait, {kLookTicks});
    code.Op(Asm::kStopEvent, {stepWatch});
    // The trigger's body runs twice: once as its trigger holds, once more
    // from its restart.
    code.Op(Asm::kRunEvent, {trigger});
    code.Op(Asm::kWaitUntil);
    code.Not().Test(kEventActive, {trigger});
    code.Op(Asm::kIf);
    code.Test(kCompareVariable, {kEqual, kTriggerRuns, 2});
    CountIf(code);
    // The stage on, its id through the substitute table (where it is no key).
    code.Op(Asm::kStoryFlagOn, {kStageSubstituteFlag});
    code.Op(Asm::kIf);
    code.Test(kStageOn, {static_cast<int32_t>(r.stageId)});
    code.Op(Asm::kStoryFlagOff, {kStageSubstituteFlag});
    CountIf(code);
    code.Op(Asm::kStoryFlagOff, {kStageSubstituteFlag});
    code.Op(Asm::kRunEvent, {world});
    code.Op(Asm::kWaitUntil);
    code.Not().Test(kEventActive, {world});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> Counter()
{
    Asm code;
    code.Op(Asm::kWhile);
    code.Test(kAlways);
    code.Op(Asm::kIncVar, {kCount});
    code.Op(Asm::kWait, {1});
    code.Op(Asm::kEndWhile);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> Halt()
{
    Asm code;
    code.Op(Asm::kHalt);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// Dormant while the story's step is none of its own (the second mission
// begins at no step), halted if it ever ran.
std::vector<uint8_t> StepWatch()
{
    Asm code;
    code.Op(Asm::kAddTriggerAnyStep);
    code.Op(Asm::kAddTriggerStep, {kWatchedStep});
    code.Op(Asm::kArmTrigger);
    code.Op(Asm::kHalt);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// Armed on the story's zone and its stage (taken through the substitute
// table), with the thread's marks and the repeat set; its body counts its
// run, restarts itself once and clears its trigger.
std::vector<uint8_t> Trigger(const MachineRecords& r)
{
    Asm code;
    code.Op(Asm::kAddTriggerZone, {r.zone});
    code.Op(Asm::kStoryFlagOn, {kStageSubstituteFlag});
    code.Op(Asm::kAddTriggerStage, {static_cast<int32_t>(r.stageId)});
    code.Op(Asm::kStoryFlagOff, {kStageSubstituteFlag});
    code.Op(Asm::kSetMark6);
    code.Op(Asm::kSetMark7);
    code.Op(Asm::kSetMark3);
    code.Op(Asm::kSetRepeat);
    code.Op(Asm::kArmTrigger);
    code.Op(Asm::kIncVar, {kTriggerRuns});
    code.Op(Asm::kIf);
    code.Test(kCompareVariable, {kLess, kTriggerRuns, 2});
    code.Op(Asm::kRestart);
    code.Op(Asm::kEndIf);
    code.Op(Asm::kClearTriggers);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// --- the world rows ---
constexpr uint16_t kOpSetGhostModeValue = 144;
constexpr uint16_t kOpSetGhostSwitchA = 305;
constexpr uint16_t kOpResetGhostRecord = 306;
constexpr uint16_t kOpResetGhostSubsystem = 309;
constexpr uint16_t kOpSetGhostSwitchB = 311;
constexpr uint16_t kOpSetGhostRelease = 315;
constexpr uint16_t kOpSetScriptValue2 = 183;
constexpr uint16_t kOpStopTouchFlow = 185;
constexpr uint16_t kOpStopScriptEffect = 225;
constexpr uint16_t kOpAddAreaListA = 292;
constexpr uint16_t kOpRemoveAreaListA = 293;
constexpr uint16_t kOpAddAreaListB = 294;
constexpr uint16_t kOpRemoveAreaListB = 295;
constexpr uint16_t kOpClearItem = 147;
constexpr uint16_t kOpObtainRecordB = 151;
constexpr uint16_t kOpSetFinderPartMark = 152;
constexpr uint16_t kOpPlaceEventCollision = 328;
constexpr uint16_t kOpDropEventCollision = 329;
constexpr uint16_t kOpRemoveMapMarker = 215;
constexpr uint16_t kOpSetMapEntryMark = 217;
constexpr uint16_t kOpSetMapEntryVisible = 286;
constexpr uint16_t kOpClearMapEntryVisible = 287;
constexpr uint16_t kOpSetMapAreaMark = 289;
constexpr uint16_t kOpSetMapOptionA = 324;
constexpr uint16_t kOpSetMapOptionB = 325;
constexpr uint16_t kOpCreateAreaHint = 260;
constexpr uint16_t kOpAddHintPoint = 239;
constexpr uint16_t kOpSetHintAngles = 240;
constexpr uint16_t kOpSetHintTarget = 241;
constexpr uint16_t kOpSetHintPosition2 = 250;
constexpr uint16_t kOpSetHintPosition3 = 253;
constexpr uint16_t kOpSetHintItem = 255;
constexpr uint16_t kOpSetHintFloat = 258;
constexpr uint16_t kOpSetHintKind = 259;
constexpr uint16_t kOpRemoveHint = 261;
constexpr uint16_t kOpSetStageObjectVisible = 159;
constexpr uint16_t kOpEnableStageObject = 160;
constexpr uint16_t kOpDisableStageObject = 161;
constexpr uint16_t kOpPlaceStageObject = 162;
constexpr uint16_t kOpSetStageObjectFacialValue = 236;
constexpr uint16_t kOpDismissCompanion = 119;
constexpr uint16_t kOpPlaceSlotCharacter = 296;
constexpr uint16_t kOpReleaseSlotCharacter = 297;
constexpr uint16_t kOpMakeCompanion = 318;
constexpr uint16_t kOpSetBuddyMark = 120;
constexpr uint16_t kOpSetBuddyValue = 121;
constexpr uint16_t kOpClearBuddyValue = 122;
constexpr uint16_t kOpAddBuddyRatio = 124;
constexpr uint16_t kOpSubBuddyRatio = 125;
constexpr uint16_t kOpEndFixedCamera = 166;
constexpr uint16_t kOpVibrate = 301;
constexpr uint16_t kOpShakeCamera = 368;
constexpr uint16_t kOpClearSelection = 52;
constexpr uint16_t kOpSelect = 54;

// The room group of the story's stage whose avoided and low-priority marks
// go on and off (map 16's area 0).
constexpr int32_t kRoomGroupMap = 16;
constexpr int32_t kRoomGroupArea = 0;
// An item slot the mission gives none of, cleared as it stands.
constexpr int32_t kEmptyItemSlot = 2;
// The first memo record, and the first Finder part, suppressed and let go.
constexpr int32_t kFirstRecord = 0;
constexpr int32_t kFirstFinderPart = 0;
// The event collision's id, which no other story uses.
constexpr int32_t kEventCollisionId = 1;
// Map ids of no marker, point or door: the map rows change nothing there.
constexpr int32_t kNoMapId = -1;
// The scripted hint's id, and the id its rows reach it by.
constexpr int32_t kScriptedHint = 1;
constexpr int32_t kScriptedHintBase = 0x10000000;
constexpr int32_t kScriptedHintFull = kScriptedHintBase + kScriptedHint;
// The door's stage object (its key in the stage's object index: three
// words, the count in the first word's top bits, the last the stage's id).
constexpr uint32_t kDoorKeyHead = 0x18000000u;
constexpr int32_t kDoorKeyName = 0x00000008;
// A character slot no story fills, and a character no story puts.
constexpr int32_t kEmptyCharacterSlot = 5;
constexpr int32_t kAbsentType = 28;
constexpr int32_t kAbsentId = 9000;
// The player's candidate condition (109), on characters.
constexpr int32_t kPlayerCandidate = 3;
constexpr int32_t kCharacterCategory = 1;
// A short shake of the first preset, and the first vibration pattern.
constexpr int32_t kShakePreset = 0;
constexpr int32_t kShakeTicks = 6;
constexpr int32_t kVibratePattern = 0;

std::vector<uint8_t> World(const MachineRecords& r)
{
    const int32_t stageId = static_cast<int32_t>(r.stageId);
    const int32_t door[] = {static_cast<int32_t>(kDoorKeyHead), kDoorKeyName, stageId};
    Asm code;
    // The ghost systems' switches as the story begins them: the trace not
    // forced, encounters off and on again, no encounter to call off, no
    // trace route, the trace's spawn flag and release off.
    code.Op(kOpSetGhostModeValue, {0});
    code.Op(kOpSetGhostSwitchA, {0});
    code.Op(kOpSetGhostSwitchA, {1});
    code.Op(kOpResetGhostRecord);
    code.Op(kOpResetGhostSubsystem);
    code.Op(kOpSetGhostSwitchB, {0});
    code.Op(kOpSetGhostRelease, {0});
    code.Op(kOpSetScriptValue2);
    code.Op(kOpStopTouchFlow);
    code.Op(kOpStopScriptEffect, {0});
    code.Op(kOpAddAreaListA, {kRoomGroupMap, kRoomGroupArea});
    code.Op(kOpRemoveAreaListA, {kRoomGroupMap, kRoomGroupArea});
    code.Op(kOpAddAreaListB, {kRoomGroupMap, kRoomGroupArea});
    code.Op(kOpRemoveAreaListB, {kRoomGroupMap, kRoomGroupArea});
    // Items, records and the Finder's part.
    code.Op(kOpClearItem, {kEmptyItemSlot});
    code.Op(Asm::kIf);
    code.Test(kCompareItemCount, {kEqual, kEmptyItemSlot, 0});
    CountIf(code);
    code.Op(kOpObtainRecordB, {kFirstRecord});
    code.Op(kOpSetFinderPartMark, {kFirstFinderPart, 1});
    code.Op(kOpSetFinderPartMark, {kFirstFinderPart, 0});
    // An event collision in the corner, for a tick.
    code.Op(kOpPlaceEventCollision, {kEventCollisionId, r.box, 0, 0, 0});
    code.Op(Asm::kWait, {1});
    code.Op(kOpDropEventCollision, {kEventCollisionId});
    // The map's rows on ids of nothing, and its two switches as they stand.
    code.Op(kOpRemoveMapMarker, {kNoMapId});
    code.Op(kOpSetMapEntryMark, {kNoMapId, 0});
    code.Op(kOpSetMapEntryVisible, {kNoMapId});
    code.Op(kOpClearMapEntryVisible, {kNoMapId});
    code.Op(kOpSetMapAreaMark, {kNoMapId, 0});
    code.Op(kOpSetMapOptionA, {0});
    code.Op(kOpSetMapOptionB, {0});
    // A scripted hint made, given its values and taken away in one step, so
    // that no frame sees it.
    code.Op(kOpCreateAreaHint, {kScriptedHint, r.anyPosition, 0});
    code.Op(Asm::kIf);
    code.Test(kHasHintPoint, {kScriptedHintFull});
    CountIf(code);
    code.Op(kOpAddHintPoint, {kScriptedHintFull, r.anyPosition});
    code.OpWords(kOpSetHintAngles, {kScriptedHintFull, Asm::Fixed(10.0), Asm::Fixed(5.0)});
    code.Op(kOpSetHintTarget, {kScriptedHintFull, kCharacterCategory, kAbsentType, kAbsentId, 0});
    code.Op(kOpSetHintPosition2, {kScriptedHintFull, r.anyPosition});
    code.OpWords(kOpSetHintPosition3, {kScriptedHintFull, r.anyPosition, Asm::Fixed(50.0)});
    code.Op(kOpSetHintKind, {kScriptedHintFull, 0});
    code.Op(kOpSetHintItem, {kScriptedHintFull, kCharacterCategory, kAbsentType, kAbsentId});
    code.OpWords(kOpSetHintFloat, {kScriptedHintFull, Asm::Fixed(100.0)});
    code.Op(kOpRemoveHint, {kScriptedHint});
    code.Op(Asm::kIf);
    code.Not().Test(kHasHintPoint, {kScriptedHintFull});
    CountIf(code);
    // The door's stage object: hidden and shown, out of the world and back,
    // put where it stands, its facial value at rest.
    code.Op(kOpSetStageObjectVisible, {0, door[0], door[1], door[2]});
    code.Op(kOpSetStageObjectVisible, {1, door[0], door[1], door[2]});
    code.Op(kOpDisableStageObject, {door[0], door[1], door[2]});
    code.Op(kOpEnableStageObject, {door[0], door[1], door[2]});
    code.Op(kOpPlaceStageObject, {r.doorPosition, door[0], door[1], door[2]});
    code.Op(kOpSetStageObjectFacialValue, {0, door[0], door[1], door[2]});
    // No companion, an empty slot, a character nobody put.
    code.Op(kOpDismissCompanion);
    code.Op(kOpReleaseSlotCharacter, {kEmptyCharacterSlot});
    code.Op(kOpPlaceSlotCharacter, {kEmptyCharacterSlot, 0, r.anyPosition});
    code.Op(kOpMakeCompanion, {kAbsentType, kAbsentId});
    code.Op(kOpSetBuddyMark, {0});
    code.Op(kOpSetBuddyValue, {-1});
    code.Op(kOpClearBuddyValue);
    code.Op(kOpAddBuddyRatio, {0});
    code.Op(kOpSubBuddyRatio, {0});
    // The camera: no fixed view to end, a short shake, a vibration.
    code.Op(kOpEndFixedCamera);
    code.Op(kOpShakeCamera, {kShakePreset, kShakeTicks});
    code.Op(kOpVibrate, {kVibratePattern});
    // The player selected, asked for a locked-on target, let go.
    code.Op(kOpClearSelection);
    code.Op(kOpSelect);
    code.CandidateWords(kPlayerCandidate, {kCharacterCategory});
    code.Op(Asm::kIf);
    code.Test(kSelectedLockedOn);
    code.Op(kOpNoEffect);
    code.Op(Asm::kEndIf);
    code.Op(kOpClearSelection);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

}  // namespace

std::vector<std::vector<uint8_t>> MachineEvents(const MachineRecords& records)
{
    return {Machine(records), Counter(), Halt(), StepWatch(), Trigger(records), World(records)};
}

}  // namespace testsupport::second_story_machine
