// Game::LightArea::LightAreaObject: one light area of a stage, an oriented
// box that sets the light of whoever stands in it. Counted; made in the game
// arena with a count of 0 (the creator adds the first reference) and given
// back there by Destroy.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "system/memory/byte_allocator.h"

namespace Game::LightArea {

using AreaName = std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

struct LightAreaFog {
    uint8_t useFog = 1;
    Math::Vector4 distanceColor{0.01f, 0.01f, 0.01f, 1.0f};
    float distanceStart = 160.0f;
    float distanceEnd = 10000.0f;
    Math::Vector4 heightColor{0.128f, 0.128f, 0.128f, 1.0f};
    float heightDensity = 0.5f;
    float heightStart = 200.0f;
    float heightEnd = -10000.0f;
};

struct LightAreaColorCorrection {
    Math::Vector4 blendColor{0.6f, 0.6f, 0.75f, 0.6f};
    float saturation = 0.8f;
    float brightness = 1.0f;
    float contrast = 1.0f;
    float contrastMedian = 0.1f;
    int32_t blendType = 3;
};

struct LightAreaHdr {
    float exposureKey = 0.18f;
    float exposureMin = 0.05f;
    float exposureMax = 1.0f;
    float adaptBaseRate = 1.0f;
    float threshold = 0.7f;
    float bloomWeight = 1.0f;
    float bloomScale = 1.0f;
};

// The flicker of a light; phase and current power move at run time.
struct LightAnimation {
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float powerMin = 0.0f;
    float powerMax = 0.0f;
    float powerOffset = 0.0f;
    float phase = 0.0f;
    float currentPower = 0.0f;
    uint8_t enabled = 0;
};

// What parallel and point lights share: transform (degrees; scaling kept for
// the writer only), colour and name, the shadow settings and the flicker.
struct AreaLightBase {
    Math::Vector4 rotation{};
    Math::Vector4 scaling{};
    Math::Vector4 translation{0, 0, 0, 1.0f};
    Math::Vector4 color{};
    AreaName name;
    float alphaThreshold = 0.0f;
    float bias = 0.0f;
    float slopeBias = 0.0f;
    float shadowStart = 0.0f;
    uint8_t shadowEnabled = 0;
    uint8_t boundByTexels = 0;
    LightAnimation animation;
};

struct AreaParallelLight : AreaLightBase {
    Math::Vector4 casterCenter{0, 0, 0, 1.0f};
    Math::Vector4 casterExtents{};
    uint8_t limitedCaster = 0;
    uint8_t hasColor = 0;  // any colour component non-zero
};

struct AreaPointLight : AreaLightBase {
    float rangeStart = 0.0f;
    float rangeStop = 0.0f;
    float rangeConstant = 2.0f;  // goes with the range to the renderer
    uint8_t enabled = 1;
};

class LightAreaObject : public qmgl::CResource {
public:
    using Name = AreaName;
    using ParallelLights =
        std::vector<AreaParallelLight, System::arena_allocator<AreaParallelLight, System::get_game_allocator>>;
    using PointLights = std::vector<AreaPointLight, System::arena_allocator<AreaPointLight, System::get_game_allocator>>;

    // A new area in the game arena with count 0; null without room.
    static LightAreaObject* Create();

    void Destroy() override;

    Math::Vector4 rotation{};                     // Euler degrees; w 0
    Math::Vector4 scaling{};                      // full box size; w 0
    Math::Vector4 translation{0, 0, 0, 1.0f};     // box centre; w 1
    Math::Vector4 ambient{0, 0, 0, 1.0f};         // the area's ambient colour
    LightAreaFog fog;
    LightAreaColorCorrection colorCorrection;
    LightAreaHdr hdr;
    Name name;
    ParallelLights parallelLights;
    PointLights pointLights;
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
