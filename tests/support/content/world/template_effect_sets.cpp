// The emitter sets of the template's effects: the plain set (a sprite a
// birth) for most, and for the effects the routes play where a player sees
// them, what such effects carry: the stage's dust drifting in its room,
// the door's dust, the ghost's glow, the hair ball and the rush's hair with
// their trailing strands, the flash light's motes, the cutscene's wisp and
// the drops off a wet body,
// each with a spawn shape, a life with its fade, growth and flip-book, and
// the forces that move it.
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/emitter_set_fixture.h"
#include "support/effect/featured_emitter_set.h"

namespace testsupport::template_files {
namespace {

constexpr float kTurn = 6.2831853f;
constexpr float kHalfTurn = 3.1415927f;

// A ball of `radius` (a whole sphere sector).
std::vector<float> Ball(float radius)
{
    return {0.0f, radius, 0.0f, kTurn, 0.0f, kHalfTurn};
}

struct FeaturedEffect {
    const char* name;
    FeaturedEmitterSetSpec spec;
};

// Dust hanging in the room's air: a wide flat box, motes that live two to
// four seconds, rise a little, settle and drift on a draught that gusts.
FeaturedEmitterSetSpec StageDust()
{
    FeaturedEmitterSetSpec s;
    s.rate = 20.0f;
    s.shapeKind = qmgl::kShapeBox;
    s.ratePerMeasure = true;
    s.shapeParameters = {4.0f, 1.5f, 4.0f};
    s.life = 3.0f;
    s.lifeSpread = 1.0f;
    s.shapedLife = true;
    s.fade = true;
    s.haze = true;
    s.growth = 0.5f;
    s.animationCells = 4;
    s.animationOverLife = true;
    s.velocity = {0.0f, 0.05f, 0.0f, 0.0f};
    s.gravity = {0.0f, -0.02f, 0.0f, 0.0f};
    s.drag = 0.5f;
    s.wind = {0.1f, 0.0f, 0.05f, 0.0f};
    s.gusts = true;
    // The room's air: besides the draught it eddies slowly about the
    // dust's place in the middle of room A, and stirs under the ceiling.
    // The motes move in the effect's own space (its origin the anchor the
    // stage puts it on), so the air is written there: the eddy about the
    // origin's vertical, the ceiling as high above it as above the anchor.
    // (Written at the anchor's room coordinates, no mote ever came within
    // reach of either.)
    namespace stage = testsupport::template_stage;
    s.airCurrents = true;
    s.eddyCentre = {0.0f, 0.0f, 0.0f};
    s.eddyStrength = 0.1f;
    s.eddyReach = 4.0f;
    s.turbulence = 0.05f;
    s.stirHeight = stage::kFloorTop + stage::kWallHeight - stage::kEffectAnchor.y;
    s.stirDepth = 25.0f;
    // Once a gust a door slams somewhere in the house and lifts the air.
    s.puff = 3.0f;
    // A crack in the old plaster on the dust's west side breathes into the
    // air about it.
    s.crack = {-1.5f, 0.0f, 0.0f};
    s.crackBreath = 0.004f;
    s.crackReach = 1.5f;
    // Now and then a chip of plaster drops from the old ceiling, tumbling
    // as it falls.
    s.chipsPerSecond = 3.0f;
    s.chipLife = 2.0f;
    s.chipSize = 0.02f;
    s.chipGravity = {0.0f, -2.0f, 0.0f, 0.0f};
    s.chipDrag = 0.5f;
    s.chipSpin = 6.0f;
    // Each turns about the corner it broke off at.
    s.chipPivot = {-0.02f, 0.0f, 0.01f};
    return s;
}

// The dust a sliding door raises along its foot: it puffs out every way and
// settles, and a few clumps of it roll out along the floor shedding motes
// as they go.
FeaturedEmitterSetSpec DoorDust()
{
    FeaturedEmitterSetSpec s;
    s.rate = 40.0f;
    // The strip of floor along the door's foot.
    s.shapeKind = qmgl::kShapeRectangle;
    s.ratePerMeasure = true;
    s.shapeParameters = {1.0f, 0.2f};
    s.life = 1.0f;
    s.fade = true;
    s.growth = 1.0f;
    s.velocitySpread = 0.5f;
    s.gravity = {0.0f, -0.3f, 0.0f, 0.0f};
    s.drag = 1.0f;
    s.clumpsPerSecond = 8.0f;
    s.clumpLife = 0.6f;
    s.clumpVelocity = {0.0f, 0.1f, 0.6f, 0.0f};
    s.motesPerSecond = 30.0f;
    s.moteLife = 0.4f;
    // The slide's kind hooks the motes (its colour rule): the clumps lead
    // the set, and the motes settle as the mover hands them to the hook.
    s.clumpsFirst = true;
    s.motesSettle = true;
    return s;
}

// A glow around a body or a light: motes in a ball, flickering through the
// sheet, fading in and out.
FeaturedEmitterSetSpec Glow(float radius, float life)
{
    FeaturedEmitterSetSpec s;
    s.shapeKind = qmgl::kShapeSphereSector;
    s.ratePerMeasure = true;
    s.shapeParameters = Ball(radius);
    s.life = life;
    s.lifeSpread = 0.25f * life;
    s.shapedLife = true;
    s.fade = true;
    s.animationCells = 4;
    s.animationRate = 12.0f;
    return s;
}

// Strands of hair that leave a ball, fly off and fall, each drawing a
// trail: the ghost's rush, and the hair ball below.
FeaturedEmitterSetSpec Strands(float radius, float perBirth)
{
    FeaturedEmitterSetSpec s = Glow(radius, 0.5f);
    s.rate = 60.0f;
    s.growth = -0.5f;
    s.gravity = {0.0f, -2.0f, 0.0f, 0.0f};
    s.drag = 2.0f;
    s.strandsPerBirth = perBirth;
    s.strandVelocity = {0.0f, 0.5f, -1.0f, 0.0f};
    s.trailPoints = 8;
    s.trailInterval = 0.03f;
    s.strandLife = 0.4f;
    return s;
}

// The flash light's beam: motes caught in its cone, ahead of the lamp, and
// short-lived boxes of warm light where they are (box lights with a cone).
FeaturedEmitterSetSpec LightBeam()
{
    FeaturedEmitterSetSpec s = Glow(0.05f, 0.5f);
    s.shapeKind = qmgl::kShapeConeSurface;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.2f, 3.0f, 0.0f, kTurn, 0.35f};
    s.boxesPerSecond = 12.0f;
    s.boxLife = 0.5f;
    s.boxSize = {0.4f, 0.4f, 0.8f};
    s.boxColour = {1.0f, 0.3f, 0.9f, 0.8f};
    s.boxCone = {0.35f, 0.45f};
    return s;
}

// The flash light's lens: a ring of glints on the lamp's rim.
FeaturedEmitterSetSpec LensRing()
{
    FeaturedEmitterSetSpec s = Glow(0.05f, 0.5f);
    s.shapeKind = qmgl::kShapeArc;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.05f, -kHalfTurn, kHalfTurn};
    // Now and then a streak of light leaves the ring, a flat ribbon that
    // trails off and fades.
    s.strandsPerBirth = 0.2f;
    s.strandVelocity = {0.0f, 0.0f, 0.6f, 0.0f};
    s.strandLife = 0.4f;
    s.strandEdges = true;
    // Smoothed, as the wisps are: a spline through the control points.
    s.trailSmoothing = 0.5f;
    return s;
}

