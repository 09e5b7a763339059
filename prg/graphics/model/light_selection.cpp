// Per-model light selection: a partial ranking of the point lights by how
// strongly they reach the model, shadow casters first among the chosen, and
// the shadow-casting parallel lights first.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_light_selection.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/model/light_set.h"

namespace Graphics {
namespace {

constexpr uint32_t kParallelList = 0;
constexpr uint32_t kPointList = 1;
// The largest counts a profile asks for.
constexpr int32_t kMaxSelectedPoints = 4;
constexpr int32_t kMaxSelectedParallels = 3;

constexpr LightSelectionProfile kSelectLightsWide{4, 2};
constexpr LightSelectionProfile kSelectLights{2, 3};
constexpr LightSelectionProfile kSelectNearestPointLight{1, -1};
constexpr LightSelectionProfile kSelectParallelLights{-1, 3};

bool HasShadow(const PointLightEntry& light)
{
    return light.shadowMapper != nullptr;
}

bool HasParallelShadow(const ParallelLightEntry& light)
{
    return light.shadowMapper != nullptr;
}

qmgl::CShadowMapper* SelectPoints(std::deque<PointLightEntry>& points, int32_t wanted, const Math::Vector4& reference,
                                  qmgl::CLightSet* set)
{
    if (points.empty()) {
        set->SetLights64(0, nullptr);
        return nullptr;
    }
    const size_t n = static_cast<size_t>(std::min(wanted, kMaxSelectedPoints));
    if (points.size() > n) {
        const auto stronger = [&reference](const PointLightEntry& a, const PointLightEntry& b) {
            const float sa = PointLightStrength(a, reference);
            const float sb = PointLightStrength(b, reference);
            return sa * sa > sb * sb;
        };
        std::nth_element(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n) - 1, points.end(), stronger);
        // Only the n strongest come to the front; their own order is open.
        std::stable_partition(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), HasShadow);
    }
    Math::Vector4 records[kMaxSelectedPoints][4] = {};
    const size_t chosen = std::min(points.size(), n);
    for (size_t i = 0; i < chosen; ++i)
        std::memcpy(records[i], points[i].record, sizeof(records[i]));
    set->SetLights64(static_cast<uint32_t>(n), records);
    return points.front().shadowMapper;
}

qmgl::CShadowMapper* SelectParallels(std::deque<ParallelLightEntry>& parallels, int32_t wanted,
                                     qmgl::CLightSet* set, qmgl::CShadowMapper* candidate)
{
    if (parallels.empty()) {
        set->SetDirectionalLights(0, nullptr);
        return candidate;
    }
    std::stable_partition(parallels.begin(), parallels.end(), HasParallelShadow);
    const size_t m = static_cast<size_t>(std::min(wanted, kMaxSelectedParallels));
    Math::Vector4 records[kMaxSelectedParallels][2] = {};
    const size_t chosen = std::min(parallels.size(), m);
    for (size_t i = 0; i < chosen; ++i)
        std::memcpy(records[i], parallels[i].record, sizeof(records[i]));
    set->SetDirectionalLights(static_cast<uint32_t>(m), records);
    return parallels.front().shadowMapper != nullptr ? parallels.front().shadowMapper : candidate;
}

}  // namespace

float PointLightStrength(const PointLightEntry& light, const Math::Vector4& reference)
{
    const float dx = light.record[0].x - reference.x;
    const float dy = light.record[0].y - reference.y;
    const float dz = light.record[0].z - reference.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // A light at the point itself would give 0 x infinity: it counts as not
    // reaching it, and so does any other value that is not a number.
    if (!(d2 > 0.0f))
        return 0.0f;
    const float d = d2 * (1.0f / std::sqrt(d2));
    const float strength = (light.record[3].y - d) * light.record[3].x;
    if (!(strength > 0.0f))
        return 0.0f;
    return std::min(strength, 1.0f);
}

qmgl::CShadowMapper* SelectModelLights(std::deque<PointLightEntry>& points,
                                       std::deque<ParallelLightEntry>& parallels, const Math::Vector4& reference,
                                       const LightSelectionProfile& profile, qmgl::CLightSet* set)
{
    if (set == nullptr)
        return nullptr;
    qmgl::CShadowMapper* caster = nullptr;
    if (profile.pointLights > 0)
        caster = SelectPoints(points, profile.pointLights, reference, set);
    if (profile.parallelLights > 0)
        caster = SelectParallels(parallels, profile.parallelLights, set, caster);
    return caster;
}

qmgl::CShadowMapper* RenderFrame::SelectLights(const Math::Vector4& reference, qmgl::CLightSet* set)
{
    return SelectModelLights(pointLights, parallelLights, reference, kSelectLights, set);
}

qmgl::CShadowMapper* RenderFrame::SelectLightsWide(const Math::Vector4& reference, qmgl::CLightSet* set)
{
    return SelectModelLights(pointLights, parallelLights, reference, kSelectLightsWide, set);
}

qmgl::CShadowMapper* RenderFrame::SelectNearestPointLight(const Math::Vector4& reference, qmgl::CLightSet* set)
{
    return SelectModelLights(pointLights, parallelLights, reference, kSelectNearestPointLight, set);
}

qmgl::CShadowMapper* RenderFrame::SelectParallelLights(const Math::Vector4& reference, qmgl::CLightSet* set)
{
    return SelectModelLights(pointLights, parallelLights, reference, kSelectParallelLights, set);
}

Math::Vector4 ModelLightReference(const qmgl::CModelObject* model)
{
    Math::Vector4 minimum{};
    Math::Vector4 maximum{};
    if (model == nullptr || model->jointMatrices == nullptr || model->modelData == nullptr)
        return minimum;
    minimum = Math::Vector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    maximum = Math::Vector4{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    model->ComputeJointBounds(&minimum, &maximum, 0);
    // No joint widened the box: the model has no joint positions.
    if (!(minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z))
        return Math::Vector4{};
    return Math::Vector4{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                         (minimum.z + maximum.z) * 0.5f, 0.0f};
}

qmgl::CShadowMapper* SelectModelLightsFor(RenderFrame& frame, FrameLightSelector selector, qmgl::CModelObject* model)
{
    if (model == nullptr || selector == nullptr)
        return nullptr;
    // A model queued with its frame record is lit by the set its owner
    // prepared for this frame.
    const ModelFrameRecord* record = frame.GetFrameRecord(model);
    qmgl::CLightSet* lights = record != nullptr && record->lightSet != nullptr ? record->lightSet : model->lightSet;
    if (lights == nullptr)
        return nullptr;
    qmgl::CShadowMapper* caster = (frame.*selector)(ModelLightReference(model), lights);
    if (const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model))
        callbacks->setShadowCaster(model, caster);
    return caster;
}

}  // namespace Graphics
