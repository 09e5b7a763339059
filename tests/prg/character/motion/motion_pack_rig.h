// A motion pack and its clip package built in memory, and characters bound
// to them over fresh arenas and a fresh character manager; the player's
// surroundings are reset around each test. Each motion's clip is a 2 s
// curve; its row is given as bytes (MotionRow writes the usual fields).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../game/player/player_rig.h"
#include "character/character_manager.h"
#include "character/motion/animation_pack_data.h"
#include "character/motion/character_animation_object.h"
#include "character/motion/character_motion_object.h"
#include "game/player/player_object.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/file_image.h"
#include "support/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file_data_resource.h"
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

class MotionPackRig {
public:
    MotionPackRig() = default;
    MotionPackRig(const MotionPackRig&) = delete;
    MotionPackRig& operator=(const MotionPackRig&) = delete;

    // Builds the pack; false when it does not set up.
    bool Build(const std::vector<RigMotion>& motions)
    {
        ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        m_started = true;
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
        GiveImage(&m_pack, &m_images, BuildAnimationPack(pack).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
        if (m_pack.GetProduct() == nullptr)
            return false;
        ItemPackageSpec items;
        items.items = clips;
        items.nameIndex = BuildNameIndexBlock(names);
        GiveImage(&m_clips, &m_images, BuildItemPackage(items).bytes);
        m_clips.Parse();
        return true;
    }
    ~MotionPackRig()
    {
        if (!m_started)
            return;
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        ResetPlayerSurroundings();
    }

    Character::CharacterObject* Make(int32_t type, uint16_t id)
    {
        Character::CharacterObject* c =
            Character::CharacterManager::CreateCharacter(static_cast<uint16_t>(type), id, 0);
        if (c != nullptr) {
            c->motion.SetPackage(&m_clips);
            c->animation.Bind(&m_pack, nullptr);
        }
        return c;
    }
    // A character of the kind's type with a new player object.
    Game::Player::PlayerObject* MakePlayer(int32_t kind, uint16_t id)
    {
        Character::CharacterObject* c = Make(Game::Player::GetPlayableCharacterType(kind), id);
        return c != nullptr ? Game::Player::CreatePlayerObject(kind, c) : nullptr;
    }
    // One frame as the default update step runs it.
    static void Frame(Character::CharacterObject* c, float dt)
    {
        c->animation.BeginFrame(dt);
        Animation::MotionStep out;
        float rest = dt;
        for (int i = 0; i < 4; ++i) {
            c->animation.UpdateForCharacter(rest, c, &c->motion, &out);
            rest -= out.stepTime;
            if (!(rest > 1e-6f))
                break;
        }
    }
    // The clip of a motion name in the package, null when absent.
    const Animation::Motion* Clip(const char* name) const
    {
        Character::CharacterMotionObject probe(nullptr);
        probe.SetPackage(&m_clips);
        const int32_t index = probe.FindMotionIndex(name, std::char_traits<char>::length(name));
        return index >= 0 ? m_clips.GetAnimation(static_cast<uint64_t>(index)) : nullptr;
    }

private:
    EngineContextScope m_engine;
    ArenaScope m_arenas;
    RecordingAllocator m_allocator;
    RecordingAllocator m_images;
    System::FileDataResource<Animation::AnimationPackData> m_pack{"RES:/character/G_R/G_R.anmpk", &m_allocator};
    System::MotionPackageResource m_clips{"RES:/motion/G_R.gapk", &m_allocator};
    bool m_started = false;
};

}  // namespace testsupport
