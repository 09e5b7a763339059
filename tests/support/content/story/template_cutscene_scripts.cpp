// The template cutscene's scripts, light areas and load list. Its two cuts:
//   - "cut01" (frames 0-36), lit by the area "event": the ghost's filter
//     comes on and she fades half away; the screen's noise, vignetting,
//     depth range and feedback blur change; the double is lit, darkened,
//     wetted, her socks shown, her cloth steered and held; the hand light
//     turns and dims; the charm is lit; VOZI's cloth is pre-rolled, steered
//     and held; the pads vibrate; the subtitle shows;
//   - "cut02" (frames 36-60), which begins in the area "event2" and fades
//     back into "event": the ghost's filter goes off and she darkens; the
//     stage's dust stops (the script starts it again when it is let go).
// The collision script hangs a cloth collision on every object at the
// event's start, one on the double and four on VOZI at the cut's, and lends
// the two of them the ghost's shapes.
#include "support/content/story/template_cutscene_scripts.h"

#include <cstdio>

#include "support/content/story/template_cutscene.h"
#include "support/content/world/template_stage_layout.h"
#include "support/rtm/rtm_script_writer.h"

namespace testsupport::cutscene_files {

namespace {

namespace ts = template_stage;
namespace tc = template_cutscene;

// The cuts' names, shared by the scripts: the main script's cut
// information selects them, each script runs its own operations of them.
constexpr char kFirstCut[] = "cut01";
constexpr char kSecondCut[] = "cut02";
// The light areas: the first cut's, and the warmer one the second begins in.
constexpr char kFirstArea[] = "event";
constexpr char kSecondArea[] = "event2";
// The compiled record types the program script uses, and the subtitle's
// "any voice" language.
enum RecordType : int32_t {
    kLocalLightRecord = 0,
    kFlashLightRecord = 1,
    kTransLightAreaRecord = 2,
    kNoiseFilterRecord = 3,
    kVignettingRecord = 4,
    kWetRateRecord = 5,
    kGhostFilterRecord = 6,
    kClothControlRecord = 7,
    kClothHoldRecord = 8,
    kClothIdleRecord = 9,
    kAddClothCollisionRecord = 10,
    kCopyClothCollisionRecord = 11,
    kDepthMapRangeRecord = 12,
    kTransparencyRecord = 13,
    kLocalTimerRecord = 15,
    kTimeScaleRecord = 16,
    kPartsVisibleRecord = 17,
    kConstantFadeRecord = 18,
    kStopMovieRecord = 22,
    kWaterShaderRecord = 23,
    kSubtitleRecord = 24,
    kStageEffectRecord = 25,
    kFeedbackBlurRecord = 26,
    kDarknessRecord = 27,
    kTitleLogoRecord = 28,
    kVibrateRecord = 29,
    kStaffRollRecord = 30,
};
constexpr int32_t kAnyVoiceLanguage = 2;
// The vibration patterns the scripts start (of the 26 built-in ones).
constexpr int32_t kMainScriptVibration = 3;
constexpr int32_t kProgramVibration = 4;
// The feedback blur preset the program script switches to.
constexpr int32_t kFeedbackBlurPreset = 2;
// The frame the load list waits for before the objects' slot may go.
constexpr int32_t kLoadListWaitFrame = 30;

std::string Frame(float frame)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", frame);
    return text;
}

std::string Element(const char* name, float frame, const char* target, const std::string& attributes)
{
    std::string out = std::string("        <") + name + " TargetFrame=\"" + Frame(frame) + "\"";
    if (target[0] != '\0')
        out += std::string(" Target=\"") + target + "\"";
    return out + (attributes.empty() ? "" : " ") + attributes + "/>\n";
}

std::string Cut(const char* name, const std::string& operations)
{
    return std::string("    <Cut Name=\"") + name + "\">\n" + operations + "    </Cut>\n";
}

std::string Script(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<RtmAppScript version=\"1.0\" platform=\"PlatformA\">\n" +
           body + "</RtmAppScript>\n";
}

std::string FirstCutOperations()
{
    const char* diz = tc::kPlayerObject;
    const char* ghost = tc::kGhostObject;
    return Element("GhostFilter", 4, ghost, "FadeinFrame=\"3\" DistortScale=\"0.4\" Enable=\"1\"") +
           Element("Transparency", 12, ghost, "Transparency=\"0.6\" FadeinFrame=\"6\"") +
           Element("NoiseFilter", 8, "",
                   "FadeinFrame=\"6\" noize_scale=\"0.4\" snow_noise_scale=\"0.001\" noise_detail_value=\"1.5\" "
                   "noise_update_interval=\"2\" noise_random_range_min=\"0.1\" noise_random_range_max=\"0.9\"") +
           Element("VignettingFilter", 6, "", "FadeinFrame=\"4\" vignetting_value=\"0.7\"") +
           Element("FeedbackBlur", 5, "", "preset_id=\"1\" enable=\"1\"") +
           Element("FeedbackBlur", 25, "", "preset_id=\"1\" enable=\"0\"") +
           "        <LocalLight TargetFrame=\"6\" Target=\"" + diz +
           "\" FadeinFrame=\"4\" rotation=\"10 20 0 0\" sky_color=\"0.6 0.6 0.7 1\" "
           "ground_color=\"0.2 0.2 0.2 1\">\n"
           "            <Parallel rotation=\"30 45 0 0\" color=\"0.8 0.7 0.6 1\"/>\n"
           "            <Parallel rotation=\"-30 200 0 0\" color=\"0.2 0.2 0.3 1\"/>\n"
           "        </LocalLight>\n" +
           Element("LocalLight", 12, tc::kCharmObject, "rotation=\"0 90 0 0\" sky_color=\"0.7 0.7 0.7 1\"") +
           Element("FlashLight", 10, tc::kLightObject,
                   "FadeinFrame=\"5\" pos_offset=\"0 0 5 0\" rot_offset=\"5 10 0 0\" brightness_rate=\"0.8\" "
                   "enable_effect=\"1\"") +
           Element("Darkness", 14, diz, "Darkness=\"0.2\" FadeinFrame=\"4\"") +
           Element("WetRate", 16, diz, "wet_value=\"0.5\" FadeinFrame=\"6\" blackwet_flag=\"0\"") +
           Element("ClothIdle", 2, diz, "IdleTime=\"0.1\"") +
           Element("ClothControlParam", 9, diz,
                   "FadeinFrame=\"4\" WindRotation=\"0 90 0 0\" GustPower=\"0.5\" GustPowerRandom=\"0.1\" "
                   "GravityRotation=\"0 0 10 0\" GravityPower=\"0.9\"") +
           Element("ClothHold", 18, diz, "HoldFrame=\"4\"") +
           Element("ClothIdle", 2, tc::kFigureObject, "IdleTime=\"0.1\"") +
           Element("ClothControlParam", 9, tc::kFigureObject,
                   "FadeinFrame=\"4\" WindRotation=\"0 45 0 0\" GustPower=\"0.5\" "
                   "GravityRotation=\"0 0 10 0\" GravityPower=\"0.9\"") +
           Element("ClothHold", 18, tc::kFigureObject, "HoldFrame=\"4\"") +
           Element("LocalTimer", 7, diz, "Parts=\"\" Enable=\"1\" Play=\"1\" Reset=\"1\" Speed=\"1\"") +
           Element("PartsVisible", 11, diz, "Parts=\"P_socks_dry\" Visible=\"1\"") +
           Element("TimeScale", 20, "", "FadeinFrame=\"4\" timescale=\"1\"") +
           Element("DepthMapRange", 3, "", "Min=\"20\" Max=\"900\"") +
           Element("WaterShader", 3, "",
                   "refractive_index=\"1.33 1 1 0\" reflection_color=\"0.2 0.3 0.4 1\" depth=\"40\" amplitude=\"2\"") +
           Element("Vibrate", 3, "", "type=\"" + std::to_string(kMainScriptVibration) + "\"");
}

std::string SecondCutOperations()
{
    return Element("ConstantFade", 1, "", "enable=\"0\" FadeinFrame=\"4\"") +
           Element("GhostFilter", 2, tc::kGhostObject, "Enable=\"0\"") +
           Element("Darkness", 6, tc::kGhostObject, "Darkness=\"0.3\"") +
           Element("TransLightArea", 20, kFirstArea, "FadeinFrame=\"10\"");
}

}  // namespace

