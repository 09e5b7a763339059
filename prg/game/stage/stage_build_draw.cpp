// The per-step and per-frame work of a live stage: model updates and the
// culling and routing of model entries into the frame's stage-model lists.
#include <cmath>

#include "game/stage/stage_build.h"

namespace Stage {

namespace {

// Screen-size threshold scale: size factor x this.
constexpr float kSizeFactorScale = 0.00001f;

float Length3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Whether an entry's model survives the distance and size tests.
bool PassesCulling(const StageModelEntry& entry, const Math::Matrix44& view, float far, float detail, float threshold)
{
    const StageModelOperations& ops = *entry.model.operations;
    if (ops.getBounds == nullptr)
        return true;
    Math::Vector4 min;
    Math::Vector4 max;
    ops.getBounds(entry.model.model, &min, &max);
    const float cx = (min.x + max.x) * 0.5f;
    const float cy = (min.y + max.y) * 0.5f;
    const float cz = (min.z + max.z) * 0.5f;
    // Row vector (c, 1) times the view matrix.
    const float vx = cx * view.r[0].x + cy * view.r[1].x + cz * view.r[2].x + view.r[3].x;
    const float vy = cx * view.r[0].y + cy * view.r[1].y + cz * view.r[2].y + view.r[3].y;
    const float vz = cx * view.r[0].z + cy * view.r[1].z + cz * view.r[2].z + view.r[3].z;
    const float depth = std::fabs(vz);
    if (depth > far)
        return false;
    if (depth >= detail) {
        const float half = Length3((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f);
        const float distance = Length3(vx, vy, vz);
        if (threshold > half / distance)
            return false;
    }
    return true;
}

}  // namespace

void StageContent::Update(float dt)
{
    m_objects.Update(dt);
    for (uint64_t j = 0; j < m_groupCount; ++j) {
        const StageModelGroup& group = m_groups[j];
        for (uint64_t i = 0; i < group.Count(); ++i) {
            const StageModelEntry& entry = group.block->Entries()[i];
            if (!entry.IsMarker() && entry.HasModel() && entry.model.operations->update != nullptr)
                entry.model.operations->update(entry.model.model, dt);
        }
    }
}

void StageContent::SubmitDraw(StageDrawTarget& target) const
{
    const float fallback = target.GetDefaultFarDistance();
    const float far = farDistance != 0.0f ? farDistance : fallback;
    const float detail = detailDistance != 0.0f ? detailDistance : fallback;
    const float threshold = sizeFactor * kSizeFactorScale;
    const Math::Matrix44& view = target.GetViewMatrix();
    for (uint64_t j = 0; j < m_groupCount; ++j) {
        const StageModelGroup& group = m_groups[j];
        for (uint64_t i = 0; i < group.Count(); ++i) {
            const StageModelEntry& entry = group.block->Entries()[i];
            const uint32_t word = entry.indexWord;
            if ((word & kEntryHiddenBit) != 0)
                continue;
            // Unbound entries answer 1.0: only objects are asked.
            if (entry.owner != nullptr && !(entry.ownerInterface->alpha(entry.owner) > 0.0f))
                continue;
            if ((word & kEntryMarkerBit) != 0 || !entry.HasModel())
                continue;
            if ((word & kEntryNoCullBit) == 0 && !PassesCulling(entry, view, far, detail, threshold))
                continue;
            const StageModelOperations& ops = *entry.model.operations;
            qmgl::CModelObject* model = ops.frameModel != nullptr ? ops.frameModel(entry.model.model) : entry.model.model;
            const uint32_t list = (word & kEntryListOneBit) != 0 ? 1u : (word & kEntryListTwoBit) != 0 ? 2u : 0u;
            target.QueueStageModel(list, model);
            if ((word & kEntryListThreeBit) != 0)
                target.QueueStageModel(3, model);
            if ((word & kEntryListFourBit) != 0)
                target.AppendStageModel(model);
        }
    }
    if (m_drawObject != nullptr)
        target.AppendTerrain(m_drawObject);
}

}  // namespace Stage
