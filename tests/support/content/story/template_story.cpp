// The template game's first mission's story ("story/m01a.spd", the story
// file of the mission set that start point 9 loads): where the mission's
// records lie in the stage (template_stage_layout.h) and its events. The
// mission start enters the stage through the zone change table and arms
// the others: the save at the save point, the ghost's encounter in room B,
// the door's touch, the item's placement and pickup, the mission's end once
// the item is taken, the companion who walks the mission with her, and the
// records she finds in room B.
#include <string>
#include <vector>

#include "game/touch/touch_tables.h"
#include "support/content/template_content.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/characters/template_ghosts_bcd.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/content/story/template_story_lineup.h"
#include "support/content/story/template_story_records.h"
#include "support/content/story/template_texts.h"
#include "support/content/story/template_voices.h"
#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace story_files {

namespace ts = template_stage;
using Asm = EventScriptAssembler;

// The mission's events are numbered from its first event; start point 9
// begins at its mission's event 100.
constexpr int32_t kFirstEvent = 1809;
constexpr int32_t kStartEventOffset = 100;
enum Event : int32_t {
    kSaveEvent = kFirstEvent,
    kEncounterEvent,
    kDoorEvent,
    kItemEvent,
    kEndEvent,
    kCompanionEvent,
    kLineupEvent,
    kFindsEvent,
    // The --ghost-kinds variant's ghosts, apart from the events above.
    kGhostKindsEvent = kFirstEvent + 20,
    kStartEvent = kFirstEvent + kStartEventOffset,
};

// Opcodes and conditions the events use.
constexpr uint16_t kOpPutObject = 57;
using ghost_rows::kOpSpawnGhost;
constexpr uint16_t kOpGiveItemByDifficulty = 194;
constexpr uint16_t kOpSetTouchEntry = 184;
constexpr uint16_t kOpCreateHint = 238;
using ghost_rows::kOpLoadCharacterToSlot;
constexpr uint16_t kOpRequestCharacterBankSet = 266;
constexpr uint16_t kOpWaitCharacterBankSet = 269;
constexpr uint16_t kOpSetTraceRoute = 308;
using ghost_rows::kOpWaitCharacterLoad;
constexpr uint16_t kOpReserveCutsceneSlots = 332;
constexpr uint16_t kOpPreloadCutscene = 333;
constexpr uint16_t kOpPlayMovie = 335;
// The text window's rows: a message that holds the player until it is
// read, and a full-window text with its title that does the same.
constexpr uint16_t kOpShowMessageB = 189;
constexpr uint16_t kOpShowFullTextWith = 191;
// The text window's conditions: a message is open, a full-window text is.
constexpr int32_t kMessageShown = 69;
constexpr int32_t kFullTextShown = 71;
constexpr uint16_t kOpSelectCompanion = 118;
constexpr uint16_t kOpSetRain = 284;
constexpr uint16_t kOpClearSelection = 52;
constexpr uint16_t kOpSelect = 54;
constexpr uint16_t kOpFadeInCharacter = 71;
constexpr uint16_t kOpPlayVoiceOn = 76;
// A collection record marked found, and a memo.
constexpr uint16_t kOpMarkCollected = 148;
constexpr uint16_t kOpObtainMemo = 151;
// The selection's candidate of a character type, in the characters'
// category.
constexpr int32_t kTypeCandidate = 1;
constexpr int32_t kCharacterCategory = 1;
// The player's type (DIZ), and a voice's gain in percent.
constexpr int32_t kPlayerType = 3;
constexpr int32_t kFullGain = 100;
constexpr int32_t kPlayerInBox = 9;
// The character bank, and its first run of free slots.
using ghost_rows::kCharacterBank;
using ghost_rows::kAnyFreeSlots;
// The stage-bank slots the cutscene manager keeps for cutscenes (the first
// operand of the reservation is not read).
constexpr int32_t kCutsceneStageSlots = 1;
// The fade-in after the cutscene, in script ticks (two update passes
// each), not on top of the menus.
constexpr int32_t kAfterCutsceneFadeTicks = 6;
constexpr int32_t kFadeNotOnTop = 0;

// The records: positions, boxes and cylinders by index.
enum StoryPosition : uint32_t {
    kStartPosition,
    kSavePosition,
    kHintPosition,
    kItemPosition,
    kGhostPosition,
    // The variants' own ghosts from here on (no content is of both): the
    // line-up's, or one for each of the --ghost-kinds variant's kinds.
    kLineupFirstPosition,
    kFirstGhostKindPosition = kLineupFirstPosition,
};
enum StoryBox : uint32_t { kRoomBBox };
enum StoryCylinder : uint32_t { kSaveCylinder, kItemCylinder };