std::string MainScript()
{
    return Script("    <GrobalOperate>\n" +
                  Element("CutInfo", 0, kFirstCut, std::string("Option=\"") + kFirstArea + "\"") +
                  Element("CutInfo", tc::kSecondCutFrame, kSecondCut, std::string("Option=\"") + kSecondArea + "\"") +
                  "    </GrobalOperate>\n" + Cut(kFirstCut, FirstCutOperations()) +
                  Cut(kSecondCut, SecondCutOperations()));
}

// Where VOZI stands in the world: the event's origin (the player's start)
// and her place about it. The collision script's shapes hang from its
// identity attachment, so they are placed in the world.
constexpr float kFigureAt[3] = {ts::kStart.x - 90.0f, ts::kStart.y, ts::kStart.z - 30.0f};

// A world position `up` above VOZI's feet, as a "Position" attribute.
std::string AboveFigure(float up)
{
    char text[96];
    std::snprintf(text, sizeof text, "Position=\"%g %g %g 0\"", kFigureAt[0], kFigureAt[1] + up, kFigureAt[2]);
    return text;
}

// The shapes the event hangs on VOZI's cloth, each of a kind her own body's
// group has none of: a bar across her hips (a cylinder along x), a floor
// under her skirt's hem (the half space below a plane, turned so that its
// z is up), a bound her cloth stays within (the inside of a sphere about
// her chest) and a post through her hips (a capsule, its matrix the record's
// scale, uniform).
std::string FigureShapes()
{
    const char* vozi = tc::kFigureObject;
    return Element("AddClothCollision", 0, vozi, "Type=\"1\" Scale=\"40 15 15 1\" " + AboveFigure(100.0f)) +
           Element("AddClothCollision", 0, vozi,
                   "Type=\"3\" Scale=\"1 1 1 1\" Rotation=\"-90 0 0 0\" " + AboveFigure(80.0f)) +
           Element("AddClothCollision", 0, vozi, "Type=\"4\" Scale=\"30 30 30 1\" " + AboveFigure(110.0f)) +
           Element("AddClothCollision", 0, vozi, "Type=\"5\" Scale=\"4 4 4 1\" " + AboveFigure(100.0f));
}

