// One frame of 100 characters' main motion: the character animation
// object's frame step (UpdateForCharacter, in sub-steps until the frame is
// used) plus the root-motion pass (ComputeRootMotion, sampling joint 1
// through the engine sampler three times), against 100 bare motion-object
// updates of the same looping clip, the least a player of the motion does.
// Each run checks that every character's motion ran and that the root moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/motion/animation_pack_data.h"
#include "character/character_manager.h"
#include "character/motion/character_motion_object.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/file_image.h"
#include "support/g1a_writer.h"
#include "support/g1m_writer.h"
#include "support/package_writer.h"
#include "system/memory/arenas.h"
#include "system/resource/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

constexpr int kCharacters = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kJoints = 24;

// A clip of 2 s with a track for every joint id; joint 1 walks along x.
std::vector<uint8_t> WalkClip()
{
    testsupport::G1ASpec spec;
    spec.duration = 2.0f;
    spec.groups.emplace_back();
    for (int32_t id = 0; id < kJoints; ++id) {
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

struct Scene {
    void* block = std::malloc(256u << 20);
    qmgl::CEngineContext* engine = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
    System::FileDataResource<Animation::AnimationPackData>* pack = nullptr;
    System::MotionPackageResource* clips = nullptr;
    qmgl::CG1MModel* skeleton = nullptr;
    std::vector<Character::CharacterObject*> characters;
    bool ready = false;

    Scene()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, 256u << 20, &params);
        if (engine == nullptr || !System::InitializeArenas(engine, System::ArenaSizing{}))
            return;
        allocator = engine->GetAllocator();
        Character::CharacterManager::Initialize();

        // One looping motion (id 0, follow-up itself, root kind 3).
        testsupport::AnimationPackSpec spec;
        spec.packName = "G_B";
        spec.motionNames = {"G_B_ActWALK"};
        std::vector<uint8_t> row(36, 0);
        row[18] = 3;
        spec.rows = {row};
        spec.motionBlocks = {testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("WALK", 0, 120, 0),
                                                           nullptr, nullptr)};
        pack = new System::FileDataResource<Animation::AnimationPackData>("RES:/character/G_B/G_B.anmpk",
                                                                          allocator);
        testsupport::GiveImage(pack, allocator, testsupport::BuildAnimationPack(spec).bytes);
        for (int pass = 0; pass < 4 && !pack->TrySetup(); ++pass) {
        }
        testsupport::ItemPackageSpec items;
        items.items = {WalkClip()};
        items.nameIndex = testsupport::BuildNameIndexBlock({"WALK"});
        clips = new System::MotionPackageResource("RES:/motion/G_B.gapk", allocator);
        testsupport::GiveImage(clips, allocator, testsupport::BuildItemPackage(items).bytes);
        clips->Parse();

        testsupport::G1MSkeletonSpec bones;
        for (int i = 0; i < kJoints; ++i)
            bones.ids.push_back(static_cast<int16_t>(i));
        bones.joints.resize(kJoints);
        for (int i = 0; i < kJoints; ++i)
            bones.joints[static_cast<size_t>(i)].parent = i - 1;
        const std::vector<uint8_t> file =
            testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(bones)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        skeleton = qmgl::LoadG1MModel(&stream, nullptr, allocator, nullptr);
        if (pack->GetProduct() == nullptr || skeleton == nullptr)
            return;

        ready = true;
        for (int i = 0; i < kCharacters; ++i) {
            Character::CharacterObject* c =
                Character::CharacterManager::CreateCharacter(1, static_cast<uint16_t>(i + 1), 0);
            if (c == nullptr) {
                ready = false;
                return;
            }
            c->motion.SetPackage(clips);
            c->animation.Bind(pack, nullptr);
            // Staggered starts, so that loops wrap in different frames.
            c->animation.PlayMotion(0, 3, 0.019f * static_cast<float>(i), 1.0f, 0.0f);
            characters.push_back(c);
        }
    }
};

Scene& GetScene()
{
    static Scene scene;  // lives to the end of the program
    return scene;
}

void BM_CharacterFrameWithRootMotion(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        for (Character::CharacterObject* c : scene.characters) {
            c->animation.BeginFrame(kFrame);
            float rest = kFrame;
            for (int i = 0; i < 8; ++i) {
                Animation::MotionStep step;
                c->animation.UpdateForCharacter(rest, c, &c->motion, &step);
                c->motion.ComputeRootMotion(scene.skeleton);
                rest -= step.stepTime;
                if (!(rest * step.stepTime > 0.0f))
                    break;
            }
            c->animation.EndFrame(kFrame);
        }
        benchmark::ClobberMemory();
    }
    int moving = 0;
    for (Character::CharacterObject* c : scene.characters)
        moving += c->motion.GetMotion() != nullptr && c->motion.GetRootMatrix().r[3].x != 0.0f ? 1 : 0;
    if (moving != kCharacters)
        state.SkipWithError("a character's root did not move");
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_BareMotionObjectUpdates(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    std::vector<Character::CharacterMotionObject*> objects;
    for (int i = 0; i < kCharacters; ++i) {
        auto* object = new Character::CharacterMotionObject(nullptr);
        object->SetPackage(scene.clips);
        object->Play(0, false, 0.0f, 0.0f, 0.019f * static_cast<float>(i), 1.0f, false);
        object->SetLoop(true);
        objects.push_back(object);
    }
    for (auto _ : state) {
        for (Character::CharacterMotionObject* object : objects)
            object->Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    int playing = 0;
    for (Character::CharacterMotionObject* object : objects) {
        playing += object->GetMotion() != nullptr ? 1 : 0;
        delete object;
    }
    if (playing != kCharacters)
        state.SkipWithError("a motion object did not play");
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

BENCHMARK(BM_CharacterFrameWithRootMotion);
BENCHMARK(BM_BareMotionObjectUpdates);

}  // namespace
