// The template game's second mission's story ("story/m02a.spd", the story
// file of the mission set that start point 10 loads): its start takes the
// player into the template stage's zone through the same zone change as the
// first mission's, and its end event ends the mission once she reaches the
// goal ahead of her in room A. It has no opening cutscene, so its start
// uncovers the screen itself. Its start point shows the result screen. Its
// start also puts a hint point ahead of her, which the Finder can frame and
// photograph from where she begins. Two more events change nothing she
// meets: a survey asks the story's conditions and candidates, and a tally
// keeps counts in the script machine's flags, variables and clock; once they
// add up and the survey has ended, she says a line, and one more of the
// first item is given and taken back. A ghost that falls to one photo stands
// ahead of her start while the mission has no result yet: once played to
// its end, the mission is played again without it, and the Finder finds the
// hint with no ghost about.
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/content/story/template_story_machine.h"
#include "support/content/story/template_story_records.h"
#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace second_story_files {

namespace ts = template_stage;
using Asm = EventScriptAssembler;

// The start point begins at its mission's first event.
constexpr int32_t kSecondFirstEvent = 2009;
enum SecondEvent : int32_t {
    kSecondStartEvent = kSecondFirstEvent,
    kSecondEndEvent,
    kSecondTallyEvent,
    kSecondSurveyEvent,
    kSecondGhostEvent,
    kSecondMachineFirstEvent,
};
namespace machine = second_story_machine;
constexpr int32_t kSecondMachineEvent = int32_t{kSecondMachineFirstEvent} + machine::kMachineEvent;
enum SecondStoryCylinder : uint32_t { kGoalCylinder };
enum SecondStoryPosition : uint32_t { kHintPosition, kGhostPosition, kDoorPosition };
enum SecondStoryBox : uint32_t { kCornerBox };
// The hint point: a hint of the game's table with a photograph and a
// message (hint 0:17: picture 146, message 3000), which the Finder frames
// while no ghost is about, and which shows its picture and its message
// once photographed. The hint opcodes, and the switches that make it a
// target the Finder aims at.
constexpr int32_t kHintId = 17;
constexpr uint16_t kOpCreateHint = 238;
constexpr uint16_t kOpSetHintEnabled = 242;
constexpr uint16_t kOpSetHintTargetable = 244;
// The hint's effect, shown at its effect position (the hint's own) while
// the Finder is raised: the recall mark's first look.
constexpr uint16_t kOpSetHintEffectPosition = 250;
constexpr uint16_t kOpSetHintEffect = 251;
constexpr int32_t kHintRecallLook = 0;
// The run leaves the screen covered from the mission's intro on: a start
// without a cutscene uncovers it itself, over half a second.
constexpr int32_t kStartFadeTicks = 15;