// The flash light's lamp: its glow, and glints that leave the lamp, drift
// up and draw a ribbon along their way, so that a swung lamp leaves a short
// streak behind it.
FeaturedEmitterSetSpec LampGlow()
{
    FeaturedEmitterSetSpec s = Glow(0.05f, 0.5f);
    // The lamp's heat lifts its glow: the warm air above it as an
    // acceleration of the motes.
    s.wind = {0.0f, 0.3f, 0.0f, 0.0f};
    s.windKind = qmgl::kContribFieldAcceleration;
    s.ribbonHeadsPerSecond = 8.0f;
    s.ribbonHeadLife = 0.4f;
    s.ribbonHeadVelocity = {0.0f, 0.2f, 0.0f, 0.0f};
    s.ribbonPointsPerSecond = 30.0f;
    s.ribbonPointLife = 0.3f;
    s.ribbonWidth = 0.03f;
    return s;
}

// The rush's hair: long strands off the whole height of her body (a
// cylinder's surface about her), whose trails a spline smooths.
FeaturedEmitterSetSpec RushHair()
{
    FeaturedEmitterSetSpec s = Strands(0.4f, 0.25f);
    s.shapeKind = qmgl::kShapeCylinderSurface;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.3f, -kHalfTurn, kHalfTurn, 1.2f};
    s.trailSmoothing = 0.5f;
    return s;
}

// The flying hair ball: its strands come off every hair of the ball as it
// flies and off the ball's own path (the owner's advance), behind it.
FeaturedEmitterSetSpec HairBall()
{
    FeaturedEmitterSetSpec s = Strands(0.15f, 0.05f);
    // The hairs stand out of the ball's surface.
    s.shapeKind = qmgl::kShapeSphereSurfaceSector;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.15f, -kHalfTurn, kHalfTurn, 0.0f, kHalfTurn};
    s.strandsFromParticles = true;
    s.ownerBurstsPerSecond = 20.0f;
    return s;
}

// The cutscene's wisp: a pale ball whose motes rise, swell and swirl.
FeaturedEmitterSetSpec Wisp()
{
    FeaturedEmitterSetSpec s = Glow(0.3f, 2.0f);
    s.growth = 1.0f;
    s.velocitySpread = 0.2f;
    s.swirl = 1.5f;
    s.gravity = {0.0f, 0.2f, 0.0f, 0.0f};
    s.drag = 0.5f;
    // Each mote's drag its own, so that they part as they rise.
    s.variedDrag = true;
    // The room's air carries them: a drag towards its motion.
    s.wind = {0.05f, 0.0f, 0.0f, 0.0f};
    s.windKind = qmgl::kContribFieldDrag;
    // And wavers on its way, each its own way.
    s.waver = 0.1f;
    s.waverRate = 2.0f;
    // Each mote drags a faint tail behind it.
    s.strandsPerBirth = 0.02f;
    s.strandsFromParticles = true;
    s.strandLife = 0.3f;
    return s;
}

