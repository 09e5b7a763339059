// One update step of 40 characters with factory models over a 24-joint
// skeleton and a looping motion pack: the behaviour pass, each character's
// update (the default step: sub-steps, pose, root motion, model matrices,
// timers, presets, post effects, fades) and its default draw into a frame
// record, against a plain loop making only the same motion calls and model
// operations (reset, model matrix, finish) for the same characters. Each
// run checks that every character moved and was queued, and counts heap
// allocations per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "character/character_draw.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/character_model_setup.h"
#include "character/character_update.h"
#include "character/motion/character_motion_object.h"
#include "character/model/model_joints.h"
#include "graphics/frame/render_frame.h"
#include "prg/character/walk_scene_fixture.h"
#include "prg/heap_count.h"

namespace {

constexpr int kStepCharacters = 40;
constexpr float kStepFrame = 1.0f / 60.0f;
constexpr int kStepJoints = 24;

struct StepScene : benchsupport::WalkScene {
    Character::CharacterModelEntry entry;
    Character::CharacterModelData modelData;
    Graphics::RenderFrame* frame = nullptr;
    std::vector<Character::CharacterObject*> characters;

    StepScene() : benchsupport::WalkScene("G_S", kStepJoints, 512u << 20)
    {
        if (!ready)
            return;
        ready = false;
        entry.resource = skeleton;
        modelData.entries = &entry;
        modelData.entryCount = 1;
        frame = new Graphics::RenderFrame();
        for (int i = 0; i < kStepCharacters; ++i) {
            Character::CharacterObject* c =
                Character::CharacterManager::CreateCharacter(1, static_cast<uint16_t>(i + 1), 0);
            if (c == nullptr)
                return;
            Character::SetupModel(c, &modelData, 0);
            if (c->model == nullptr)
                return;
            c->motion.SetPackage(clips);
            c->motion.BindSkeleton(static_cast<qmgl::CModelObject*>(c->model));
            c->animation.Bind(pack, nullptr);
            c->animation.PlayMotion(0, 3, 0.019f * static_cast<float>(i), 1.0f, 0.0f);
            characters.push_back(c);
        }
        ready = true;
    }
};

StepScene& GetStepScene()
{
    static StepScene scene;  // lives to the end of the program
    return scene;
}

bool AllQueuedAndMoving(const StepScene& scene)
{
    int moving = 0;
    for (const Character::CharacterObject* c : scene.characters)
        moving += c->motion.GetMotion() != nullptr && c->motion.GetRootMatrix().r[3].x != 0.0f ? 1 : 0;
    return moving == kStepCharacters;
}

void BM_CharacterUpdateStep(benchmark::State& state)
{
    StepScene& scene = GetStepScene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = kStepFrame;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gamebench::HeapNewCount();
        scene.frame->Reset();
        Character::CharacterIteration pass = Character::CharacterManager::BeginIteration();
        Character::CharacterManager::UpdateBehaviors(pass, kStepFrame);
        for (Character::CharacterObject* c : scene.characters)
            Character::CharacterObject::Update(c, context);
        for (Character::CharacterObject* c : scene.characters)
            Character::DrawCharacter(c, scene.frame);
        allocations += gamebench::HeapNewCount() - before;
        if (scene.frame->modelQueues[Graphics::kDeferredQueue].size() != static_cast<size_t>(kStepCharacters)) {
            state.SkipWithError("a character was not queued");
            return;
        }
        benchmark::ClobberMemory();
    }
    if (!AllQueuedAndMoving(scene))
        state.SkipWithError("a character's root did not move");
    state.counters["allocations_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kStepCharacters);
}

// The same motion calls and model operations, nothing else.
void BM_PlainMotionAndModelCalls(benchmark::State& state)
{
    StepScene& scene = GetStepScene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const void* skeleton = scene.skeleton;
    for (auto _ : state) {
        for (Character::CharacterObject* c : scene.characters) {
            const Graphics::ModelReference model = Character::ModelOf(*c);
            c->animation.BeginFrame(kStepFrame);
            float rest = kStepFrame;
            for (int i = 0; i < 8; ++i) {
                Animation::MotionStep step;
                c->animation.UpdateForCharacter(rest, c, &c->motion, &step);
                model.operations->resetPose(model.model);
                c->motion.ApplyToPose();
                c->motion.ComputeRootMotion(skeleton);
                rest -= step.stepTime;
                if (!(rest * step.stepTime > 0.0f))
                    break;
            }
            model.operations->setModelMatrix(model.model, c->modelMatrix);
            model.operations->finish(model.model);
            c->animation.EndFrame(kStepFrame);
        }
        benchmark::ClobberMemory();
    }
    if (!AllQueuedAndMoving(scene))
        state.SkipWithError("a character's root did not move");
    state.SetItemsProcessed(state.iterations() * kStepCharacters);
}

BENCHMARK(BM_CharacterUpdateStep);
BENCHMARK(BM_PlainMotionAndModelCalls);

}  // namespace
