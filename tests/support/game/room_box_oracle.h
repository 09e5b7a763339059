// Rooms of one stage for the room-by-point queries: a route graph filled
// with rooms whose areas are boxes turned about the vertical axis (some
// centred on their pivot), spread over the stage's map areas, and an
// independent point-in-box scan that answers what the graph's room query
// should: the first room of the area, in build order, one of whose boxes
// holds the point at the box's mid height. Points within `margin` of a
// box face are reported as ambiguous (the graph's test has a tolerance).
//
// Header-only; the graph allocates from the game arena.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>

#include "game/route_search/area_lookup.h"
#include "game/story/area/area_box.h"

namespace testsupport {

struct RoomBoxScan {
    const Game::RouteSearch::RouteNode* room = nullptr;
    bool ambiguous = false;
};

// `rooms` rooms of stage `stage` over `areas` map areas, each with one to
// three boxes inside a square of `extent` about the origin.
inline void BuildRandomRooms(Game::RouteSearch::AreaLookup* graph, int32_t stage, int32_t rooms, int32_t areas,
                             float extent, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-extent, extent);
    std::uniform_real_distribution<float> size(20.0f, extent * 0.3f);
    std::uniform_real_distribution<float> yaw(-3.14159f, 3.14159f);
    for (int32_t i = 0; i < rooms; ++i) {
        const int32_t area = i % areas;
        const int32_t code = stage * 100000 + area * 1000 + i / areas;
        Game::RouteSearch::RouteNode* node = graph->AddNode({0, 0, 0, 1}, area, code, 0, 0, -1);
        const int32_t boxes = 1 + static_cast<int32_t>(random() % 3);
        for (int32_t b = 0; b < boxes; ++b) {
            Game::Story::AreaBox box;
            box.InitBoxValues(place(random), place(random) * 0.1f, place(random), size(random), size(random) * 0.2f,
                              size(random), 0.0f, yaw(random), 0.0f, (random() & 1) != 0);
            node->AddArea(box);
        }
    }
}

// Where the point lies in the box's plane: inside, outside, or within the
// margin of a face.
inline int32_t ClassifyInBox(const Game::Story::AreaBox& box, float x, float z, float margin)
{
    float ox = box.position.x;
    float oz = box.position.z;
    if (box.centred) {
        ox += box.size.x * 0.5f;
        oz += box.size.z * 0.5f;
    }
    // The box's local axes: x (cos, -sin), z (sin, cos) for a turn about y.
    const double c = std::cos(static_cast<double>(box.rotation.y));
    const double s = std::sin(static_cast<double>(box.rotation.y));
    const double dx = x - ox;
    const double dz = z - oz;
    double lx = dx * c - dz * s;
    double lz = dx * s + dz * c;
    if (box.centred) {
        lx += box.size.x * 0.5;
        lz += box.size.z * 0.5;
    }
    const auto axis = [margin](double v, double length) {
        if (v < -margin || v > length + margin)
            return 0;
        if (v > margin && v < length - margin)
            return 2;
        return 1;
    };
    const int32_t ax = axis(lx, box.size.x);
    const int32_t az = axis(lz, box.size.z);
    if (ax == 0 || az == 0)
        return 0;
    return ax == 2 && az == 2 ? 2 : 1;
}

inline RoomBoxScan ScanRoomsOnArea(const Game::RouteSearch::AreaLookup& graph, float x, float z, int32_t area,
                                   float margin)
{
    RoomBoxScan scan;
    for (const Game::RouteSearch::RouteNode* node : graph.GetNodes()) {
        if ((node->room % 100000) / 1000 != area)
            continue;
        for (const Game::Story::AreaBox& box : node->areas) {
            const int32_t where = ClassifyInBox(box, x, z, margin);
            if (where == 1)
                scan.ambiguous = true;
            if (where == 2) {
                scan.room = node;
                return scan;
            }
        }
    }
    return scan;
}

}  // namespace testsupport
