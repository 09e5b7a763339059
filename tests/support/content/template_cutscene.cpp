// The template game's first cutscene, the event the first mission's start
// plays ("rtm/EV0102/", the files of cutscene set 1 and of its motion-pack
// set): two seconds in which the camera sweeps across room A from the
// player's start while a subtitle line is shown, then play goes on.
//   - the event body: its origin at the start, its end frame and a camera
//     track of one cut that plays the motion pack's camera motion;
//   - the motion pack: that camera motion (eye and target moving across
//     the room, seen from the origin);
//   - the main script (XML): the cut's information at frame 0, which makes
//     "cut01" the current cut and lights it with the event's light area;
//   - the program script (compiled): cut01's subtitle;
//   - the event's light area and its load list (one wait for a frame).
// The event has no music of its own, no objects and no effect pack.
#include <cstdio>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/template_cutscene.h"
#include "support/content/template_stage_layout.h"
#include "support/model/g1a_writer.h"
#include "support/rtm/rtm_event_writer.h"
#include "support/rtm/rtm_script_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace cutscene_files {

namespace ts = template_stage;
namespace tc = template_cutscene;

// The camera animation's track kind (eye, target, roll, field of view).
constexpr int32_t kCameraTrackType = 101;
// The cut's name, shared by both scripts: the main script's cut
// information selects it, the program script runs its operations.
constexpr char kCutName[] = "cut01";
// The light area that lights the cut.
constexpr char kCutLightArea[] = "event";
// The compiled record type of a subtitle, and its "any voice" language.
constexpr int32_t kSubtitleRecordType = 24;
constexpr int32_t kAnyVoiceLanguage = 2;
// The frame the load list waits for.
constexpr int32_t kLoadListWaitFrame = 30;
// The camera's sweep about the origin (the player's start), in stage units:
// from behind her left to behind her right, looking at a point before her.
constexpr float kEyeHeight = 170.0f;
constexpr float kEyeStart[3] = {-200.0f, kEyeHeight, -260.0f};
constexpr float kEyeEnd[3] = {200.0f, kEyeHeight, -260.0f};
constexpr float kTargetPoint[3] = {0.0f, 90.0f, 150.0f};
constexpr float kFieldOfView = 0.87f;  // about 50 degrees

// A curve from `from` to `to` over the motion's length.
G1ACurveSpec LinearCurve(float from, float to)
{
    return G1ACurveSpec{{{0.0f, 0.0f, to - from, from}}, {tc::kEndFrame}};
}

std::vector<uint8_t> CameraMotion()
{
    G1ASpec spec;
    spec.kind = 1;  // a camera animation
    spec.duration = tc::kEndFrame;
    G1AEntrySpec entry;
    entry.track.type = kCameraTrackType;
    for (int axis = 0; axis < 3; ++axis)
        entry.track.curves.push_back(LinearCurve(kEyeStart[axis], kEyeEnd[axis]));
    for (float value : kTargetPoint)
        entry.track.curves.push_back(ConstantCurve(value, tc::kEndFrame));
    entry.track.curves.push_back(ConstantCurve(0.0f, tc::kEndFrame));  // roll
    entry.track.curves.push_back(ConstantCurve(kFieldOfView, tc::kEndFrame));
    spec.groups = {{entry}};
    return BuildG1A(spec).bytes;
}

std::vector<uint8_t> EventBody()
{
    RtmEventBodySpec body;
    body.header.position = {ts::kStart.x, ts::kStart.y, ts::kStart.z};
    body.header.endFrame = tc::kEndFrame;
    RtmCameraCutSpec cut;
    cut.length = tc::kEndFrame;
    cut.motion = 0;
    body.camera = BuildRtmCameraTrack({cut});
    return BuildRtmEventBody(body).bytes;
}

std::string MainScript()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<RtmAppScript version=\"1.0\" platform=\"PlatformA\">\n"
                       "    <GrobalOperate>\n"
                       "        <CutInfo TargetFrame=\"0.000000\" Target=\"") +
           kCutName + "\" Option=\"" + kCutLightArea +
           "\"/>\n"
           "    </GrobalOperate>\n"
           "</RtmAppScript>\n";
}

std::vector<uint8_t> ProgramScript()
{
    RtmScriptRecordSpec subtitle = RtmScriptRecord(kSubtitleRecordType, tc::kSubtitleFrame, "");
    AppendRtmScriptWord(&subtitle.extra, static_cast<uint32_t>(tc::kSubtitleMessage));
    AppendRtmScriptWord(&subtitle.extra, static_cast<uint32_t>(kAnyVoiceLanguage));
    RtmScriptCutSpec cut;
    cut.name = RtmScriptName(kCutName);
    cut.records = {subtitle};
    return BuildRtmScript({cut}).bytes;
}

// One area over room A, a little brighter than the room's own.
std::string LightAreas()
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                  "<LightAreaData version=\"3.2\" scaling=\"1\">\n"
                  "    <Area name=\"%s\" enable=\"-1\" rotation=\"0 0 0\" scaling=\"%g %g %g\" "
                  "translation=\"%g %g %g\"\n"
                  "          area_ambient_color_r=\"0.5\" area_ambient_color_g=\"0.5\" area_ambient_color_b=\"0.55\">\n"
                  "        <HDR />\n"
                  "    </Area>\n"
                  "</LightAreaData>\n",
                  kCutLightArea, 2.0f * ts::kRoomHalf, ts::kWallHeight, 2.0f * ts::kRoomHalf, ts::kRoomA.x,
                  ts::kRoomA.y + ts::kWallHeight / 2.0f, ts::kRoomA.z);
    return text;
}

std::string LoadList()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<RtmLoadList>\n"
           "    <WaitFrame Target=\"" +
           std::to_string(kLoadListWaitFrame) +
           "\"/>\n"
           "</RtmLoadList>\n";
}

}  // namespace cutscene_files

void TemplateContent::WriteCutscene()
{
    namespace tc = template_cutscene;
    const std::string folder = std::string("rtm/") + tc::kFolder + "/Event_" + tc::kFolder;
    Write(folder + ".bin", cutscene_files::EventBody());
    Write(folder + ".rtmscript", cutscene_files::MainScript());
    Write(folder + "_prg.rtmscrbin", cutscene_files::ProgramScript());
    Write(folder + ".lad", cutscene_files::LightAreas());
    Write(folder + ".loadlist", cutscene_files::LoadList());
    Write(folder + "_Motion.motpack", BuildRtmMotionPack({cutscene_files::CameraMotion()}).bytes);
}

}  // namespace testsupport
