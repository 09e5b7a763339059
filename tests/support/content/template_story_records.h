// What the template's mission stories share: the event opcodes and
// conditions both use, and their cylinder records (the stories' one reach
// about a place of the stage).
#pragma once
#include <cstdint>

#include "support/content/template_stage_layout.h"
#include "support/game/spd_writer.h"

namespace testsupport::story_files {

constexpr uint16_t kOpChangeZone = 283;
constexpr int32_t kPlayerInCylinder = 10;

SpdCylinder CylinderAt(uint32_t id, const template_stage::Point& p);

}  // namespace testsupport::story_files
