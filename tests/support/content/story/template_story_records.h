// What the template's mission stories share: the event opcodes and
// conditions both use, and their position and cylinder records (the
// stories' one reach about a place of the stage).
#pragma once
#include <cstdint>

#include "support/content/world/template_stage_layout.h"
#include "support/game/spd_writer.h"

namespace testsupport::story_files {

constexpr uint16_t kOpChangeZone = 283;
// The fade-in: {on top of the menus, script ticks of two update passes}.
constexpr uint16_t kOpFadeIn = 178;
constexpr int32_t kPlayerInCylinder = 10;
constexpr int32_t kInZone = 13;

// The rows that load a character's set into the character bank (its first
// run of free slots), wait for it, and put a ghost of it in the player's
// frame, standing: it waits for the shot and never attacks an unhurt player.
namespace ghost_rows {
constexpr uint16_t kOpSpawnGhost = 94;
constexpr uint16_t kOpLoadCharacterToSlot = 262;
constexpr uint16_t kOpWaitCharacterLoad = 267;
constexpr int32_t kCharacterBank = 2;
constexpr int32_t kAnyFreeSlots = -1;
constexpr const char kStandingGhostAct[] = "ACT_MACRO_CMN_ENEMY_STAND";
}  // namespace ghost_rows

SpdCylinder CylinderAt(uint32_t id, const template_stage::Point& p);
SpdPosition PositionAt(uint32_t id, const template_stage::Point& p);

}  // namespace testsupport::story_files
