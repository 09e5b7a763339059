// Fuzzes the G2A reader: the whole input is the file. A loaded animation must
// sample every entry with every sampler at a few positions (inside, at and
// past the end, negative) without reading outside its allocation, and its
// release must give the block back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "fuzz_engine_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g2a_animation.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG2AAnimation* animation = qmgl::LoadG2AAnimation(&stream, allocator);
    if (animation != nullptr) {
        // In 64 bits: the end of a long animation plus the step past it leaves 32 bits.
        const int64_t end = int64_t{animation->GetFrameCount()} * 65536;
        const int64_t past = std::min<int64_t>(end + 70000, std::numeric_limits<int32_t>::max());
        const int32_t positions[] = {0, static_cast<int32_t>(end / 3), static_cast<int32_t>(end),
                                     static_cast<int32_t>(past), -5, std::numeric_limits<int32_t>::max()};
        qmgl::S_JOINT_RECORD bind[1] = {};
        for (int32_t entry = -1; entry <= animation->GetEntryCount(); ++entry) {
            for (int32_t position : positions) {
                qmgl::S_JOINT_RECORD r{};
                Math::Matrix44 m{};
                float weights[3];
                animation->SampleWithBind(&r, entry, position, bind, 0);
                animation->BlendSampleVectorWithBind(&r, entry, position, 0.5f, bind, 0);
                animation->AddSampleRelative(&r, entry, position, 0.5f, bind, 0);
                animation->SampleMatrix(&m, entry, position);
                animation->EvaluateFirstCurve(weights, entry, position);
            }
        }
        Math::Quaternion q;
        animation->GetJointRotation(&q, 0, 1.0e9f);
        animation->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
