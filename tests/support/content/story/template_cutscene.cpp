// The template game's first cutscene, the event the first mission's start
// plays ("rtm/EV0102/", the files of cutscene set 1, of its effect-pack and
// motion-pack sets, and the models of its props): two seconds in two cuts,
// in which the camera sweeps across room A from the player's start while
// her double, VOZI, the mission's ghost, a hand light and a charm stand
// before it, a subtitle line is shown, and effects play; then play goes on.
//   - the event body (this file): its origin at the start, turned a little
//     over the event by an origin track; the camera track of two cuts, each
//     playing a camera motion of the motion pack, whose clip range and depth
//     of field follow value curves; the five objects with their keys (the
//     double hides her shoes and plays a motion of her own, the charm's key
//     begins at kCharmFrame and its part motion swells the charm's plate);
//     three effect tracks; the stage it wants (the one that is there); and
//     the door's stage object, hidden for a while by a value curve;
//   - the motion pack: the two camera motions, the double's motion and the
//     charm's shape motion;
//   - the effect pack: the event's effect, under its two names;
//   - the props' model packages (the hand light's and the charm's object
//     sets, the charm's with its shape data), the ghost's set naming the
//     ghost's own files;
//   - the scripts, the light areas and the load list
//     (template_cutscene_scripts.cpp).
// The event has no music of its own.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/story/template_cutscene.h"
#include "support/content/story/template_cutscene_scripts.h"
#include "support/content/world/template_items.h"
#include "support/content/characters/template_models.h"
#include "support/content/world/template_stage_layout.h"
#include "support/model/g1a_writer.h"
#include "support/rtm/rtm_event_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace cutscene_files {

namespace ts = template_stage;
namespace tc = template_cutscene;

// The camera animation's track kind (eye, target, roll, field of view).
constexpr int32_t kCameraTrackType = 101;
// The double's motion: a turn of her root joint (the skeleton's joint 1)
// about the vertical, as the characters' own motions turn.
constexpr int32_t kRootJointId = 1;
constexpr int32_t kEulerTranslationTrack = 3;
constexpr float kDoubleTurn = 0.5f;  // radians over the motion
// The camera's sweep about the origin (the player's start), in stage units:
// from behind her left to behind her right, looking at a point before her;
// the second cut looks on from her right at the same point.
constexpr float kEyeHeight = 170.0f;
constexpr float kEyeStart[3] = {-200.0f, kEyeHeight, -260.0f};
constexpr float kEyeMiddle[3] = {0.0f, kEyeHeight, -280.0f};
constexpr float kEyeSide[3] = {260.0f, kEyeHeight, -120.0f};
constexpr float kEyeEnd[3] = {200.0f, kEyeHeight, -260.0f};
constexpr float kTargetPoint[3] = {0.0f, 90.0f, 150.0f};
constexpr float kFieldOfView = 0.87f;  // about 50 degrees
// The motion pack's motions.
enum Motion : int32_t { kFirstCutCamera, kSecondCutCamera, kDoubleMotion, kCharmSwell };
// The charm's shape: its plate (the second box) swells by these halves at
// full weight, and the charm's part motion, a shape motion, takes the
// weight from 0 to 1 over its key.
constexpr float kPlateSwell[3] = {1.5f, 1.5f, 0.5f};
constexpr int32_t kShapeWeightTrack = 401;  // a shape motion's weight channel
constexpr uint8_t kShapeMotionKind = 4;
// The value curves (body entry 13), by index: the clip range (its values
// are hundredths of stage units), the aperture and focal distance of the
// first cut's depth of field, and the origin's turn (degrees).
enum Curve : uint16_t { kNearCurve, kFarCurve, kApertureCurve, kFocalCurve, kOriginTurnCurve, kDoorHiddenCurve };
constexpr float kNearClip = 0.08f;
constexpr float kFarClip = 1500.0f;
constexpr float kAperture = 0.4f;
constexpr float kFocalDistance = 3.2f;
constexpr float kOriginTurn = 2.0f;
// The door's stage object (its key in the stage's object index: three
// words, the last the stage's id), which the second cut hides for a while.
constexpr uint32_t kDoorObjectKey[] = {0x18000000u, 0x00000008u, ts::kStageId};
constexpr float kDoorHiddenFrom = 40.0f;
constexpr float kDoorHiddenFrames = 10.0f;
constexpr uint16_t kNoCurve = 0xFFFF;
// Where the objects stand about the origin (the ghost ahead, the props on
// either side of her at hand height).
constexpr std::array<float, 3> kGhostPlace{0.0f, 0.0f, 160.0f};
constexpr std::array<float, 3> kLightPlace{-40.0f, 100.0f, 20.0f};
constexpr std::array<float, 3> kCharmPlace{40.0f, 100.0f, 20.0f};
// VOZI stands on the double's left, a step back.
constexpr std::array<float, 3> kFigurePlace{-90.0f, 0.0f, -30.0f};
// The files of the props' object sets.
constexpr char kLightPackage[] = "character/R_LIT_A/R_LIT_A.gmpk";
constexpr char kCharmPackage[] = "character/R_HAR_A/R_HAR_A.gmpk";

