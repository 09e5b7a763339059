// Small pieces the frame-pass tests and benchmarks share: the mesh parts
// every queued model is given, and the two-cascade sun mapper the light
// areas make. Header-only and free of the test framework, so that the game
// benchmarks can use it too.
#pragma once
#include <cstdint>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace testsupport {

// Every model: one first-range and one second-range part in its main set
// (kind 0), one second-range part in its second-pass set (kind 1).
inline const Graphics::CustomPrimitive kTwoRangeMainParts[] = {{0, 0, 0, nullptr}, {0, 0, 1, nullptr}};
inline const Graphics::CustomPrimitive kSecondRangePassParts[] = {{0, 0, 1, nullptr}};
inline Graphics::CustomPrimitiveSet TwoRangeParts(const qmgl::CModelObject*, uint8_t kind, uint8_t)
{
    return kind == 0 ? Graphics::CustomPrimitiveSet{kTwoRangeMainParts, 2}
                     : Graphics::CustomPrimitiveSet{kSecondRangePassParts, 1};
}

// A parallel light's cascade mapper as the light areas make it: two
// cascades split at 30 and 200, both active. Null without memory.
inline Graphics::Tarq5CascadeShadowMapper* MakeSunMapper(qmgl::IMemoryAllocator* allocator)
{
    Graphics::Tarq5CascadeShadowMapper* sun = Graphics::Tarq5CascadeShadowMapper::Create(allocator);
    if (sun == nullptr)
        return nullptr;
    sun->ShadowView().lightKind = qmgl::kShadowLightParallel;
    sun->SetCascadeCount(2);
    sun->CascadeFit().count = 2;
    sun->SetSplitDistance(0, 30.0f);
    sun->SetSplitDistance(1, 200.0f);
    sun->SetCascadeMask(0x80000003u);
    return sun;
}

}  // namespace testsupport
