// Game::Story::EventBox and Game::Story::EventCylinder: the event boxes and
// event cylinders of a mission's story data, each a shape with the id and
// the value the scripts know it by, and how they are built from the story
// data file's records.
//
// File records (little-endian, read unaligned):
//   box, 48 bytes: u32 id, u32 value, f32 corner x y z, f32 size x y z,
//     f32 rotation x y z (radians), u32 unused;
//   cylinder, 36 bytes: u32 id, u32 value, f32 base centre x y z, f32
//     radius, f32 height, f32 yaw (radians), f32 sector angle (radians,
//     0: the whole circle).
//
// Thread rules: values; the tests are pure functions.
#pragma once
#include <cstdint>

#include "game/story/area/area_box.h"
#include "game/story/area/area_cylinder.h"

namespace Game::Story {

// Bytes of one box and one cylinder record in the story data file.
constexpr uint32_t kBoxRecordSize = 48;
constexpr uint32_t kCylinderRecordSize = 36;

struct EventBox {
    uint32_t id = 0;
    uint32_t value = 0;
    AreaBox shape;  // turns about its corner: story data never centres it
};

struct EventCylinder {
    uint32_t id = 0;
    uint32_t value = 0;
    AreaCylinder shape;
};

// From the kBoxRecordSize bytes at `entry`: the corner with w 1, the size
// and the rotation with w 0, the pivot at the corner.
void BuildBox(EventBox& record, const uint8_t* entry);
// From the kCylinderRecordSize bytes at `entry`: the base with w 1, the
// other values as stored.
void BuildCylinder(EventCylinder& record, const uint8_t* entry);

// The record's shape test without a parent frame.
inline bool BoxContains(const EventBox& record, const Math::Vector4& point) { return record.shape.Contains(point); }
inline bool CylinderContains(const EventCylinder& record, const Math::Vector4& point)
{
    return record.shape.Contains(point);
}

}  // namespace Game::Story
