// Game::RainArea: the rain areas of one stage (a ".rad" file). A rain area
// is an oriented box with its own 14 rain, splash and ripple parameter
// vectors (the weather state's layout; what the file leaves out stays 0);
// an exclusive area is a box where it does not rain, carried to the rain
// drawing as a 64-byte record that maps a world point into the box. Each
// area and exclusive area gets a collision box (rain kind 1, exclusive kind
// 4, mask -3) whose user pointer is the area; boxes hold one per element
// read, in reading order (null when the collision system could not make it).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "game/environment/weather_state.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "system/memory/byte_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game::RainArea {

constexpr uint64_t kRainAreaBoxKind = 1;
constexpr uint64_t kRainExclusiveBoxKind = 4;
constexpr uint64_t kRainAreaBoxMask = ~uint64_t{2};  // every bit but the one of value 2
constexpr uint32_t kExclusiveRecordFloats = 16;

using AreaName = std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

class RainAreaObject : public qmgl::CResource {
public:
    // A new area in the game arena with count 0; null without room.
    static RainAreaObject* Create();
    void Destroy() override;

    Math::Vector4 rotation{};
    Math::Vector4 scaling{};
    Math::Vector4 translation{};
    Environment::RainParameters params{};
    AreaName name;
    float areaScale = 1.0f;

protected:
    RainAreaObject() = default;
    ~RainAreaObject() override = default;
};

class RainExclusiveAreaObject : public qmgl::CResource {
public:
    static RainExclusiveAreaObject* Create();
    void Destroy() override;
    // The record from the box's rotation, scaling and translation.
    void BuildRecord();

    Math::Vector4 rotation{};
    Math::Vector4 scaling{};
    Math::Vector4 translation{};
    // Rows 0-2: the box's local axes with -(axis . centre); row 3 the half extents.
    float record[kExclusiveRecordFloats] = {};
    AreaName name;
    float areaScale = 1.0f;

protected:
    RainExclusiveAreaObject() = default;
    ~RainExclusiveAreaObject() override = default;
};

// The exclusive record of a box: t = translation x scale, h = scaling x 0.5
// x scale, R the rotation of the Euler angles (degrees) whose columns are
// the box axes; floats 4i..4i+3 = (column i of R, -(column i . t)), 12-15 = h.
void MakeExclusiveRecord(const Math::Vector4& rotation, const Math::Vector4& scaling,
                         const Math::Vector4& translation, float scale, float record[kExclusiveRecordFloats]);

class RainAreaDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    template <class T>
    using Queue = std::deque<T*, System::arena_allocator<T*, System::get_game_allocator>>;

    RainAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~RainAreaDataResource() override;

    void Parse() override;
    // A text that does not parse, or without a root element, loads nothing.
    void ParseText(const char* text);

    Queue<RainAreaObject> areas;
    Queue<RainExclusiveAreaObject> exclusiveAreas;
    Queue<qmgl::CCollisionObject> boxes;
    float scale = 1.0f;
    float version = 0.0f;
};

}  // namespace Game::RainArea
