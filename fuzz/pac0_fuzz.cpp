// Fuzzes the PAC0 reader: the whole input is the clip. A loaded clip is
// sampled forwards and backwards against a small fixed pose library (so
// that pose indices past it occur) without reading outside the clip, the
// library or the outputs, and its release gives the block back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_engine_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/pac0_animation.h"

using fuzzsupport::Check;

namespace {

// Two poses of kind 13 and one of kind 12, two records each (ids 0 and 1).
struct Library {
    alignas(16) uint8_t blocks[3][16 + 2 * 48] = {};
    const uint8_t* pointers[3];
    Library()
    {
        for (int p = 0; p < 3; ++p) {
            const uint8_t kind = p == 2 ? 12 : 13;
            const uint32_t count = 2;
            std::memcpy(blocks[p] + 4, &count, 4);
            for (uint32_t r = 0; r < count; ++r) {
                uint8_t* record = blocks[p] + 16 + r * (kind == 12 ? 48 : 32);
                const uint16_t id = static_cast<uint16_t>(r);
                std::memcpy(record + 12, &id, 2);
                record[15] = kind;
                const float w = 1.0f;
                std::memcpy(record + (kind == 12 ? 44 : 28), &w, 4);
            }
            pointers[p] = blocks[p];
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    static const Library library;
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CPAC0Animation* clip = qmgl::LoadPAC0(&stream, allocator);
    if (clip != nullptr) {
        alignas(8) uint8_t skeletonBytes[sizeof(qmgl::S_G1M_SKELETON) + 4] = {};
        auto* skeleton = reinterpret_cast<qmgl::S_G1M_SKELETON*>(skeletonBytes);
        skeleton->jointCount = 2;
        skeleton->idCount = 2;
        const int16_t ids[2] = {1, 0};
        std::memcpy(skeletonBytes + sizeof(qmgl::S_G1M_SKELETON), ids, sizeof(ids));
        qmgl::S_PAC0_CURSOR cursors[3];
        clip->InitCursors(cursors);
        Math::Matrix44 matrices[2];
        qmgl::S_JOINT_RECORD records[2];
        const float times[] = {0.0f, 0.5f, 3.0f, 1.0e9f, 0.1f, -1.0f};
        for (float t : times) {
            clip->SampleMatrices(cursors, matrices, skeleton, {library.pointers, 3}, t);
            clip->SampleJoints(cursors, records, skeleton, {library.pointers, 3}, t);
        }
        Check(clip->GetFramesPerSecond() == 30.0f || clip->GetFramesPerSecond() == 60.0f);
        clip->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
