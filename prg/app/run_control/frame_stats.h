// The figures of a run that `qrvn --stats` reports at exit: the frames
// updated and drawn, the processor time of each update pass and of each
// render submission (mean, 99th percentile, worst), the peak use of every
// memory arena, the device work of the drawn frames, the effects each
// update queued to draw (effect handles, their emitters and particles, the
// point lights effects queued, the particles the game's hooks answered, the
// ribbon, mesh, box and band trail particles among them, those turned by
// motion modules and those moved through field trees), and
// the sound requests of the animation scripts with the sounds they started,
// the characters' contacts in the stage collision world by pair kind (and
// the stage's bodies' among themselves), and
// the hair strands, spring sheet, rod chain and joint sheet nodes and grid
// and mesh cloth nodes the characters' cloth stepped, how
// many different acts the trees of each character type decided, and the
// distinct motions the characters of each type started.
//
// Thread rules: the update thread adds update times, the render thread
// render times and work (each record has one writer); TakeArenaPeaks runs at
// shutdown, while the arenas live and once the update thread has ended;
// Write once every game thread has ended.
#pragma once
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "app/run_control/frame_time_record.h"
#include "app/run_control/frame_work_record.h"
#include "character/collision/contact_tally.h"
#include "character/model/cloth_step_tally.h"
#include "character/motion/animation/motion_start_tally.h"
#include "system/memory/arenas.h"

namespace Game {

class FrameStats {
public:
    struct ArenaPeak {
        int64_t peak = -1;  // -1: the arena was not there
        int64_t total = 0;
    };

    FrameTimeRecord& UpdateTimes() { return m_update; }
    FrameTimeRecord& RenderTimes() { return m_render; }
    const FrameTimeRecord& UpdateTimes() const { return m_update; }
    const FrameTimeRecord& RenderTimes() const { return m_render; }
    FrameWorkRecord& Work() { return m_work; }

    // What one update pass queued to draw in effects (the update thread).
    void AddEffects(uint32_t effects, uint32_t emitters, uint32_t particles);
    // The particles emitter-particles shed into their child emitters, in
    // the effects one update pass queued (the update thread).
    void AddEffectChildParticles(uint32_t particles);
    // The point lights the effect objects queued into the frame and the
    // particles the game's particle hooks answered, in one update pass.
    void AddEffectLightsAndHooks(uint32_t pointLights, uint32_t hookedParticles);
    // The ribbon, mesh, box, band trail and two-edge trail particles of the
    // effects one update pass queued (the update thread).
    void AddEffectKindParticles(uint32_t ribbon, uint32_t mesh, uint32_t box, uint32_t band, uint32_t edge);
    // The particles turned by motion modules, those moved through field
    // trees and those placed through the object they follow, of the effects
    // one update pass queued (the update thread).
    void AddEffectMovedParticles(uint32_t turned, uint32_t fieldTree, uint32_t following);
    // The sound requests the animation scripts fired in one update pass and
    // the sounds they started (the update thread).
    void AddScriptSounds(uint32_t requested, uint32_t started);
    // The characters' and the stage bodies' contacts of one update pass (the
    // update thread).
    void AddCharacterContacts(const Collision::ContactTally& contacts);
    // The hair strands and the spring sheets', rod chains', joint sheets',
    // grid cloth's and mesh cloth's nodes the characters' cloth stepped in
    // one update pass (the update thread).
    void AddClothSteps(const Character::ClothStepTally& cloth);
    // The motions the characters started in one update pass (the update
    // thread).
    void AddMotionStarts(const Character::MotionStartTally& starts);

    void TakeArenaPeaks();
    const ArenaPeak& GetArenaPeak(System::ArenaIndex index) const { return m_arenas[index]; }

    // One "stats: ..." line per figure.
    void Write(std::FILE* out) const;

private:
    // Per pass: the sum and the most in one pass.
    struct EffectFigure {
        uint64_t total = 0;
        uint32_t worst = 0;
        void Take(uint32_t count);
    };
    struct NamedFigure {
        const char* name;  // with its space, or "" for the line's first
        const EffectFigure* figure;
    };
    static void WriteEffectFigures(std::FILE* out, const char* what, std::initializer_list<NamedFigure> figures,
                                   double passes);

    FrameTimeRecord m_update;
    FrameTimeRecord m_render;
    FrameWorkRecord m_work;
    ArenaPeak m_arenas[System::kArenaCount];
    uint64_t m_effectPasses = 0;
    EffectFigure m_effects;
    EffectFigure m_emitters;
    EffectFigure m_particles;
    EffectFigure m_childParticles;
    EffectFigure m_pointLights;
    EffectFigure m_hookedParticles;
    EffectFigure m_ribbonParticles;
    EffectFigure m_meshParticles;
    EffectFigure m_turnedParticles;
    EffectFigure m_fieldTreeParticles;
    EffectFigure m_followingParticles;
    EffectFigure m_boxParticles;
    EffectFigure m_bandParticles;
    EffectFigure m_edgeTrailParticles;
    uint64_t m_scriptSoundsRequested = 0;
    uint64_t m_scriptSoundsStarted = 0;
    uint64_t m_contacts[Collision::kContactShapeKinds][Collision::kContactShapeKinds] = {};
    // [lower shape kind][higher shape kind]
    uint64_t m_stageContacts[Collision::kContactShapeKinds][Collision::kContactShapeKinds] = {};
    uint64_t m_clothPasses = 0;
    EffectFigure m_clothStrands;
    EffectFigure m_clothSheetNodes;
    EffectFigure m_clothChainNodes;
    EffectFigure m_clothJointSheetNodes;
    EffectFigure m_clothGridNodes;
    EffectFigure m_clothMeshNodes;
    // Room for every character type and motion id the game's tables hold;
    // a start outside it is left out of the figure.
    static constexpr int32_t kMotionTypes = 128;
    static constexpr int32_t kMotionIds = 1024;
    std::bitset<kMotionIds> m_motionsStarted[kMotionTypes];
};

}  // namespace Game
