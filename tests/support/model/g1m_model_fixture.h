// The smallest loaded models the game's model tests need: a G1M image of
// one skeleton whose id e names joint e, and loading an image into a model.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"

namespace testsupport {

// Chunks added after the skeleton go in through `more`.
inline std::vector<uint8_t> JointModelFile(int joints, void (*more)(G1MWriter&) = nullptr)
{
    G1MWriter writer;
    writer.FileVersion("3300");
    G1MSkeletonSpec skeleton;
    for (int i = 0; i < joints; ++i)
        skeleton.ids.push_back(static_cast<int16_t>(i));
    skeleton.joints.resize(static_cast<size_t>(joints));
    writer.Chunk("G1MS", "0100", G1MSkeletonBody(skeleton));
    if (more != nullptr)
        more(writer);
    return writer.Build();
}

// One reference, or null when the image does not load.
inline qmgl::CG1MModel* LoadModelImage(const std::vector<uint8_t>& file, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    return qmgl::LoadG1MModel(&stream, nullptr, allocator, nullptr);
}

}  // namespace testsupport
