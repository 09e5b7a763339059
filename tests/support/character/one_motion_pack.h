// An animation pack of one motion (id 0) whose record carries a motion kind,
// ready to bind to a character's animation object (so that its current
// motion is of that kind). The motion loops unless it is given a negative
// follow-up: then it ends on the first advance of its owner. A positive
// follow-up n adds plain looping motions 1..n, so that the follow-up exists.
//
// Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "character/motion/animation/animation_object.h"
#include "character/motion/animation/animation_pack_data.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"

namespace testsupport {

class OneMotionPack {
public:
    // The bytes of one motion's parameter row.
    static constexpr size_t kRowBytes = 36;

    explicit OneMotionPack(uint16_t kind, int16_t next = 0)
    {
        testsupport::AnimationPackSpec spec;
        spec.packName = "G_T";
        spec.motionNames = {"G_T_ActONE"};
        std::vector<uint8_t> row(kRowBytes, 0);
        row[2] = static_cast<uint8_t>(next);
        row[3] = static_cast<uint8_t>(static_cast<uint16_t>(next) >> 8);
        row[4] = static_cast<uint8_t>(kind);
        spec.rows = {row};
        const std::vector<uint8_t> block =
            testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("ONE", 0, 60, 0), nullptr, nullptr);
        spec.motionBlocks = {block};
        // Counted in 32 bits: a follow-up of INT16_MAX must not wrap the count.
        for (int32_t id = 1; id <= next; ++id) {
            spec.motionNames.push_back("G_T_ActFOLLOW" + std::to_string(id));
            spec.rows.push_back(std::vector<uint8_t>(kRowBytes, 0));
            spec.motionBlocks.push_back(block);
        }
        testsupport::GiveImage(&m_pack, &m_images, testsupport::BuildAnimationPack(spec).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
    }
    bool Ready() const { return m_pack.GetProduct() != nullptr; }
    const Animation::AnimationPackResource* Pack() const { return &m_pack; }

private:
    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_images;
    Animation::AnimationPackResource m_pack{"RES:/character/G_T/G_T.anmpk", &m_allocator};
};

}  // namespace testsupport