// A curve from `from` to `to` over `frames`.
G1ACurveSpec LinearCurve(float from, float to, float frames)
{
    return G1ACurveSpec{{{0.0f, 0.0f, to - from, from}}, {frames}};
}

// A camera motion over one cut: the eye from `from` to `to`, the target
// still.
std::vector<uint8_t> CameraMotion(const float (&from)[3], const float (&to)[3], float frames)
{
    G1ASpec spec;
    spec.kind = 1;  // a camera animation
    spec.duration = frames;
    G1AEntrySpec entry;
    entry.track.type = kCameraTrackType;
    for (int axis = 0; axis < 3; ++axis)
        entry.track.curves.push_back(LinearCurve(from[axis], to[axis], frames));
    for (float value : kTargetPoint)
        entry.track.curves.push_back(ConstantCurve(value, frames));
    entry.track.curves.push_back(ConstantCurve(0.0f, frames));  // roll
    entry.track.curves.push_back(ConstantCurve(kFieldOfView, frames));
    spec.groups = {{entry}};
    return BuildG1A(spec).bytes;
}

// The double's motion: her root turns while she stands.
std::vector<uint8_t> DoubleMotion()
{
    constexpr float kSeconds = tc::kEndFrame / 30.0f;
    G1ASpec clip;
    clip.duration = kSeconds;
    const G1ACurveSpec still = ConstantCurve(0.0f, kSeconds);
    const G1ACurveSpec turn = LinearCurve(0.0f, kDoubleTurn, kSeconds);
    G1ATrackSpec root{kEulerTranslationTrack, {still, turn, still, still, still, still}};
    clip.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(0.0f, kSeconds)}}}, G1AEntrySpec{kRootJointId, root}}};
    return BuildG1A(clip).bytes;
}

// The charm's shape motion: the weight of its one target, 0 to 1 over the
// charm's key.
std::vector<uint8_t> CharmSwell()
{
    constexpr float kSeconds = (tc::kObjectsEndFrame - tc::kCharmFrame) / 30.0f;
    G1ASpec spec;
    spec.kind = kShapeMotionKind;
    spec.duration = kSeconds;
    spec.groups = {{G1AEntrySpec{0, {kShapeWeightTrack, {LinearCurve(0.0f, 1.0f, kSeconds)}}}}};
    return BuildG1A(spec).bytes;
}

RtmCurveSpec Ramp(float from, float to, float frames)
{
    RtmCurveSpec curve;
    curve.keys = {{0.0f, from, from}, {frames, to, to}};
    return curve;
}

RtmCurveSpec Constant(float value)
{
    RtmCurveSpec curve;
    curve.defaultValue = value;
    return curve;
}

