// Fuzzes the G3A reader: the whole input is the file. A loaded animation is
// decoded on every track, channel and a few blocks and frames, with the
// coefficients on, with and without the cosine table and stored offsets,
// and sampled by joint; nothing may read outside its allocation, and its
// release gives the block back.
#include <cstdint>
#include <cstdlib>

#include "fuzz_engine_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/animation/g3a_blocks.h"

using fuzzsupport::Check;

namespace {

qmgl::IMemoryAllocator* G3aAllocator()
{
    // The table lives for the whole run, outside the per-input count.
    static qmgl::IMemoryAllocator* allocator = [] {
        qmgl::IMemoryAllocator* made = fuzzsupport::EngineAllocator();
        if (made != nullptr)
            qmgl::BuildG3ACosineTable(made);
        return made;
    }();
    return allocator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = G3aAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG3AAnimation* animation = qmgl::LoadG3AAnimation(&stream, allocator);
    if (animation != nullptr) {
        qmgl::SetG3ACoefficientsOff(false);
        for (int32_t t = 0; t < animation->GetTrackCount() && t < 64; ++t) {
            const qmgl::G3ATrack* track = animation->GetTrack(t);
            for (int pass = 0; pass < 2; ++pass) {
                qmgl::SetG3ACosineTableUse(pass == 0);
                qmgl::SetG3AStoredOffsets(pass == 0);
                for (int32_t c = 0; c < track->channelCount; ++c) {
                    for (int32_t g : {0, track->blockCount - 1, track->blockCount + 3})
                        for (int32_t s : {0, track->blockLength - 1, track->blockLength + 2})
                            (void)track->DecodeChannel(animation->GetCoefficients(), c, g, s);
                }
            }
        }
        qmgl::S_JOINT_RECORD bind[4] = {};
        qmgl::S_JOINT_RECORD out{};
        for (float seconds : {0.0f, 0.7f, 1.0e9f, -3.0f})
            for (int32_t joint = 0; joint < 4; ++joint)
                (void)animation->SampleJoint(&out, seconds, bind, joint, nullptr);
        qmgl::SetG3ACoefficientsOff(true);
        qmgl::SetG3ACosineTableUse(true);
        qmgl::SetG3AStoredOffsets(true);
        animation->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
