#include "app/run_control/frame_stats.h"

#include "character/act/act_tally.h"
#include "effect/effect_kinds.h"
#include "effect/frame/effect_kind_tally.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_tally.h"
#include "graphics/model/submesh_parameters.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "graphics/shader/shader_binders.h"
#include "graphics/shader/state_accessories.h"
#include "layout/layout_draw_tally.h"
#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/expression/expression_usage.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/scl/layout_usage.h"
#include "qmgl/script/script_usage.h"
#include "qmgl/shader/accessory/accessory_applies.h"
#include "qmgl/shader/selection/shader_option_tally.h"
#include "qmgl/shader/shader_options.h"

namespace Game {
namespace {

// The 99th percentile: what all but the rarest slow frames stay under.
constexpr double kStatsPercentile = 0.99;

// The engine's accessories the template's materials name, told after the
// game's state accessories on their line.
constexpr const char* kEngineAccessoriesShown[] = {"NormalMap", "TexAnimationColor0", "TexAnimationNormalMap",
                                                   "EnvMap", "GBuffer", "Billboard", "LightMap"};

double Milliseconds(int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

void WriteTimes(std::FILE* out, const char* work, const FrameTimeRecord& times)
{
    std::fprintf(out, "stats: %s processor time per frame: mean %.3f ms, p99 %.3f ms, worst %.3f ms\n",
                 work, Milliseconds(times.GetMeanNanoseconds()),
                 Milliseconds(times.GetPercentileNanoseconds(kStatsPercentile)),
                 Milliseconds(times.GetWorstNanoseconds()));
}

}  // namespace

// "stats: WHAT per frame: NAME mean M, worst W; ..." over the passes.
void FrameStats::WriteEffectFigures(std::FILE* out, const char* what,
                                    std::initializer_list<NamedFigure> figures, double passes)
{
    std::fprintf(out, "stats: %s per frame: ", what);
    const char* separator = "";
    for (const NamedFigure& figure : figures) {
        std::fprintf(out, "%s%smean %.2f, worst %u", separator, figure.name,
                     static_cast<double>(figure.figure->total) / passes, figure.figure->worst);
        separator = "; ";
    }
    std::fprintf(out, "\n");
}

void FrameStats::EffectFigure::Take(uint32_t count)
{
    total += count;
    if (count > worst)
        worst = count;
}

void FrameStats::AddEffects(uint32_t effects, uint32_t emitters, uint32_t particles)
{
    ++m_effectPasses;
    m_effects.Take(effects);
    m_emitters.Take(emitters);
    m_particles.Take(particles);
}

void FrameStats::AddEffectChildParticles(uint32_t particles)
{
    m_childParticles.Take(particles);
}

void FrameStats::AddEffectLightsAndHooks(uint32_t pointLights, uint32_t hookedParticles)
{
    m_pointLights.Take(pointLights);
    m_hookedParticles.Take(hookedParticles);
}

void FrameStats::AddEffectMovedParticles(uint32_t turned, uint32_t fieldTree, uint32_t following)
{
    m_turnedParticles.Take(turned);
    m_fieldTreeParticles.Take(fieldTree);
    m_followingParticles.Take(following);
}

void FrameStats::AddEffectKindParticles(uint32_t ribbon, uint32_t mesh, uint32_t box, uint32_t band, uint32_t edge)
{
    m_ribbonParticles.Take(ribbon);
    m_meshParticles.Take(mesh);
    m_boxParticles.Take(box);
    m_bandParticles.Take(band);
    m_edgeTrailParticles.Take(edge);
}

void FrameStats::AddScriptSounds(uint32_t requested, uint32_t started)
{
    m_scriptSoundsRequested += requested;
    m_scriptSoundsStarted += started;
}

void FrameStats::AddCharacterContacts(const Collision::ContactTally& contacts)
{
    for (uint32_t own = 0; own < Collision::kContactShapeKinds; ++own)
        for (uint32_t other = 0; other < Collision::kContactShapeKinds; ++other) {
            m_contacts[own][other] += contacts.pairs[own][other];
            m_stageContacts[own][other] += contacts.stagePairs[own][other];
        }
}

void FrameStats::AddClothSteps(const Character::ClothStepTally& cloth)
{
    ++m_clothPasses;
    m_clothStrands.Take(cloth.strands);
    m_clothSheetNodes.Take(cloth.springSheetNodes);
    m_clothChainNodes.Take(cloth.rodChainNodes);
    m_clothJointSheetNodes.Take(cloth.jointSheetNodes);
    m_clothGridNodes.Take(cloth.gridClothNodes);
    m_clothMeshNodes.Take(cloth.meshClothNodes);
}

void FrameStats::AddMotionStarts(const Character::MotionStartTally& starts)
{
    for (uint32_t n = 0; n < starts.count && n < Character::kMotionStartsPerTake; ++n) {
        const Character::MotionStart& start = starts.starts[n];
        if (start.characterType < 0 || start.characterType >= kMotionTypes || start.motionId < 0 ||
            start.motionId >= kMotionIds)
            continue;
        m_motionsStarted[start.characterType].set(static_cast<size_t>(start.motionId));
    }
}

void FrameStats::TakeArenaPeaks()
{
    for (int32_t n = 0; n < System::kArenaCount; ++n) {
        const auto index = static_cast<System::ArenaIndex>(n);
        qmgl::IMemoryAllocator* arena = System::GetArena(index);
        if (arena == nullptr)
            continue;
        // A plain arena belongs to the thread of its phase, and that thread
        // has ended: its free list is read directly (asking the arena would
        // count as a use off its owner). A guarded one is asked under its
        // lock, as other threads may still use it.
        qmgl::IMemoryAllocator* source = arena;
        if (!System::IsArenaGuarded(index) && arena->GetMemoryAllocator() != nullptr)
            source = arena->GetMemoryAllocator();
        m_arenas[n].peak = source->GetPeakUsedSize();
        m_arenas[n].total = source->GetTotalSize();
    }
}

void FrameStats::Write(std::FILE* out) const
{
    std::fprintf(out, "stats: frames %llu updated, %llu drawn\n",
                 static_cast<unsigned long long>(m_update.GetCount()),
                 static_cast<unsigned long long>(m_render.GetCount()));
    WriteTimes(out, "update", m_update);
    WriteTimes(out, "render submission", m_render);
    for (int32_t n = 0; n < System::kArenaCount; ++n) {
        const char* name = System::GetArenaName(static_cast<System::ArenaIndex>(n));
        if (m_arenas[n].peak < 0) {
            std::fprintf(out, "stats: arena %s: not there\n", name);
            continue;
        }
        std::fprintf(out, "stats: arena %s: peak %lld of %lld bytes\n", name,
                     static_cast<long long>(m_arenas[n].peak),
                     static_cast<long long>(m_arenas[n].total));
    }
    m_work.Write(out);
    const double passes = m_effectPasses != 0 ? static_cast<double>(m_effectPasses) : 1.0;
    WriteEffectFigures(out, "effects queued", {{"", &m_effects}, {"emitters ", &m_emitters}, {"particles ", &m_particles}},
                       passes);
    WriteEffectFigures(out, "effect particles shed by emitter-particles", {{"", &m_childParticles}}, passes);
    WriteEffectFigures(out, "effect particles by kind",
                       {{"ribbon ", &m_ribbonParticles},
                        {"mesh ", &m_meshParticles},
                        {"box ", &m_boxParticles},
                        {"band ", &m_bandParticles},
                        {"edge ", &m_edgeTrailParticles}},
                       passes);
    WriteEffectFigures(out, "effect particles by motion",
                       {{"turned ", &m_turnedParticles},
                        {"in field trees ", &m_fieldTreeParticles},
                        {"following ", &m_followingParticles}},
                       passes);
    WriteEffectFigures(out, "effect point lights queued", {{"", &m_pointLights}}, passes);
    WriteEffectFigures(out, "effect particles answered by particle hooks", {{"", &m_hookedParticles}}, passes);
    std::fprintf(out, "stats: animation script sounds: %llu requested, %llu started\n",
                 static_cast<unsigned long long>(m_scriptSoundsRequested),
                 static_cast<unsigned long long>(m_scriptSoundsStarted));
    const qmgl::S_EXPRESSION_OPERATIONS_RUN run = qmgl::GetExpressionOperationsRun();
    std::fprintf(out,
                 "stats: effect expression operations run: %u of %d (scalar %u, vector %u, matrix %u, angle %u, store %u, "
                 "object %u)\n",
                 run.total, qmgl::kExpressionOpCount, run.bySet[0], run.bySet[1], run.bySet[2], run.bySet[3],
                 run.bySet[4], run.bySet[5]);
    const Story::EventScript::ScriptTally script = Story::EventScript::GetScriptTally();
    std::fprintf(out, "stats: event script operations run: %d of %d, conditions tested: %d of %d\n",
                 static_cast<int>(script.opcodes), static_cast<int>(Story::EventScript::kOpcodeCount),
                 static_cast<int>(script.conditions), static_cast<int>(Story::EventScript::kConditionCount));
    std::fprintf(out, "stats: script machine instructions run: %u of %u\n", qmgl::GetScriptOpcodesRun(),
                 qmgl::kScriptOpcodeRange);
    const Graphics::StateAccessoryApplies applies = Graphics::GetStateAccessoryApplies();
    std::fprintf(out, "stats: state accessories applied: AlphaTest %llu, ResetCull %llu, FieldBlend %llu",
                 static_cast<unsigned long long>(applies.alphaTest),
                 static_cast<unsigned long long>(applies.resetCull),
                 static_cast<unsigned long long>(applies.fieldBlend));
    for (const char* engine : kEngineAccessoriesShown)
        std::fprintf(out, ", %s %llu", engine, static_cast<unsigned long long>(qmgl::GetAccessoryApplies(engine)));
    std::fprintf(out, "\n");
    std::fprintf(out, "stats: shader option entries selected: render state %llu, option mask %llu, skinning %llu, "
                      "input format %llu, texture layout %llu, variation %llu\n",
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionRenderState)),
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionMask)),
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionSkinning)),
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionInputFormat)),
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionTextureLayout)),
                 static_cast<unsigned long long>(qmgl::GetOptionEntriesSelected(qmgl::kOptionVariation)));
    std::fprintf(out, "stats: tree shader wind steps: %llu\n",
                 static_cast<unsigned long long>(Graphics::GetTreeWindSteps()));
    std::fprintf(out, "stats: model material values set: %llu\n",
                 static_cast<unsigned long long>(Graphics::GetMaterialValuesSet()));
    const Graphics::TearShaderPasses tears = Graphics::GetTearShaderPasses();
    std::fprintf(out, "stats: tear shader passes: alpha blended %llu, additive %llu\n",
                 static_cast<unsigned long long>(tears.alphaBlended), static_cast<unsigned long long>(tears.additive));
    const Graphics::WaterViewCounts water = Graphics::GetWaterViewCounts();
    std::fprintf(out, "stats: water shader views set up: calm %llu, calm 2 %llu, stream %llu\n",
                 static_cast<unsigned long long>(water.calm), static_cast<unsigned long long>(water.calm2),
                 static_cast<unsigned long long>(water.stream));
    // The post-effect functors the passes ran: "PostEffectFunctorDefault 300 (0
    // failed), ...", or none.
    std::fprintf(out, "stats: post-effect functors run per kind:");
    const uint32_t functorKinds = qmgl::GetPostEffectFunctorRunKinds();
    for (uint32_t kind = 0; kind < functorKinds; ++kind) {
        qmgl::S_POST_EFFECT_FUNCTOR_RUNS runs{};
        if (qmgl::GetPostEffectFunctorRuns(kind, &runs))
            std::fprintf(out, "%s %s %llu (%llu failed)", kind == 0 ? "" : ",", runs.name,
                         static_cast<unsigned long long>(runs.runs), static_cast<unsigned long long>(runs.failed));
    }
    std::fprintf(out, "%s\n", functorKinds == 0 ? " none" : "");
    std::fprintf(out, "stats: layout draw nodes per kind:");
    for (uint32_t kind = 0; kind < static_cast<uint32_t>(Layout::DrawNodeKind::kCount); ++kind) {
        const auto which = static_cast<Layout::DrawNodeKind>(kind);
        std::fprintf(out, "%s %s %llu", kind == 0 ? "" : ",", Layout::DrawNodeKindName(which),
                     static_cast<unsigned long long>(Layout::GetDrawnNodes(which)));
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "stats: layout animated values applied per kind:");
    for (uint32_t kind = 0; kind < qmgl::scl::kAnimatedValueKinds; ++kind)
        std::fprintf(out, "%s %s %llu", kind == 0 ? "" : ",", qmgl::scl::AnimatedValueKindName(kind),
                     static_cast<unsigned long long>(qmgl::scl::GetAnimatedValues(kind)));
    std::fprintf(out, "\n");
    std::fprintf(out, "stats: layout text:");
    for (uint32_t n = 0; n < static_cast<uint32_t>(qmgl::scl::TextUsage::kCount); ++n) {
        const auto what = static_cast<qmgl::scl::TextUsage>(n);
        std::fprintf(out, "%s %s %llu", n == 0 ? "" : ",", qmgl::scl::TextUsageName(what),
                     static_cast<unsigned long long>(qmgl::scl::GetTextUsage(what)));
    }
    std::fprintf(out, "\n");
    // Only the pair kinds that met: "capsule-polyhedron 12, ...", or none.
    std::fprintf(out, "stats: character contacts:");
    const char* separator = " ";
    for (uint32_t own = 0; own < Collision::kContactShapeKinds; ++own)
        for (uint32_t other = 0; other < Collision::kContactShapeKinds; ++other) {
            if (m_contacts[own][other] == 0)
                continue;
            std::fprintf(out, "%s%s-%s %llu", separator, Collision::ContactShapeName(own),
                         Collision::ContactShapeName(other), static_cast<unsigned long long>(m_contacts[own][other]));
            separator = ", ";
        }
    std::fprintf(out, "%s\n", separator[0] == ' ' ? " none" : "");
    // The same of the stage's bodies among themselves: "cylinder-height map 40, ...".
    std::fprintf(out, "stats: stage body contacts:");
    separator = " ";
    for (uint32_t low = 0; low < Collision::kContactShapeKinds; ++low)
        for (uint32_t high = low; high < Collision::kContactShapeKinds; ++high) {
            if (m_stageContacts[low][high] == 0)
                continue;
            std::fprintf(out, "%s%s-%s %llu", separator, Collision::ContactShapeName(low),
                         Collision::ContactShapeName(high),
                         static_cast<unsigned long long>(m_stageContacts[low][high]));
            separator = ", ";
        }
    std::fprintf(out, "%s\n", separator[0] == ' ' ? " none" : "");
    // Only the types that started any: "3 12, 36 14", or none.
    std::fprintf(out, "stats: distinct motions started by character type:");
    separator = " ";
    for (int32_t type = 0; type < kMotionTypes; ++type) {
        if (m_motionsStarted[type].none())
            continue;
        std::fprintf(out, "%s%d %zu", separator, static_cast<int>(type), m_motionsStarted[type].count());
        separator = ", ";
    }
    std::fprintf(out, "%s\n", separator[0] == ' ' ? " none" : "");
    // Only the kinds started: "GhostBlur 12, KagomeBubble 1", or none.
    std::fprintf(out, "stats: effect kinds started:");
    separator = " ";
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind) {
        const uint32_t started = Effect::GetStartedKindCount(kind);
        if (started == 0)
            continue;
        std::fprintf(out, "%s%s %u", separator, Effect::GetKindName(kind), started);
        separator = ", ";
    }
    std::fprintf(out, "%s\n", separator[0] == ' ' ? " none" : "");
    const double clothPasses = m_clothPasses != 0 ? static_cast<double>(m_clothPasses) : 1.0;
    std::fprintf(out,
                 "stats: cloth stepped per frame: hair strands mean %.2f, worst %u; "
                 "spring sheet nodes mean %.2f, worst %u; rod chain nodes mean %.2f, worst %u; "
                 "joint sheet nodes mean %.2f, worst %u; grid cloth nodes mean %.2f, worst %u; "
                 "mesh cloth nodes mean %.2f, worst %u\n",
                 static_cast<double>(m_clothStrands.total) / clothPasses, m_clothStrands.worst,
                 static_cast<double>(m_clothSheetNodes.total) / clothPasses, m_clothSheetNodes.worst,
                 static_cast<double>(m_clothChainNodes.total) / clothPasses, m_clothChainNodes.worst,
                 static_cast<double>(m_clothJointSheetNodes.total) / clothPasses, m_clothJointSheetNodes.worst,
                 static_cast<double>(m_clothGridNodes.total) / clothPasses, m_clothGridNodes.worst,
                 static_cast<double>(m_clothMeshNodes.total) / clothPasses, m_clothMeshNodes.worst);
    // Only the types whose trees decided an act: "30 5, 45 7", or none.
    std::fprintf(out, "stats: acts decided by character type:");
    separator = " ";
    for (int32_t type = 0; type < Character::kTalliedTypes; ++type) {
        const int32_t acts = Character::CountActsEntered(type);
        if (acts == 0)
            continue;
        std::fprintf(out, "%s%d %d", separator, static_cast<int>(type), static_cast<int>(acts));
        separator = ", ";
    }
    std::fprintf(out, "%s\n", separator[0] == ' ' ? " none" : "");
    std::fflush(out);
}

}  // namespace Game