// The ghost of the encounter, the acts it is put in (behind the act names'
// prefix of ten characters), and the item the player picks up. Standing,
// she waits for the player's shot and never attacks an unhurt player: the
// walks reach her and the Finder unharmed. Fighting, she turns on the
// player and rushes her, for the routes that need the player hurt.
constexpr int32_t kKagomeType = 28;
constexpr const char kStandingGhostAct[] = "ACT_MACRO_CMN_ENEMY_STAND";
constexpr const char kFightingGhostAct[] = "ACT_MACRO_CMN_ENEMY_COMBAT";
constexpr int32_t kPutKindItem = 4;
constexpr int32_t kItemType = template_files::kFilmItemKind;
constexpr int32_t kItemId = 0;
constexpr int32_t kItemMessage = 0;
constexpr int32_t kHintId = 0;
// The door's touch entries of the game's tables, one for each side.
constexpr int32_t kDoorTouchEntries[] = {Game::Touchmode::kBochiDoorEntryA, Game::Touchmode::kBochiDoorEntryB};
// A cylinder's reach about its place, and its height.
// Script ticks from entering the zone to the door's switch (a second): a
// loaded game's touch entries load in the pass after its events start.
constexpr int32_t kDoorSwitchDelay = 30;
constexpr float kReach = 60.0f;
constexpr float kReachHeight = 200.0f;

SpdPosition PositionAt(uint32_t id, const ts::Point& p)
{
    SpdPosition record;
    record.id = id;
    record.position[0] = p.x;
    record.position[1] = p.y;
    record.position[2] = p.z;
    return record;
}

SpdCylinder CylinderAt(uint32_t id, const ts::Point& p)
{
    SpdCylinder record;
    record.id = id;
    record.base[0] = p.x;
    record.base[1] = p.y;
    record.base[2] = p.z;
    record.radius = kReach;
    record.height = kReachHeight;
    return record;
}

// Room B's floor space, from its corner.
SpdBox RoomBBox()
{
    SpdBox box;
    box.id = kRoomBBox;
    box.corner[0] = ts::kRoomB.x - ts::kRoomHalf;
    box.corner[1] = ts::kFloorTop;
    box.corner[2] = ts::kRoomB.z - ts::kRoomHalf;
    box.size[0] = 2.0f * ts::kRoomHalf;
    box.size[1] = ts::kWallHeight;
    box.size[2] = 2.0f * ts::kRoomHalf;
    return box;
}

// The ghost-encounter variant's character bank set (of the table of start
// point 9's zone): a ghost slot and slots of ghost set 1, whose zone map
// holds no room of the template. It is asked for before anything loads into
// the bank, since a switch lets go of what its set does not hold.
constexpr int32_t kGhostsBankSet = 6;
// The trace's ghost, loaded into the bank's first free slots, and the
// route the trace gives it in the stage's zone.
constexpr int32_t kShadowType = 73;