std::string CollisionScript()
{
    const std::string onPlayer =
        Element("AddClothCollision", 0, tc::kPlayerObject,
                "Type=\"1\" Scale=\"10 40 10 1\" Rotation=\"0 0 90 0\" Position=\"0 60 0 0\"") +
        Element("CopyClothCollision", 4, tc::kPlayerObject, std::string("SrcName=\"") + tc::kGhostObject + "\"") +
        Element("CopyClothCollision", 4, tc::kFigureObject, std::string("SrcName=\"") + tc::kGhostObject + "\"");
    return Script("    <GrobalOperate>\n" +
                  Element("AddClothCollision", 0, "", "Type=\"0\" Scale=\"20 20 20 1\" Position=\"0 90 0 0\"") +
                  "    </GrobalOperate>\n" +
                  Cut(kFirstCut, onPlayer + FigureShapes()));
}

std::vector<uint8_t> ProgramScript()
{
    RtmScriptRecordSpec subtitle = RtmScriptRecord(kSubtitleRecord, tc::kSubtitleFrame, "");
    AppendRtmScriptWord(&subtitle.extra, static_cast<uint32_t>(tc::kSubtitleMessage));
    AppendRtmScriptWord(&subtitle.extra, static_cast<uint32_t>(kAnyVoiceLanguage));
    RtmScriptRecordSpec timer = RtmScriptRecord(kLocalTimerRecord, 4, tc::kLightObject);
    AppendRtmScriptString(&timer.extra, "");
    for (uint32_t flag : {1u, 1u, 0u})  // enable, play, reset
        AppendRtmScriptWord(&timer.extra, flag);
    AppendRtmScriptFloat(&timer.extra, 1.5f);
    RtmScriptRecordSpec scale = RtmScriptRecord(kTimeScaleRecord, 24, "");
    AppendRtmScriptFloat(&scale.extra, 2.0f);  // fade-in frames
    AppendRtmScriptFloat(&scale.extra, 1.0f);
    RtmScriptRecordSpec parts = RtmScriptRecord(kPartsVisibleRecord, 14, tc::kPlayerObject);
    AppendRtmScriptString(&parts.extra, "P_shoes_dry");
    AppendRtmScriptWord(&parts.extra, 0);
    RtmScriptRecordSpec blur = RtmScriptRecord(kFeedbackBlurRecord, 20, "");
    AppendRtmScriptWord(&blur.extra, static_cast<uint32_t>(kFeedbackBlurPreset));
    RtmScriptRecordSpec vibrate = RtmScriptRecord(kVibrateRecord, 3, "");
    AppendRtmScriptWord(&vibrate.extra, static_cast<uint32_t>(kProgramVibration));
    RtmScriptRecordSpec dust = RtmScriptRecord(kStageEffectRecord, 5, "");
    AppendRtmScriptWord(&dust.extra, static_cast<uint32_t>(tc::kStoppedStageEffect));
    AppendRtmScriptWord(&dust.extra, 0);  // stop
    // No layout of the logo or the credits is there in play: these two ask
    // for nothing.
    RtmScriptRecordSpec logo = RtmScriptRecord(kTitleLogoRecord, 8, "");
    RtmScriptRecordSpec roll = RtmScriptRecord(kStaffRollRecord, 9, "");
    AppendRtmScriptWord(&roll.extra, 0);
    // The kinds the compiled form carries no fields of, at their defaults:
    // late in the first cut they put back what its XML operations changed.
    struct Plain {
        int32_t type;
        float frame;
        const char* target;
    };
    const Plain plain[] = {
        {kAddClothCollisionRecord, 0, ""},          {kClothIdleRecord, 1, tc::kPlayerObject},
        {kWaterShaderRecord, 1, ""},                {kCopyClothCollisionRecord, 5, tc::kPlayerObject},
        {kLocalLightRecord, 15, tc::kCharmObject},  {kClothControlRecord, 22, tc::kPlayerObject},
        {kClothHoldRecord, 23, tc::kPlayerObject},  {kGhostFilterRecord, 26, tc::kGhostObject},
        {kFlashLightRecord, 26, tc::kLightObject},  {kDepthMapRangeRecord, 27, ""},
        {kTransparencyRecord, 27, tc::kGhostObject}, {kWetRateRecord, 27, tc::kPlayerObject},
        {kTransLightAreaRecord, 27, kSecondArea},   {kNoiseFilterRecord, 28, ""},
        {kVignettingRecord, 28, ""},                {kDarknessRecord, 28, tc::kPlayerObject},
        {kStopMovieRecord, 29, ""},
    };
    RtmScriptRecordSpec fade = RtmScriptRecord(kConstantFadeRecord, 3, "");
    AppendRtmScriptWord(&fade.extra, 0);  // uncover
    AppendRtmScriptWord(&fade.extra, 0);  // black
    AppendRtmScriptFloat(&fade.extra, 2.0f);
    RtmScriptCutSpec first;
    first.name = RtmScriptName(kFirstCut);
    first.records = {subtitle, timer, scale, parts, blur, vibrate};
    for (const Plain& record : plain)
        first.records.push_back(RtmScriptRecord(record.type, record.frame, record.target));
    RtmScriptCutSpec second;
    second.name = RtmScriptName(kSecondCut);
    second.records = {dust, fade, logo, roll};
    return BuildRtmScript({first, second}).bytes;
}

