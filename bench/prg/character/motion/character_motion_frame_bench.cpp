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

#include "character/character_manager.h"
#include "character/motion/character_motion_object.h"
#include "prg/character/walk_scene_fixture.h"

namespace {

constexpr int kCharacters = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kJoints = 24;

struct Scene : benchsupport::WalkScene {
    std::vector<Character::CharacterObject*> characters;

    Scene() : benchsupport::WalkScene("G_B", kJoints, 256u << 20)
    {
        if (!ready)
            return;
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
