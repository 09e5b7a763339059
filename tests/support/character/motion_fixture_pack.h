// A motion pack and its clip package built in memory, to bind to
// characters: each motion's clip is a 2 s curve, its length in the clip
// descriptor (frames of 1/60 s) and its parameter row given as bytes
// (MotionRow writes the usual fields). Rebuild replaces both; characters
// bound before must be bound again.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace testsupport {

struct RigMotion {
    std::string clip;
    int16_t lengthFrames = 60;  // 1/60 s
    std::vector<uint8_t> row;
    std::vector<std::vector<uint8_t>> sounds;
    std::vector<std::vector<uint8_t>> effects;
};

// A 36-byte parameter row: id, follow-up (the id itself: a loop), flags.
inline std::vector<uint8_t> MotionRow(uint16_t id, int16_t next, uint32_t flags = 0, uint16_t kind = 0)
{
    std::vector<uint8_t> row(36, 0);
    const auto put16 = [&row](size_t at, uint16_t v) {
        row[at] = static_cast<uint8_t>(v);
        row[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(0, id);
    put16(2, static_cast<uint16_t>(next));
    put16(4, kind);
    for (int i = 0; i < 4; ++i)
        row[8 + i] = static_cast<uint8_t>(flags >> (8 * i));
    return row;
}

class MotionFixturePack {
public:
    MotionFixturePack() = default;
    MotionFixturePack(const MotionFixturePack&) = delete;
    MotionFixturePack& operator=(const MotionFixturePack&) = delete;

    // Builds the pack and the clips; false when the pack does not set up.
    bool Build(const std::vector<RigMotion>& motions)
    {
        m_pack.reset();
        m_clips.reset();
        // Resources are never deleted (their memory goes back through
        // Destroy): they live in place.
        m_pack.emplace("RES:/character/G_R/G_R.anmpk", &m_allocator);
        m_clips.emplace("RES:/motion/G_R.gapk", &m_allocator);
        AnimationPackSpec pack;
        pack.packName = "G_R";
        std::vector<std::vector<uint8_t>> clips;
        std::vector<std::string> names;
        for (const RigMotion& m : motions) {
            pack.motionNames.push_back("G_R_" + m.clip);
            pack.rows.push_back(m.row);
            const std::vector<uint8_t> clip = BuildClipDescriptor(m.clip, 0, m.lengthFrames, 0);
            const bool events = !m.sounds.empty() || !m.effects.empty();
            pack.motionBlocks.push_back(BuildMotionBlock(clip, events ? &m.sounds : nullptr,
                                                         events ? &m.effects : nullptr));
            G1ASpec g1a;
            g1a.duration = 2.0f;
            g1a.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(1.0f)}}}}};
            clips.push_back(BuildG1A(g1a).bytes);
            names.push_back(m.clip);
        }
        GiveImage(&*m_pack, &m_images, BuildAnimationPack(pack).bytes);
        for (int pass = 0; pass < 4 && !m_pack->TrySetup(); ++pass) {
        }
        if (m_pack->GetProduct() == nullptr)
            return false;
        ItemPackageSpec items;
        items.items = clips;
        items.nameIndex = BuildNameIndexBlock(names);
        GiveImage(&*m_clips, &m_images, BuildItemPackage(items).bytes);
        m_clips->Parse();
        return true;
    }

    // The character plays this pack's motions (motion 0 requested), with
    // the lists of `script` bound to them by name when given.
    void Bind(Character::CharacterObject* c, const Animation::ScriptResource* script = nullptr) const
    {
        if (c == nullptr || !m_pack)
            return;
        c->motion.SetPackage(&*m_clips);
        c->animation.Bind(&*m_pack, script);
    }

    const System::MotionPackageResource* Clips() const { return m_clips ? &*m_clips : nullptr; }

private:
    using PackResource = System::FileDataResource<Animation::AnimationPackData>;
    RecordingAllocator m_allocator;
    RecordingAllocator m_images;
    std::optional<PackResource> m_pack;
    std::optional<System::MotionPackageResource> m_clips;
};

}  // namespace testsupport