// Both areas over room A, a little brighter than the room's own; the second
// warmer.
std::string LightAreas()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<LightAreaData version=\"3.2\" scaling=\"1\">\n";
    struct Area {
        const char* name;
        float r, g, b;
    };
    for (const Area& area : {Area{kFirstArea, 0.5f, 0.5f, 0.55f}, Area{kSecondArea, 0.6f, 0.5f, 0.4f}}) {
        char row[512];
        std::snprintf(row, sizeof row,
                      "    <Area name=\"%s\" enable=\"-1\" rotation=\"0 0 0\" scaling=\"%g %g %g\" "
                      "translation=\"%g %g %g\"\n"
                      "          area_ambient_color_r=\"%g\" area_ambient_color_g=\"%g\" area_ambient_color_b=\"%g\">\n"
                      "        <HDR />\n"
                      "    </Area>\n",
                      area.name, 2.0f * ts::kRoomHalf, ts::kWallHeight, 2.0f * ts::kRoomHalf, ts::kRoomA.x,
                      ts::kRoomA.y + ts::kWallHeight / 2.0f, ts::kRoomA.z, area.r, area.g, area.b);
        text += row;
    }
    return text + "</LightAreaData>\n";
}

std::string LoadList()
{
    char stage[16];
    std::snprintf(stage, sizeof stage, "%x", ts::kStageId);
    // The ghost's, the hand light's and VOZI's sets go to the event's
    // stage-bank slot; the double's set is the player's, which is there
    // already; the
    // charm's names a character-bank slot the event has none of, so it is
    // asked for by its key instead.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<RtmLoadList version=\"1.0\">\n") +
           "    <LoadObject Target=\"" + tc::kGhostModel + "\" BankType=\"STAGE\" BankID=\"0\"/>\n" +
           "    <LoadObject Target=\"" + tc::kLightModel + "\" BankType=\"STAGE\" BankID=\"0\"/>\n" +
           "    <LoadObject Target=\"" + tc::kFigureModel + "\" BankType=\"STAGE\" BankID=\"0\"/>\n" +
           "    <LoadObject Target=\"" + tc::kPlayerModel + "\" BankType=\"CHARA\" BankID=\"0\"/>\n" +
           "    <LoadObject Target=\"" + tc::kCharmModel + "\" BankType=\"CHARA\" BankID=\"0\"/>\n" +
           "    <LoadStage Target=\"" + stage + "\"/>\n" +
           "    <WaitFrame Target=\"" + std::to_string(kLoadListWaitFrame) + "\"/>\n" +
           "    <UnloadBankWait BankType=\"STAGE\" BankID=\"0\"/>\n" + "</RtmLoadList>\n";
}

}  // namespace testsupport::cutscene_files
