#include "game/stage/model/stage_model_entry.h"

#include "game/stage/model/stage_model_node.h"

namespace Stage {

namespace {

bool UnboundUsesStatic(const StageObject*)
{
    return true;
}

void UnboundWrites(const StageObject*, Math::Matrix44*) {}

float UnboundAlpha(const StageObject*)
{
    return 1.0f;
}

}  // namespace

const StageEntryOwnerInterface kUnboundEntryOwner = {&UnboundUsesStatic, &UnboundWrites, &UnboundAlpha};

Math::Matrix44 ScaledTransform(const StageTransformRecord* record)
{
    Math::Matrix44 m;
    if (record == nullptr) {
        m.r[0] = Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        m.r[1] = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        m.r[2] = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        m.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return m;
    }
    // Row i of diag(s) x M is row i of M times s[i]; the translation row
    // is scaled by 1.
    for (int i = 0; i < 4; ++i) {
        const float s = i < 3 ? record->scale[i] : 1.0f;
        m.r[i] = Math::Vector4{record->matrix[i * 4] * s, record->matrix[i * 4 + 1] * s, record->matrix[i * 4 + 2] * s,
                               record->matrix[i * 4 + 3] * s};
    }
    return m;
}

void StageModelEntry::GetTransform(Math::Matrix44* out) const
{
    if (ownerInterface->usesStaticTransform(owner))
        *out = ScaledTransform(transform);
    ownerInterface->writeTransform(owner, out);
}

}  // namespace Stage

namespace Stage::StageObjectModel {

void SetVisible(StageModelEntry* entry, bool visible)
{
    if (entry == nullptr)
        return;
    if (visible)
        entry->indexWord &= ~kEntryHiddenBit;
    else
        entry->indexWord |= kEntryHiddenBit;
}

}  // namespace Stage::StageObjectModel
