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

SpdCylinder CylinderAt(uint32_t id, const template_stage::Point& p);
SpdPosition PositionAt(uint32_t id, const template_stage::Point& p);

}  // namespace testsupport::story_files
