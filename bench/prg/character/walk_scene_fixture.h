// What the character benchmarks share: an engine context with the game's
// arenas and the character manager, a pack of one looping walk (root kind
// 3) whose 2-s clip moves joint 1 along x, and a chain skeleton whose id e
// names joint e. Lives to the end of the program.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/package_writer.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace benchsupport {

struct WalkScene {
    void* block = nullptr;
    qmgl::CEngineContext* engine = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
    System::FileDataResource<Animation::AnimationPackData>* pack = nullptr;
    System::MotionPackageResource* clips = nullptr;
    qmgl::CG1MModel* skeleton = nullptr;
    bool ready = false;

    // `name`: the pack's and clips' name; `joints`: the skeleton's size.
    WalkScene(const std::string& name, int joints, uint64_t blockBytes)
    {
        block = std::malloc(blockBytes);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, blockBytes, &params);
        if (engine == nullptr || !System::InitializeArenas(engine, System::ArenaSizing{}))
            return;
        allocator = engine->GetAllocator();
        Character::CharacterManager::Initialize();

        testsupport::AnimationPackSpec spec;
        spec.packName = name;
        spec.motionNames = {name + "_ActWALK"};
        std::vector<uint8_t> row(36, 0);
        row[18] = 3;
        spec.rows = {row};
        spec.motionBlocks = {testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("WALK", 0, 120, 0),
                                                           nullptr, nullptr)};
        const std::string packPath = "RES:/character/" + name + "/" + name + ".anmpk";
        pack = new System::FileDataResource<Animation::AnimationPackData>(packPath.c_str(), allocator);
        testsupport::GiveImage(pack, allocator, testsupport::BuildAnimationPack(spec).bytes);
        for (int pass = 0; pass < 4 && !pack->TrySetup(); ++pass) {
        }
        testsupport::ItemPackageSpec items;
        items.items = {WalkClip(joints)};
        items.nameIndex = testsupport::BuildNameIndexBlock({"WALK"});
        const std::string clipPath = "RES:/motion/" + name + ".gapk";
        clips = new System::MotionPackageResource(clipPath.c_str(), allocator);
        testsupport::GiveImage(clips, allocator, testsupport::BuildItemPackage(items).bytes);
        clips->Parse();

        testsupport::G1MSkeletonSpec bones;
        for (int i = 0; i < joints; ++i)
            bones.ids.push_back(static_cast<int16_t>(i));
        bones.joints.resize(static_cast<size_t>(joints));
        for (int i = 0; i < joints; ++i)
            bones.joints[static_cast<size_t>(i)].parent = i - 1;
        const std::vector<uint8_t> file =
            testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(bones)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        skeleton = qmgl::LoadG1MModel(&stream, nullptr, allocator, nullptr);
        ready = pack->GetProduct() != nullptr && skeleton != nullptr;
    }

    // A clip of 2 s with a track for every joint id; joint 1 walks along x.
    static std::vector<uint8_t> WalkClip(int joints)
    {
        testsupport::G1ASpec spec;
        spec.duration = 2.0f;
        spec.groups.emplace_back();
        for (int32_t id = 0; id < joints; ++id) {
            testsupport::G1ACurveSpec walk;
            walk.coefficients = {{0, 0, id == 1 ? 200.0f : 0.0f, 0}};
            walk.keyTimes = {2.0f};
            testsupport::G1AEntrySpec entry;
            entry.id = id;
            entry.track.type = 4;
            entry.track.curves = {testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2),
                                  testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(1, 2),
                                  walk, testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2)};
            spec.groups[0].push_back(entry);
        }
        return testsupport::BuildG1A(spec).bytes;
    }
};

}  // namespace benchsupport
