// Auxiliary animation of a model object: sampled or given values handed to
// the auxiliary resource, which applies them to the model data.
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/model_auxiliary.h"
#include "qmgl/model/model_object.h"

namespace qmgl {
namespace {

// Value animations are of the kinds that carry morph weights; a value
// entry of a G2A carries one three-component curve.
constexpr uint32_t kG2AValuesPerEntry = 3;

// Hands `values` out to the targets in order, each taking its value count
// from where the previous one stopped.
void DealAuxiliaryValues(CModelAuxiliary* auxiliary, CG1MModel* model, const S_AUXILIARY_TARGET* targets,
                         uint32_t targetCount, const float* values, uint32_t valueCount)
{
    uint64_t next = 0;
    for (uint32_t i = 0; i < targetCount; ++i) {
        const S_AUXILIARY_TARGET& target = targets[i];
        // A target past the sampled values would read what was never sampled.
        if (next + target.valueCount > valueCount)
            return;
        const int32_t index = auxiliary->LookupTarget(target);
        auxiliary->ApplyValues(model, index, values + next, target.valueCount);
        next += target.valueCount;
    }
}

}  // namespace

void CModelObject::ApplyAuxiliaryValues(const S_AUXILIARY_TARGET* target, const float* values, uint32_t count)
{
    if (m_auxiliary == nullptr || target == nullptr)
        return;
    m_auxiliary->ApplyValues(modelData, m_auxiliary->LookupTarget(*target), values, count);
}

void CModelObject::SampleAuxiliaryG2A(const S_AUXILIARY_TARGET* targets, const CG2AAnimation* animation, float time,
                                      uint32_t count)
{
    if (m_auxiliary == nullptr || targets == nullptr || animation == nullptr ||
        animation->GetKind() != kG2AKindMorphWeights)
        return;
    uint32_t entries = animation->GetEntryCount();
    if (entries > kAuxiliaryMaxValues / kG2AValuesPerEntry)
        entries = kAuxiliaryMaxValues / kG2AValuesPerEntry;
    float values[kAuxiliaryMaxValues];
    animation->Lock();
    animation->EvaluateFirstCurves(values, static_cast<int32_t>(entries), animation->PositionFromSeconds(time));
    animation->Unlock();
    DealAuxiliaryValues(m_auxiliary, modelData, targets, count, values, kG2AValuesPerEntry * entries);
}

void CModelObject::SampleAuxiliaryG1A(const S_AUXILIARY_TARGET* targets, const CG1AAnimation* animation, float time,
                                      uint32_t count)
{
    if (m_auxiliary == nullptr || targets == nullptr || animation == nullptr ||
        animation->GetKind() != kG1AKindMorphWeights)
        return;
    const float clamped = animation->ClampTime(time);
    uint32_t channels = animation->GetWeightChannelCount();
    if (channels > kAuxiliaryMaxValues)
        channels = kAuxiliaryMaxValues;
    float values[kAuxiliaryMaxValues];
    for (uint32_t i = 0; i < channels; ++i) {
        values[i] = 0.0f;  // an entry that is no scalar track gives 0
        animation->EvaluateScalar(&values[i], i, clamped);
    }
    DealAuxiliaryValues(m_auxiliary, modelData, targets, count, values, channels);
}

void CModelObject::SetAuxiliaryValue(const float* values, int32_t index)
{
    if (m_auxiliary != nullptr)
        m_auxiliary->SetValue(modelData, values, index);
}

void CModelObject::ApplyAuxiliaryAnimation(const CResource* animation, float time)
{
    if (m_auxiliary != nullptr)
        m_auxiliary->ApplyAnimation(modelData, animation, time);
}

void CModelObject::ApplyAuxiliaryAnimation2(const CResource* animation, float time)
{
    if (m_auxiliary != nullptr)
        m_auxiliary->ApplyAnimation2(modelData, animation, time);
}

}  // namespace qmgl