std::vector<uint8_t> SecondStartEvent()
{
    Asm code;
    code.Op(story_files::kOpChangeZone, {ts::kZoneChangeRow});
    code.Op(kOpCreateHint, {kHintId, kHintPosition});
    code.Op(kOpSetHintEnabled, {kHintId, 1});
    code.Op(kOpSetHintTargetable, {kHintId, 1});
    code.Op(kOpSetHintEffectPosition, {kHintId, kHintPosition});
    code.Op(kOpSetHintEffect, {kHintId, kHintRecallLook});
    code.Op(Asm::kRunEvent, {kSecondEndEvent});
    code.Op(Asm::kRunEvent, {kSecondTallyEvent});
    code.Op(Asm::kRunEvent, {kSecondSurveyEvent});
    code.Op(Asm::kRunEvent, {kSecondGhostEvent});
    code.Op(Asm::kRunEvent, {kSecondMachineEvent});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The tally's flags and variables: numbers no other story uses (variable 0
// is the story's step).
constexpr int32_t kTallyStoryFlag = 26000;
constexpr int32_t kClearedStoryFlag = 26001;
constexpr int32_t kTallyLocalFlag = 1;
constexpr int32_t kClearedLocalFlag = 2;
constexpr int32_t kTallyPersistentFlag = 1200;
constexpr int32_t kClearedPersistentFlag = 1201;
enum TallyVariable : int32_t { kLoopCount = 200, kTally, kSum, kDifference, kDraw };
// The conditions on the machine's own state, and their comparison codes.
constexpr int32_t kAlways = 0;
constexpr int32_t kCompareClock = 1;
constexpr int32_t kEventActive = 2;
constexpr int32_t kMissionCleared = 3;
constexpr int32_t kStoryFlagSet = 4;
constexpr int32_t kLocalFlagSet = 5;
constexpr int32_t kPersistentFlagSet = 6;
constexpr int32_t kCompareVariable = 7;
constexpr int32_t kCompareVariables = 8;
constexpr int32_t kIsDifficulty = 95;
constexpr int32_t kGreater = 0;
constexpr int32_t kGreaterOrEqual = 1;
constexpr int32_t kEqual = 2;
constexpr int32_t kLess = 4;
// The first mission's progress record, and the loop's bound and its break.
constexpr int32_t kFirstMissionRecord = 9;
constexpr int32_t kLoopBound = 5;
constexpr int32_t kLoopBreak = 3;
// Script ticks from the clock's reset to the line (the screen uncovered).
constexpr int32_t kLineTicks = 45;
constexpr int32_t kClockMark = 10;
// The player's gauge and voice opcodes, and her line (of the event pack).
constexpr uint16_t kOpRefillPsychoGauge = 113;
constexpr uint16_t kOpFillToolGauges = 114;
constexpr uint16_t kOpPlayVoiceGain = 351;
constexpr int32_t kTallyVoice = 1001;
constexpr int32_t kFullGain = 100;
// What the tally does to her and puts back at once: her script marks and
// locks (cleared as they stand), her wetness raised and lowered by a fifth,
// a look point set and cleared, an action refused and all allowed again,
// and one more of the mission's first item given and taken back (the
// result counts the items left). Then two sounds of the resident game bank
// (the door's), the second keyed and stopped, and after her line has ended,
// its stop.
constexpr uint16_t kOpSetPlayerMarkA = 104;
constexpr uint16_t kOpSetScriptInputLock = 105;
constexpr uint16_t kOpLockDirectionInput = 106;
constexpr uint16_t kOpSetWetState = 107;
constexpr uint16_t kOpSetFullWet = 108;
constexpr uint16_t kOpAddWetness = 109;
constexpr uint16_t kOpSubWetness = 110;
constexpr uint16_t kOpSetControlMode = 111;
constexpr uint16_t kOpSetPlayerSign = 112;
constexpr uint16_t kOpRefillToolGauge = 115;
constexpr uint16_t kOpSetPlayerMarkB = 117;
constexpr uint16_t kOpSetPlayerMarkC = 126;
constexpr uint16_t kOpPlayerNoEffect = 128;
constexpr uint16_t kOpRestorePlayer = 129;
constexpr uint16_t kOpSetAction39Lock = 132;
constexpr uint16_t kOpSetPlayerMarkE = 142;
constexpr uint16_t kOpSetWet = 164;
constexpr uint16_t kOpSetActionDisabled = 313;
constexpr uint16_t kOpEnableAllActions = 314;
constexpr uint16_t kOpSetPlayerPoint = 316;
constexpr uint16_t kOpClearPlayerPoint = 317;
constexpr uint16_t kOpGiveItem = 145;
constexpr uint16_t kOpTakeItem = 146;
constexpr uint16_t kOpWorldNoEffect = 163;
constexpr uint16_t kOpCameraNoEffect = 369;
constexpr uint16_t kOpScriptPlaySe = 156;
constexpr uint16_t kOpPlaySeKeyed = 336;
constexpr uint16_t kOpStopSe = 345;
constexpr uint16_t kOpStopVoice = 356;
constexpr int32_t kFifth = 2000;
constexpr int32_t kLastAction = 61;
constexpr int32_t kTallyItemSlot = 0;
constexpr int32_t kDoorOpenSound = 163;
constexpr int32_t kDoorCloseSound = 164;
constexpr int32_t kAfterLineTicks = 90;

void PutBackWhatTheTallyTouches(Asm& code)
{
    code.Op(kOpSetPlayerMarkA);
    for (uint16_t op : {kOpSetScriptInputLock, kOpLockDirectionInput, kOpSetAction39Lock, kOpSetWetState,
                        kOpSetFullWet, kOpSetPlayerMarkB, kOpSetPlayerMarkC, kOpSetPlayerMarkE, kOpSetWet})
        code.Op(op, {0});
    // Her control mode stands on: off, it would hide her Finder and keep it
    // down for the rest of the mission.
    code.Op(kOpSetControlMode, {1});
    code.Op(kOpSetPlayerSign, {1});
    code.Op(kOpAddWetness, {kFifth});
    code.Op(kOpSubWetness, {kFifth});
    code.Op(kOpRefillToolGauge);
    code.Op(kOpRestorePlayer);
    code.Op(kOpPlayerNoEffect);
    code.Op(kOpSetPlayerPoint, {0, kHintPosition});
    code.Op(kOpClearPlayerPoint);
    code.Op(kOpSetActionDisabled, {kLastAction, 1});
    code.Op(kOpEnableAllActions);
    code.Op(kOpGiveItem, {kTallyItemSlot, 1});
    code.Op(kOpTakeItem, {kTallyItemSlot, 1});
    code.Op(kOpWorldNoEffect);
    code.Op(kOpCameraNoEffect);
    code.Op(kOpScriptPlaySe, {kDoorOpenSound});
    code.Op(kOpPlaySeKeyed, {kDoorCloseSound});
    code.Op(kOpStopSe, {kDoorCloseSound, 0});
}

std::vector<uint8_t> SecondTallyEvent()
{
    Asm code;
    code.Op(Asm::kStoryFlagOn, {kTallyStoryFlag});
    code.Op(Asm::kStoryFlagOff, {kClearedStoryFlag});
    code.Op(Asm::kLocalFlagOn, {kTallyLocalFlag});
    code.Op(Asm::kLocalFlagOff, {kClearedLocalFlag});
    code.Op(Asm::kPersistentFlagOn, {kTallyPersistentFlag});
    code.Op(Asm::kPersistentFlagOff, {kClearedPersistentFlag});
    // A loop bounded at 5 whose break leaves it at 3.
    code.Op(Asm::kSetVar, {kLoopCount, 0});
    code.Op(Asm::kWhile);
    code.Test(kCompareVariable, {kLess, kLoopCount, kLoopBound});
    code.Op(Asm::kIncVar, {kLoopCount});
    code.Op(Asm::kIf);
    code.Test(kCompareVariable, {kEqual, kLoopCount, kLoopBreak});
    code.Op(Asm::kBreak);
    code.Op(Asm::kEndIf);
    code.Op(Asm::kEndWhile);
    // 10 + 5 - 3 - 1 = 11; 3 + 11 = 14; 11 - 3 = 8; a draw of 1 to 6.
    code.Op(Asm::kSetVar, {kTally, 10});
    code.Op(Asm::kAddVar, {kTally, 5});
    code.Op(Asm::kSubVar, {kTally, 3});
    code.Op(Asm::kDecVar, {kTally});
    code.Op(Asm::kSumVars, {kSum, kLoopCount, kTally});
    code.Op(Asm::kDiffVars, {kDifference, kTally, kLoopCount});
    code.Op(Asm::kRandomVar, {kDraw, 1, 6});
    // The clock runs from play in the stage's zone.
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(Asm::kClearClock);
    code.Op(Asm::kSetClock, {kClockMark});
    code.Op(Asm::kWaitUntilTime, {kLineTicks});
    code.Op(Asm::kWaitUntil);
    code.Not().Test(kEventActive, {kSecondSurveyEvent}).And().Not();
    code.Test(kEventActive, {kSecondMachineEvent});
    code.Op(Asm::kIf);
    code.Test(kStoryFlagSet, {kTallyStoryFlag}).And();
    code.Test(kLocalFlagSet, {kTallyLocalFlag}).And();
    code.Test(kPersistentFlagSet, {kTallyPersistentFlag}).And().Not();
    code.Test(kStoryFlagSet, {kClearedStoryFlag}).And().Not();
    code.Test(kLocalFlagSet, {kClearedLocalFlag}).And().Not();
    code.Test(kPersistentFlagSet, {kClearedPersistentFlag}).And();
    code.Test(kCompareVariable, {kEqual, kLoopCount, kLoopBreak}).And();
    code.Test(kCompareVariable, {kEqual, kSum, 14}).And();
    code.Test(kCompareVariable, {kEqual, kDifference, 8}).And();
    code.Test(kCompareVariables, {kGreater, kSum, kDifference}).And();
    code.Test(kCompareVariable, {kGreaterOrEqual, kDraw, 1}).And();
    code.Test(kCompareClock, {kGreaterOrEqual, kLineTicks}).And();
    code.Test(kCompareVariable, {kEqual, machine::kMachineChecks, machine::kMachineCheckCount}).And();
    code.Test(kEventActive, {kSecondEndEvent});
    code.Op(kOpRefillPsychoGauge);
    code.Op(kOpFillToolGauges);
    code.Op(kOpPlayVoiceGain, {kTallyVoice, kFullGain});
    PutBackWhatTheTallyTouches(code);
    code.Op(Asm::kElseIf);
    code.Test(kAlways);
    code.Op(Asm::kElse);
    code.Op(Asm::kEndIf);
    // Whether the first mission's record stands or not, at any difficulty,
    // changes nothing she meets.
    code.Op(Asm::kIf);
    code.Test(kMissionCleared, {kFirstMissionRecord}).Or();
    code.Test(kIsDifficulty, {1});
    code.Op(Asm::kIncVar, {kDraw});
    code.Op(Asm::kEndIf);
    code.Op(Asm::kWait, {kAfterLineTicks});
    code.Op(kOpStopVoice, {kTallyVoice, 0});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> SecondEndEvent()
{
    Asm code;
    // The start's events run while the run loads, before the run covers the
    // screen; the fade-in waits for play in the stage's zone.
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(story_files::kOpFadeIn, {0, kStartFadeTicks});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kPlayerInCylinder, {kGoalCylinder});
    code.Op(Asm::kSetControlMarkA);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The first mission's ghost (KAGOME, which falls to the first photo that
// hits it), standing. While the mission's progress record holds no result,
// its set loads as the mission starts, and it is put ahead of her once play
// stands in the stage's zone.
constexpr int32_t kGhostType = 28;
constexpr int32_t kSecondMissionRecord = 10;

std::vector<uint8_t> SecondGhostEvent()
{
    namespace rows = story_files::ghost_rows;
    Asm code;
    code.Op(Asm::kIf);
    code.Not().Test(kMissionCleared, {kSecondMissionRecord});
    code.Op(rows::kOpLoadCharacterToSlot, {kGhostType, rows::kCharacterBank, rows::kAnyFreeSlots});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(rows::kOpWaitCharacterLoad, {kGhostType});
    code.StringOp(rows::kOpSpawnGhost, {kGhostType, kGhostPosition}, rows::kStandingGhostAct);
    code.Op(Asm::kEndIf);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The survey: once play stands in the stage's zone, it asks each condition
// on the player, her Finder, the world, the layouts, touches, the screen,
// slots and hints (of record 0 and character 0 where they take one) and
// offers every character to each candidate condition, counting what holds;
// it changes nothing she meets. The tally waits for its end.
constexpr int32_t kSurveyCount = 205;
constexpr int32_t kSurveyConditions[] = {
    // the machine's own state and the story's
    0, 36, 37, 91, 94, 95, 97, 98,
    // the player and her Finder
    11, 12, 14, 15, 21, 22, 24, 25, 26, 50, 54, 79, 82, 83, 84, 85, 86, 92, 93, 96,
    // her facing
    16, 17, 18, 19, 20,
    // the world: items, stages, loads
    30, 31, 32, 33, 34, 35, 56, 57, 58, 59, 60, 61, 99,
    // the layouts
    55, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
    // touches and input
    23, 44, 45, 46, 47, 48, 49, 52, 53,
    // the screen
    43, 75, 76, 77, 78,
    // slots and monitoring cameras
    62, 63, 64, 87, 88, 89, 90,
    // hints
    51, 81, 100, 103,
    // characters
    27, 28, 29, 38, 39, 40, 41, 42, 80, 101, 102, 104, 105,
};
constexpr int32_t kCandidateConditions = 15;
constexpr int32_t kHasSelection = 36;
// The candidate condition of the player (109), and the rows the survey
// ends with.
constexpr int32_t kPlayerCandidate = 3;
constexpr uint16_t kOpDeselect = 53;
constexpr uint16_t kOpSelectionNoEffect = 56;
constexpr uint16_t kOpEndStop = 90;
constexpr uint16_t kOpEndSlow = 91;
constexpr uint16_t kOpClearLookAt = 96;
constexpr uint16_t kOpSetMark29 = 100;
constexpr uint16_t kOpSetGlasses = 141;
constexpr uint16_t kOpMessageNoEffect = 176;
constexpr uint16_t kOpSetSearchHidden = 310;
constexpr uint16_t kOpSetAccentuateLights = 326;
constexpr uint16_t kOpClearSelection = 52;
constexpr uint16_t kOpSelect = 54;
constexpr int32_t kCharacterCategory = 1;

std::vector<uint8_t> SecondSurveyEvent()
{
    Asm code;
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(Asm::kSetVar, {kSurveyCount, 0});
    for (int32_t condition : kSurveyConditions) {
        code.Op(Asm::kIf);
        code.Test(condition, {0, 0, 0, 0});
        code.Op(Asm::kIncVar, {kSurveyCount});
        code.Op(Asm::kEndIf);
    }
    for (int32_t k = 0; k < kCandidateConditions; ++k) {
        code.Op(kOpClearSelection);
        code.Op(kOpSelect);
        code.CandidateWords(k, {kCharacterCategory, 0, 0, 0});
        code.Op(Asm::kIf);
        code.Test(kHasSelection);
        code.Op(Asm::kIncVar, {kSurveyCount});
        code.Op(Asm::kEndIf);
    }
    // The player selected, let go by the same candidate and selected again:
    // her stop and slow end (she has neither), and the row of no effect.
    code.Op(kOpClearSelection);
    code.Op(kOpSelect);
    code.CandidateWords(kPlayerCandidate, {kCharacterCategory});
    code.Op(kOpDeselect);
    code.CandidateWords(kPlayerCandidate, {kCharacterCategory});
    code.Op(kOpSelect);
    code.CandidateWords(kPlayerCandidate, {kCharacterCategory});
    code.Op(kOpEndStop);
    code.Op(kOpEndSlow);
    code.Op(kOpSelectionNoEffect);
    code.Op(kOpClearSelection);
    // Rows on no character (character 0, the glasses' wearer type is not
    // about) and switches put as they stand.
    code.Op(kOpClearLookAt, {0, 0});
    code.Op(kOpSetMark29, {0, 0, 0});
    code.Op(kOpSetGlasses, {1});
    code.Op(kOpSetSearchHidden, {0});
    code.Op(kOpSetAccentuateLights, {0});
    code.Op(kOpMessageNoEffect);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The event collision's box, in room A's far corner off her way: its
// corner and its size.
constexpr ts::Point kCornerBoxAt{ts::kRoomA.x - ts::kRoomHalf + 10.0f, ts::kFloorTop,
                                 ts::kRoomA.z - ts::kRoomHalf + 10.0f};
constexpr float kCornerBoxSize = 20.0f;
// The group of ids the story data carries: the ghost it puts.
constexpr uint32_t kGhostGroup[] = {static_cast<uint32_t>(kGhostType)};

SpdBox CornerBox()
{
    SpdBox box;
    box.id = kCornerBox;
    box.corner[0] = kCornerBoxAt.x;
    box.corner[1] = kCornerBoxAt.y;
    box.corner[2] = kCornerBoxAt.z;
    for (float& side : box.size)
        side = kCornerBoxSize;
    return box;
}

std::vector<std::vector<uint8_t>> SecondEvents()
{
    std::vector<std::vector<uint8_t>> events{SecondStartEvent(), SecondEndEvent(), SecondTallyEvent(),
                                             SecondSurveyEvent(), SecondGhostEvent()};
    machine::MachineRecords records;
    records.firstEvent = kSecondMachineFirstEvent;
    records.zone = ts::kZone;
    records.stageId = ts::kStageId;
    records.anyPosition = kHintPosition;
    records.doorPosition = kDoorPosition;
    records.box = kCornerBox;
    for (std::vector<uint8_t>& code : machine::MachineEvents(records))
        events.push_back(std::move(code));
    return events;
}

// Its positions, its path from the start to the goal (a story file's
// position list, which the parser keeps and no row reads), its box, its
// cylinder and its id group.
std::vector<uint8_t> SecondStoryData()
{
    SpdWriter spd;
    spd.Header()
        .Events(0, kSecondFirstEvent, SecondEvents())
        .Positions({story_files::PositionAt(kHintPosition, ts::kSecondMissionHint),
                    story_files::PositionAt(kGhostPosition, ts::kGhostAhead),
                    story_files::PositionAt(kDoorPosition, ts::kDoor)})
        .PositionLists({{story_files::PositionAt(0, ts::kStart), story_files::PositionAt(1, ts::kSecondMissionGoal)}})
        .Boxes({CornerBox()})
        .Cylinders({story_files::CylinderAt(kGoalCylinder, ts::kSecondMissionGoal)})
        .Groups({std::vector<uint32_t>(std::begin(kGhostGroup), std::end(kGhostGroup))});
    return spd.Take();
}

}  // namespace second_story_files

void TemplateContent::WriteSecondStory()
{
    Write("story/m02a.spd", second_story_files::SecondStoryData());
}

}  // namespace testsupport
