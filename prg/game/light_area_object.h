// Game::LightArea::LightAreaObject: one light area of a stage, an oriented
// box that sets the light of whoever stands in it. Counted; made in the game
// arena with a count of 0 (the creator adds the first reference) and given
// back there by Destroy.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "system/byte_allocator.h"

namespace Game::LightArea {

class LightAreaObject : public qmgl::CResource {
public:
    using Name = std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

    // A new area in the game arena with count 0; null without room.
    static LightAreaObject* Create();

    void Destroy() override;

    Math::Vector4 rotation{};                     // Euler degrees; w 0
    Math::Vector4 scaling{};                      // full box size; w 0
    Math::Vector4 translation{0, 0, 0, 1.0f};     // box centre; w 1
    Math::Vector4 ambient{0, 0, 0, 1.0f};         // the area's ambient colour
    Name name;
    float areaScale = 1.0f;
    uint8_t enabled = 1;
    uint8_t initiallyEnabled = 1;

protected:
    LightAreaObject() = default;
    ~LightAreaObject() override = default;
};

// Counted assignment: `slot` takes a reference on `area` and releases what it held.
void AssignArea(LightAreaObject*& slot, LightAreaObject* area);

}  // namespace Game::LightArea
