// The render queue's yes/no questions about the GPU emitters of the current
// slot: whether any of them draws with a command of a given class, so that
// the frame can skip passes nobody needs.
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

// Draw-command (parameter block) fields.
constexpr uint32_t kQueryKindAt = 4;
constexpr uint32_t kQueryClassAt = 40;
constexpr uint32_t kQueryModeAt = 42;
constexpr uint16_t kQueryClassSix = 6;
constexpr uint16_t kQueryModeBit12 = 1u << 12;
constexpr int32_t kQueryGpuModeBase = 156 - 128;

bool InRanges(int32_t value, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (value >= first && value <= last)
            return true;
    return false;
}

bool Matches(uint32_t query, uint16_t drawClass, uint16_t mode, int32_t technique)
{
    switch (query) {
    case 0: return drawClass == kQueryClassSix;
    case 1: return (mode & kQueryModeBit12) != 0;
    case 2:
        return drawClass == kQueryClassSix &&
               InRanges(technique, {{52, 63}, {66, 71}, {83, 102}, {129, 132}, {143, 146}, {149, 152}, {161, 188},
                                    {194, 196}, {201, 206}});
    case 3:
        return drawClass == kQueryClassSix &&
               InRanges(technique, {{64, 65}, {95, 96}, {147, 148}, {169, 170}});
    case 4: return InRanges(technique, {{175, 178}});
    case 5:
        return InRanges(technique,
                        {{66, 71}, {97, 102}, {149, 152}, {171, 174}, {195, 195}, {203, 204}});
    default: return false;
    }
}

bool EmitterMatches(const ParticleEmitter* emitter, uint32_t query)
{
    // Only GPU emitters whose state buffer exists take part.
    if (emitter == nullptr || (emitter->flags & kEmitterFlagGpu) == 0 || emitter->gpuBuffers[0] == nullptr)
        return false;
    const uint8_t* command = emitter->Params();
    if (command == nullptr)
        return false;
    uint16_t kind = 0, drawClass = 0, mode = 0;
    std::memcpy(&kind, command + kQueryKindAt, 2);
    std::memcpy(&drawClass, command + kQueryClassAt, 2);
    std::memcpy(&mode, command + kQueryModeAt, 2);
    int32_t index = -1;
    if (kind == 0 || kind == 2)
        index = mode;
    else if (kind == 6)
        index = kQueryGpuModeBase + (mode & 0xFF);
    else
        return false;
    const int32_t technique =
        index >= 0 && index < kEffectTechniqueEntryCount ? GetEffectModeTechniqueTable()[index] : -1;
    return Matches(query, drawClass, mode, technique);
}

}  // namespace

bool CEffectRenderQueue::QueryGpuEmitters(uint32_t query) const
{
    if (query > 5 || m_handleCounts == nullptr || m_handles == nullptr)
        return false;
    const uint32_t slot = GetUpdateSlot();
    if (slot >= m_slotCount)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t count = m_handleCounts[slot];
    for (uint32_t h = 0; h < count && h < m_handleCapacity; ++h) {
        const CEffectHandle* handle = m_handles[uint64_t{slot} * m_handleCapacity + h];
        for (uint32_t i = 0; handle != nullptr && i < handle->GetInstanceCount(); ++i) {
            const CEffectInstance* instance = handle->GetInstance(i);
            for (uint32_t o = 0; instance != nullptr && o < instance->GetObjectCount(); ++o) {
                const CEffectObject* object = instance->GetObject(o);
                for (uint32_t e = 0; object != nullptr && e < object->GetEmitterCount(); ++e)
                    if (EmitterMatches(object->GetEmitter(e), query))
                        return true;
            }
        }
    }
    return false;
}

}  // namespace qmgl