std::vector<RtmCurveSpec> Curves()
{
    std::vector<RtmCurveSpec> curves(6);
    curves[kNearCurve] = Constant(kNearClip);
    curves[kFarCurve] = Constant(kFarClip);
    curves[kApertureCurve] = Ramp(0.0f, kAperture, tc::kSecondCutFrame);
    curves[kFocalCurve] = Ramp(kFocalDistance, kFocalDistance / 2.0f, tc::kSecondCutFrame);
    curves[kOriginTurnCurve] = Ramp(0.0f, kOriginTurn, tc::kEndFrame);
    curves[kDoorHiddenCurve] = Constant(1.0f);  // any value off zero hides
    return curves;
}

RtmObjectKeySpec Key(float start, float end, int32_t motion = -1, int32_t partMotion = -1, const char* hidden = "")
{
    return RtmObjectKeySpec{start, end - start, motion, partMotion, hidden};
}

RtmBlob Object(const char* model, const char* name, int16_t id, const std::array<float, 3>& place,
               const std::vector<RtmObjectKeySpec>& keys)
{
    RtmObjectEntrySpec spec;
    spec.position = place;
    spec.modelName = model;
    spec.objectName = name;
    spec.id = id;
    spec.keys = keys;
    return BuildRtmObjectEntry(spec).bytes;
}

std::vector<RtmBlob> Objects()
{
    // The double plays her motion (on her body and again as her part
    // motion, which her model has no part for) with her shoes hidden over
    // the first cut (her socks show), then stands in them over the second.
    return {Object(tc::kPlayerModel, tc::kPlayerObject, tc::kPlayerObjectId, {0.0f, 0.0f, 0.0f},
                   {Key(0.0f, tc::kSecondCutFrame, kDoubleMotion, kDoubleMotion, "P_shoes_dry"),
                    Key(tc::kSecondCutFrame, tc::kEndFrame)}),
            Object(tc::kGhostModel, tc::kGhostObject, tc::kGhostObjectId, kGhostPlace,
                   {Key(0.0f, tc::kObjectsEndFrame)}),
            Object(tc::kLightModel, tc::kLightObject, tc::kLightObjectId, kLightPlace,
                   {Key(0.0f, tc::kObjectsEndFrame)}),
            Object(tc::kCharmModel, tc::kCharmObject, tc::kCharmObjectId, kCharmPlace,
                   {Key(tc::kCharmFrame, tc::kObjectsEndFrame, -1, kCharmSwell)}),
            // VOZI stands through both cuts: the key that ends with the
            // first cut switches her cloth off, the next one on again.
            Object(tc::kFigureModel, tc::kFigureObject, tc::kFigureObjectId, kFigurePlace,
                   {Key(0.0f, tc::kSecondCutFrame), Key(tc::kSecondCutFrame, tc::kObjectsEndFrame)})};
}

// The event's effect: on the ghost over most of the first cut; placed with
// the origin through the second cut's start; placed plainly as the
// second cut begins (its name asks for the other creator and the flag).
std::vector<RtmBlob> Effects()
{
    RtmEffectTrackSpec onGhost;
    onGhost.name = tc::kEffectName;
    onGhost.objectId = tc::kGhostObjectId;
    onGhost.position = {0.0f, 120.0f, 0.0f, 0.0f};
    onGhost.ranges = {{2.0f, 24.0f}};
    RtmEffectTrackSpec withOrigin;
    withOrigin.name = tc::kEffectName;
    withOrigin.placement = 1;
    withOrigin.position = {0.0f, 150.0f, 100.0f, 0.0f};
    withOrigin.scale = {0.0f, 0.0f, 0.0f, 0.0f};  // taken as no scale
    withOrigin.colour = {0.8f, 0.9f, 1.0f, 0.5f};
    withOrigin.ranges = {{20.0f, 20.0f}};
    RtmEffectTrackSpec placed;
    placed.name = tc::kPlacedEffectName;
    placed.position = {-60.0f, 150.0f, 80.0f, 0.0f};
    placed.ranges = {{tc::kSecondCutFrame, 12.0f}};
    return {BuildRtmEffectTrack(onGhost), BuildRtmEffectTrack(withOrigin), BuildRtmEffectTrack(placed)};
}