// The ghost's glow: motes in a thick ring about her waist that wisps of
// hair leave, bands whose trails are smoothed.
FeaturedEmitterSetSpec GhostGlow()
{
    FeaturedEmitterSetSpec s = Glow(0.4f, 1.0f);
    s.shapeKind = qmgl::kShapeCylinderSector;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.1f, 0.4f, -kHalfTurn, kHalfTurn, 0.6f};
    s.gravity = {0.0f, -1.0f, 0.0f, 0.0f};
    s.drag = 1.0f;
    // The ring goes with her as she glides: its motes keep their place
    // about her waist, moving in her frame's space.
    s.followOwner = true;
    s.strandsPerBirth = 0.25f;
    s.strandVelocity = {0.0f, 0.8f, 0.0f, 0.0f};
    s.strandLife = 0.5f;
    s.trailSmoothing = 0.5f;
    // Wisps, not single hairs: bands that face the camera, each led by a
    // mote.
    s.strandBands = true;
    return s;
}

// The wisp placed in the cutscene's room rises off the floor: its motes
// leave a disc about its foot.
FeaturedEmitterSetSpec FloorWisp()
{
    FeaturedEmitterSetSpec s = Wisp();
    // Off the floor, in the stiller air there, by the stable form of the
    // air's drag.
    s.windKind = qmgl::kContribStableFieldDrag;
    s.shapeKind = qmgl::kShapeDiscSector;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.0f, 0.3f, -kHalfTurn, kHalfTurn};
    return s;
}

// The drops a wet body sheds at each of its points: they run off along the
// limb there (a line along it), fall and fade.
FeaturedEmitterSetSpec WetDrops()
{
    FeaturedEmitterSetSpec s;
    s.rate = 60.0f;
    s.shapeKind = qmgl::kShapeLine;
    s.ratePerMeasure = true;
    s.shapeParameters = {0.3f};
    s.life = 0.5f;
    s.fade = true;
    s.gravity = {0.0f, -3.0f, 0.0f, 0.0f};
    s.drag = 0.5f;
    return s;
}

const FeaturedEffect* FindFeatured(const std::string& name)
{
    // Every row's drops (the characters' own names in the common package).
    static const FeaturedEffect kWetDrops{"", WetDrops()};
    if (name.find("_wetdrop_") != std::string::npos)
        return &kWetDrops;
    static const FeaturedEffect kFeatured[] = {
        {kStageDustEffect, StageDust()},
        {"120_cmn_H_door_dust_a00", DoorDust()},
        {"120_cmn_G_KAG_A_hairball_a00", HairBall()},
        {"303_G_KAG_A_rush_HM", RushHair()},
        {"303_G_KAG_A_glow_a00", GhostGlow()},
        {"000_cmn_light_a00", LightBeam()},
        {"000_cmn_light_a01", LensRing()},
        {"000_cmn_light_a02", LampGlow()},
        {template_cutscene::kEffectName, Wisp()},
        {template_cutscene::kPlacedEffectName, FloorWisp()},
    };
    for (const FeaturedEffect& effect : kFeatured)
        if (name == effect.name)
            return &effect;
    return nullptr;
}

}  // namespace

bool EffectSetDrawsMeshes(const std::string& name)
{
    const FeaturedEffect* effect = FindFeatured(name);
    return effect != nullptr && effect->spec.chipsPerSecond > 0.0f;
}

// A chip: a flat tetrahedron of unit size (positions only), as one mesh
// and its one part, a triangle list.
std::vector<uint8_t> TemplateEffectModel()
{
    const float corners[4][3] = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.4f, 0.0f}};
    const uint16_t faces[12] = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    EffectModelMeshSpec mesh;
    mesh.vertexCount = 4;
    mesh.stride = sizeof(corners[0]);
    mesh.indexCount = 12;
    mesh.vertexData.resize(sizeof(corners));
    std::memcpy(mesh.vertexData.data(), corners, sizeof(corners));
    mesh.indexData.resize(sizeof(faces));
    std::memcpy(mesh.indexData.data(), faces, sizeof(faces));
    EffectModelSpec model;
    model.meshes = {mesh};
    EffectModelPartSpec part;
    part.indexCount = 12;
    model.parts = {part};
    return BuildEffectModel(model);
}

std::vector<uint8_t> EffectSetBlockOf(const std::string& name)
{
    if (const FeaturedEffect* effect = FindFeatured(name))
        return BuildFeaturedEmitterSetBlock(effect->spec);
    return BuildOneOfEachEmitterSetBlock();
}

}  // namespace testsupport::template_files
