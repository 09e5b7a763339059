// Fuzzes the animation reader: the whole input is the file. A loaded
// animation must evaluate every entry of every group with every evaluator at
// a few times (inside, at and past the keys, negative, NaN) without reading
// outside its image, and its release must give the block back.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace {

using fuzz::Check;

qmgl::IMemoryAllocator* G1aAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        return context != nullptr ? context->GetAllocator() : nullptr;
    }();
    return allocator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = G1aAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG1AAnimation* animation = qmgl::LoadG1AAnimation(&stream, allocator);
    if (animation != nullptr) {
        Check(animation->GetDuration() >= 0.0f);
        const qmgl::S_G1M_JOINT rest{{1, 1, 1}, -1, {0, 0, 0, 1}, {0, 0, 0, 1}};
        const float times[] = {-1.0f, 0.0f, 0.5f, 1.0f, 1.0e9f, std::nanf("")};
        for (uint32_t group = 0; group <= animation->GetGroupCount(); ++group) {
            for (uint32_t entry = 0; entry <= animation->GetEntryCount(group); ++entry) {
                for (float time : times) {
                    float record[24] = {};
                    float eye[3], target[3], roll, fov, extra;
                    animation->EvaluateCamera(group, eye, target, &roll, &fov, &extra, entry, time);
                    animation->EvaluateDirectionalLight(group, record, entry, time);
                    animation->EvaluateLight64(group, record, entry, time);
                    animation->EvaluateLight96(group, record, entry, time);
                    animation->EvaluateScalar(record, entry, time);
                    const uint8_t* track = animation->GetTrackRecord(group, entry);
                    if (track != nullptr) {
                        qmgl::S_G1A_JOINT_STATE state{};
                        qmgl::EvaluateJointTrack(&state, track, &rest, time);
                        Check(state.scalePointer != nullptr && state.rotationPointer != nullptr &&
                              state.translationPointer != nullptr);
                    }
                }
            }
        }
        animation->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