std::vector<uint8_t> EventBody()
{
    RtmEventBodySpec body;
    body.header.position = {ts::kStart.x, ts::kStart.y, ts::kStart.z};
    body.header.endFrame = tc::kEndFrame;
    RtmOriginKeySpec turn;
    turn.start = 0;
    turn.length = static_cast<uint16_t>(tc::kEndFrame);
    turn.curves = {kNoCurve, kNoCurve, kNoCurve, kOriginTurnCurve, kNoCurve, kNoCurve};
    body.originTracks = {{turn}};
    body.curves = Curves();
    RtmCameraCutSpec first;
    first.length = tc::kSecondCutFrame;
    first.motion = kFirstCutCamera;
    first.curves = {kNearCurve, kFarCurve, kApertureCurve, kFocalCurve};
    RtmCameraCutSpec second;
    second.start = tc::kSecondCutFrame;
    second.length = tc::kEndFrame - tc::kSecondCutFrame;
    second.motion = kSecondCutCamera;
    second.curves = {kNearCurve, kFarCurve, kApertureCurve, -1};  // focus on the view's target
    body.camera = BuildRtmCameraTrack({first, second});
    body.objects = Objects();
    body.effects = Effects();
    // The event wants the stage that is there already over its whole length.
    RtmStageKeySpec stages;
    stages.length = tc::kEndFrame;
    stages.ids[0] = static_cast<int32_t>(ts::kStageId);
    body.stageKeys = {stages};
    RtmStageMotionTrackSpec door;
    std::memcpy(door.objectKey.data(), kDoorObjectKey, sizeof kDoorObjectKey);
    RtmStageMotionKeySpec hidden;
    hidden.start = kDoorHiddenFrom;
    hidden.length = kDoorHiddenFrames;
    hidden.curves = {kDoorHiddenCurve, kNoCurve, kNoCurve};
    door.keys = {hidden};
    body.stageMotions = {door};
    return BuildRtmEventBody(body).bytes;
}

std::vector<uint8_t> MotionPack()
{
    return BuildRtmMotionPack({CameraMotion(kEyeStart, kEyeMiddle, tc::kSecondCutFrame),
                               CameraMotion(kEyeSide, kEyeEnd, tc::kEndFrame - tc::kSecondCutFrame), DoubleMotion(),
                               CharmSwell()})
        .bytes;
}

}  // namespace cutscene_files

void TemplateContent::WriteCutscene()
{
    namespace tc = template_cutscene;
    namespace tm = template_models;
    const std::string folder = std::string("rtm/") + tc::kFolder + "/Event_" + tc::kFolder;
    Write(folder + ".bin", cutscene_files::EventBody());
    Write(folder + ".rtmscript", cutscene_files::MainScript());
    Write(folder + "_col.rtmscript", cutscene_files::CollisionScript());
    Write(folder + "_prg.rtmscrbin", cutscene_files::ProgramScript());
    Write(folder + ".lad", cutscene_files::LightAreas());
    Write(folder + ".loadlist", cutscene_files::LoadList());
    Write(folder + "_Motion.motpack", cutscene_files::MotionPack());
    Write(folder + ".gepk", template_files::EffectPackageFile({tc::kEffectName, tc::kPlacedEffectName}));
    Write(cutscene_files::kLightPackage,
          tm::PropModelPackage({tc::kLightModel, {0, {0, 0, 0}, {3, 3, 8}}, {{1, {0, 0, 9}, {4, 4, 1}}}, 0xF0E0A0, {0, 0, 9}}));
    Write(cutscene_files::kCharmPackage,
          tm::PropModelPackage({tc::kCharmModel,
                                {0, {0, 0, 0}, {1, 4, 1}},
                                {{1, {0, -6, 0}, {3, 3, 1}}},
                                0xC03030,
                                {0, -6, 0},
                                {{{0, {0, 0, 0}, {0, 0, 0}},
                                  {1, {0, 0, 0}, {cutscene_files::kPlateSwell[0], cutscene_files::kPlateSwell[1],
                                                  cutscene_files::kPlateSwell[2]}}}}}));
}

}  // namespace testsupport