std::vector<uint8_t> StartEvent(bool ghostEncounters, bool movieAndTexts, bool ghostLineup, bool ghostKinds)
{
    Asm code;
    if (ghostEncounters) {
        code.Op(kOpRequestCharacterBankSet, {kGhostsBankSet});
        code.Op(kOpWaitCharacterBankSet, {kGhostsBankSet});
        code.Op(kOpLoadCharacterToSlot, {kShadowType, kCharacterBank, kAnyFreeSlots});
        code.Op(kOpSetTraceRoute, {ts::kZone, ts::kTraceRoute});
    }
    code.Op(kOpChangeZone, {ts::kZoneChangeRow});
    // The weather rains: the rain areas say where it falls (room B's leak).
    code.Op(kOpSetRain, {1});
    code.Op(kOpCreateHint, {kHintId, kHintPosition});
    // The line-up's sets load while the cutscene plays, and the ghosts
    // come after it.
    if (ghostLineup)
        AddLineupLoads(code);
    // The line-up's ghosts take every slot of the character bank, and so
    // do the ghost kinds: room B's ghost and the companion stay away.
    const std::vector<int32_t> events = ghostLineup || ghostKinds
                                            ? std::vector<int32_t>{kSaveEvent, kDoorEvent, kItemEvent, kFindsEvent}
                                            : std::vector<int32_t>{kSaveEvent, kEncounterEvent, kDoorEvent, kItemEvent,
                                                                   kCompanionEvent, kFindsEvent};
    for (int32_t event : events)
        code.Op(Asm::kRunEvent, {event});
    if (ghostKinds)
        code.Op(Asm::kRunEvent, {kGhostKindsEvent});
    // The opening cutscene: play waits for it to load, and goes on when it
    // has ended; the finished cutscene fades to black, and the story
    // uncovers the screen again. Its stage-bank slot is taken once play
    // stands in the zone, whose stage has its own slot by then: a slot
    // taken before would be the one the stage then loads into, and what
    // the event loads there would stay with the stage.
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(kOpReserveCutsceneSlots, {0, kCutsceneStageSlots});
    code.Op(kOpPreloadCutscene, {template_cutscene::kEventId});
    code.Op(kOpPlayMovie, {template_cutscene::kEventId});
    code.Op(kOpFadeIn, {kFadeNotOnTop, kAfterCutsceneFadeTicks});
    if (movieAndTexts) {
        // The mission's pre-rendered movie, then a tutorial line with a
        // button icon and a document of two pages, each read before play
        // goes on.
        code.Op(kOpPlayMovie, {template_files::kFirstMovieId});
        code.Op(kOpFadeIn, {kFadeNotOnTop, kAfterCutsceneFadeTicks});
        code.Op(kOpShowMessageB, {template_texts::kIconMessage});
        code.Op(Asm::kWaitUntil);
        code.Not().Test(kMessageShown);
        code.Op(kOpShowFullTextWith, {template_texts::kDocumentTitle, template_texts::kDocument});
        code.Op(Asm::kWaitUntil);
        code.Not().Test(kFullTextShown);
    }
    if (ghostLineup)
        code.Op(Asm::kRunEvent, {kLineupEvent});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> SaveEvent()
{
    Asm code;
    code.Op(Asm::kWaitUntil);
    code.Test(kPlayerInCylinder, {kSaveCylinder});
    code.Op(Asm::kSetSavePoint, {ts::kSavedStoryStep});
    code.Op(Asm::kSaveProgress);
    // She says a line as she saves: a voice of the event pack on the
    // player, whose mouth talks while it sounds. (Not before: the opening
    // cutscene stops the voices as it starts.)
    code.Op(kOpClearSelection);
    code.Op(kOpSelect);
    code.CandidateWords(kTypeCandidate, {kCharacterCategory, kPlayerType});
    code.Op(kOpPlayVoiceOn, {template_voices::kSavePointVoice, kFullGain});
    code.Op(kOpClearSelection);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The ghost's set loads while the player is still on her way, and the spawn
// waits for it should she come sooner.
std::vector<uint8_t> EncounterEvent(const char* ghostAct)
{
    Asm code;
    code.Op(kOpLoadCharacterToSlot, {kKagomeType, kCharacterBank, kAnyFreeSlots});
    code.Op(Asm::kWaitUntil);
    code.Test(kPlayerInBox, {kRoomBBox});
    code.Op(kOpWaitCharacterLoad, {kKagomeType});
    code.StringOp(kOpSpawnGhost, {kKagomeType, kGhostPosition}, ghostAct);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The touch entries are loaded anew once the run has loaded (the start's
// events run before): the door is switched on once play has entered the
// stage's zone, and a moment later, since a loaded game stands in the zone
// before its touch entries have loaded. A save keeps only the events still
// running, and a loaded game starts them again: the event runs on until the
// player has come into room B, so that a game saved before then switches
// the door on again.
std::vector<uint8_t> DoorEvent()
{
    Asm code;
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(Asm::kWait, {kDoorSwitchDelay});
    for (int32_t entry : kDoorTouchEntries)
        code.Op(kOpSetTouchEntry, {entry, 1});
    code.Op(Asm::kWaitUntil);
    code.Test(kPlayerInBox, {kRoomBBox});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> ItemEvent()
{
    Asm code;
    code.Op(kOpPutObject, {kPutKindItem, kItemType, kItemId, kItemPosition});
    code.Op(Asm::kWaitUntil);
    code.Test(kPlayerInCylinder, {kItemCylinder});
    code.Op(kOpGiveItemByDifficulty,
            {ts::kPickedItemSlot, kItemMessage, ts::kPickedCount, ts::kPickedCount, ts::kPickedCount});
    code.Op(Asm::kRunEvent, {kEndEvent});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// What she finds as she comes into room B, one of each kind the item list
// shows besides the held items (the game's collection and memo tables): a
// photograph of the keepsakes' tab, a photograph of the collection's tab
// (the one whose picture the image layouts hold) and the first memo of the
// memo tab.
constexpr int32_t kFoundKeepsake = 133;
constexpr int32_t kFoundCollectionRecord = 307;
constexpr int32_t kFoundMemo = 2;

std::vector<uint8_t> FindsEvent()
{
    Asm code;
    code.Op(Asm::kWaitUntil);
    code.Test(kPlayerInBox, {kRoomBBox});
    code.Op(kOpMarkCollected, {kFoundKeepsake});
    code.Op(kOpMarkCollected, {kFoundCollectionRecord});
    code.Op(kOpObtainMemo, {kFoundMemo});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> EndEvent()
{
    Asm code;
    code.Op(Asm::kSetControlMarkA);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

// The companion, VOZI_BUDDY: her set loads at the start; she is put where
// the player stands once play has entered the stage's zone (before, the
// player still stands at the start point's place, outside the stage).
constexpr int32_t kCompanionType = 17;
// Her fade-in, in ticks of 1/30 s.
constexpr int32_t kCompanionFadeTicks = 90;

std::vector<uint8_t> CompanionEvent()
{
    Asm code;
    code.Op(kOpLoadCharacterToSlot, {kCompanionType, kCharacterBank, kAnyFreeSlots});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(kOpWaitCharacterLoad, {kCompanionType});
    code.Op(kOpSelectCompanion, {kCompanionType});
    // She fades in where she joins: while her weight is below 1 her models
    // draw in the translucency pass.
    code.Op(kOpClearSelection);
    code.Op(kOpSelect);
    code.CandidateWords(kTypeCandidate, {kCharacterCategory, kCompanionType});
    code.Op(kOpFadeInCharacter, {0, kCompanionFadeTicks});
    code.Op(kOpClearSelection);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> StoryData(bool ghostFights, bool ghostEncounters, bool movieAndTexts, bool ghostLineup,
                               bool ghostKinds)
{
    // Events by their place from the first; the ones between the end and
    // the start are empty.
    std::vector<std::vector<uint8_t>> events(kStartEventOffset + 1);
    events[kSaveEvent - kFirstEvent] = SaveEvent();
    events[kEncounterEvent - kFirstEvent] = EncounterEvent(ghostFights ? kFightingGhostAct : kStandingGhostAct);
    events[kDoorEvent - kFirstEvent] = DoorEvent();
    events[kItemEvent - kFirstEvent] = ItemEvent();
    events[kEndEvent - kFirstEvent] = EndEvent();
    events[kCompanionEvent - kFirstEvent] = CompanionEvent();
    events[kFindsEvent - kFirstEvent] = FindsEvent();
    if (ghostLineup)
        events[kLineupEvent - kFirstEvent] = LineupEvent(kLineupFirstPosition);
    events[kStartEvent - kFirstEvent] = StartEvent(ghostEncounters, movieAndTexts, ghostLineup, ghostKinds);
    std::vector<SpdPosition> positions = {
        PositionAt(kStartPosition, ts::kStart), PositionAt(kSavePosition, ts::kSavePoint),
        PositionAt(kHintPosition, ts::kHintPoint), PositionAt(kItemPosition, ts::kItemPlace),
        PositionAt(kGhostPosition, ts::kGhostAhead)};
    if (ghostLineup)
        for (const SpdPosition& record : LineupPositions(kLineupFirstPosition))
            positions.push_back(record);
    if (ghostKinds) {
        events[kGhostKindsEvent - kFirstEvent] = template_ghosts::GhostKindsEvent(kFirstGhostKindPosition);
        for (const SpdPosition& p : template_ghosts::GhostKindPositions(kFirstGhostKindPosition))
            positions.push_back(p);
    }
    SpdWriter spd;
    spd.Header()
        .Events(0, kFirstEvent, events)
        .Positions(positions)
        .Boxes({RoomBBox()})
        .Cylinders({CylinderAt(kSaveCylinder, ts::kSavePoint), CylinderAt(kItemCylinder, ts::kItemPlace)});
    return spd.Take();
}

}  // namespace story_files

void TemplateContent::WriteStory()
{
    Write("story/m01a.spd",
          story_files::StoryData(m_ghostFights, m_ghostEncounters, m_movieAndTexts, m_ghostLineup, m_ghostKinds));
}

}  // namespace testsupport
