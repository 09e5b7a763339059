// An animation pack of `count` motions (ids 0 .. count-1) for a character
// whose motion keys are its motion numbers, with helpers that set what its
// animation object reports: Start takes the pending request (the motion
// plays and has not ended), End advances it once (a motion of this pack
// has no follow-up, so it ends at its first advance).
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/animation_object.h"
#include "character/motion/animation/animation_pack_data.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"

namespace testsupport {

class MotionTablePack {
public:
    // kinds: the record kind of motion i (0 past the list).
    explicit MotionTablePack(int32_t count, const std::vector<std::pair<int32_t, uint16_t>>& kinds = {})
    {
        AnimationPackSpec spec;
        spec.packName = "G_T";
        for (int32_t i = 0; i < count; ++i) {
            spec.motionNames.push_back("G_T_Act" + std::to_string(i));
            std::vector<uint8_t> row(36, 0);
            row[0] = static_cast<uint8_t>(i);  // the motion's own id
            row[1] = static_cast<uint8_t>(i >> 8);
            for (const auto& [motion, kind] : kinds)
                if (motion == i)
                    row[4] = static_cast<uint8_t>(kind);
            row[2] = 0xFF;                      // follow-up -1: it ends
            row[3] = 0xFF;
            spec.rows.push_back(row);
            spec.motionBlocks.push_back(BuildMotionBlock(BuildClipDescriptor("ONE", 0, 60, 0), nullptr, nullptr));
        }
        GiveImage(&m_pack, &m_images, BuildAnimationPack(spec).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
    }
    bool Ready() const { return m_pack.GetProduct() != nullptr; }
    const Animation::AnimationPackResource* Pack() const { return &m_pack; }

    // Binds the pack (which requests motion 0) and starts motion 0.
    void BindTo(Character::CharacterObject* c) const
    {
        c->animation.Bind(&m_pack, nullptr);
        Start(c);
    }
    // The pending request becomes the playing motion, not ended.
    static void Start(Character::CharacterObject* c)
    {
        Animation::MotionStep step;
        c->animation.Update(c, nullptr, &step);
    }
    // Requests and starts the motion.
    static void Play(Character::CharacterObject* c, int32_t motion)
    {
        c->animation.PlayMotion(motion, 0, 0.0f, 1.0f, 0.0f);
        Start(c);
    }
    // The playing motion ends (a pending request starts first).
    static void End(Character::CharacterObject* c)
    {
        Animation::MotionStep step;
        c->animation.Advance(0.0f, c, nullptr, &step);
    }

private:
    RecordingAllocator m_allocator;
    RecordingAllocator m_images;
    Animation::AnimationPackResource m_pack{"RES:/character/G_T/G_T.anmpk", &m_allocator};
};

}  // namespace testsupport
