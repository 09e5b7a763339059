// Boot and common data of the template game.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/content/story/template_texts.h"
#include "support/effect/effect_stage_data_writer.h"
#include "support/layout/fmsg_writer.h"
#include "support/postfx/psf_writer.h"
#include "support/scl/n1g_writer.h"
#include "support/scl/qslt_writer.h"

namespace testsupport {
namespace {

// One model-information entry, so the reader has a character to keep.
constexpr char kCharacterModelInfo[] =
    "<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible name=\"a\"/></Character></M>";
// The characters' lights. The player (DIZ) has a warm preset besides her
// own rig, so that stepping into a warm light area fades her from one to
// the other.
constexpr char kLocalLights[] = R"(<?xml version="1.0" ?>
<LocalLightData version="0.1">
    <Character name="VOZI">
        <Parallel rotation="10 20 30" color="1 1 1"/>
        <Hemisphere rotation="0 0 0" sky_color="1 1 1" ground_color="0 0 0"/>
    </Character>
    <Character name="DIZ">
        <Parallel rotation="-30 40 0" color="0.8 0.8 0.9"/>
        <Parallel rotation="20 -140 0" color="0.3 0.3 0.4"/>
        <Hemisphere rotation="0 0 0" sky_color="0.6 0.6 0.7" ground_color="0.1 0.1 0.1"/>
        <Preset name="DEFAULT2">
            <Parallel rotation="-20 60 0" color="1 0.8 0.6"/>
            <Parallel rotation="10 -120 0" color="0.4 0.3 0.2"/>
            <Hemisphere rotation="0 0 0" sky_color="0.8 0.6 0.4" ground_color="0.2 0.1 0.05"/>
        </Preset>
    </Character>
</LocalLightData>
)";

// The text-language folders and the common message files in each.
constexpr const char* kTextFolders[] = {"JPja", "USen", "EUfr", "EUde", "AStc", "ASsc"};
constexpr const char* kCommonMessageFiles[] = {
    "system.fmsg", "system_name_stg.fmsg", "TUTO.fmsg",     "NAR_CMN.fmsg",  "TRP_CMN.fmsg",       "OBJ_CMN.fmsg",
    "FILE.fmsg",   "SYNOPSIS.fmsg",        "GHOSTLIST.fmsg", "FIND_CMN.fmsg", "MEMO.fmsg",          "MOVIE.fmsg",
    "TRP_MOV_CMN.fmsg", "STAFF_CREDIT.fmsg", "photo_mode.fmsg", "system2.fmsg"};
// The files of the texts the stories show (template_texts.h).
constexpr char kTutorialMessages[] = "TUTO.fmsg";
constexpr char kDocumentMessages[] = "FILE.fmsg";
// The art book's two caption files, which it loads itself as it opens (its
// captions, titles and questions, the numbers from 20000 and from 22000).
constexpr const char* kArtBookMessageFiles[] = {"digital_artbook.fmsg", "digital_artbook2.fmsg"};
// Messages in each common file: the numbers one file stands for.
constexpr int32_t kMessagesPerFile = 1000;
// The fonts of every text language: one sub-font with a solid glyph for
// each printable ASCII character, so that every text of the set draws.
constexpr const char* kFontFiles[] = {"font/JP/Font_default.g1n", "font/TC/Font_TC.g1n", "font/SC/Font_SC.g1n"};
constexpr char16_t kFirstPrintable = u' ';
constexpr char16_t kLastPrintable = u'~';
constexpr uint8_t kGlyphWidth = 12;
constexpr uint8_t kGlyphHeight = 16;
constexpr int8_t kGlyphAdvance = 12;
// The button pictures the font system binds by position: as many entries
// as it has places, each a small texture.
constexpr uint32_t kButtonPictureCount = 238;
constexpr int16_t kButtonPictureSide = 8;
constexpr uint32_t kButtonPictureRowBytes = kButtonPictureSide * 4;  // format 0 holds four bytes a texel

// One placement that places nothing (no stage data, no stage object), so
// that the file is read through its records.
constexpr char kInertEffectName[] = "template_none";
// The event effect id of the stage's dust (the scripts could start and stop
// it by this id).
constexpr int16_t kDustEventId = 195;
// The haze over the same anchor thins with the camera's distance from it,
// gone past the far one (the distance-reduced placement).
constexpr int16_t kHazeEventId = 196;
constexpr float kHazeNearDistance = 400.0f;
constexpr float kHazeFarDistance = 900.0f;

}  // namespace

void TemplateContent::WriteBootXml()
{
    Write("boot/character_model_info.xml", kCharacterModelInfo);
    Write("boot/local_light.xml", kLocalLights);
}

void TemplateContent::WriteMessages()
{
    // Every number a common file can hold (the game asks system.fmsg for
    // numbers up to 999 on its way into a run), each its own short text.
    std::vector<std::u16string> texts = {u"message", u"text", u"name"};
    for (int32_t id = static_cast<int32_t>(texts.size()); id < kMessagesPerFile; ++id) {
        const std::string text = "text " + std::to_string(id);
        texts.emplace_back(text.begin(), text.end());
    }
    const std::vector<uint8_t> messages = BuildFmsg(texts);
    // The texts the stories show: the tutorial line with a button icon, the
    // document and its title.
    namespace tt = template_texts;
    std::vector<std::u16string> tutorial = texts;
    tutorial[tt::kIconMessageIndex] = tt::kIconMessageText;
    std::vector<std::u16string> documents = texts;
    documents[tt::kDocumentIndex] = tt::kDocumentText;
    documents[tt::kDocumentTitleIndex] = tt::kDocumentTitleText;
    const std::vector<uint8_t> tutorialFile = BuildFmsg(tutorial);
    const std::vector<uint8_t> documentFile = BuildFmsg(documents);
    for (const char* folder : kTextFolders) {
        for (const char* file : kCommonMessageFiles) {
            const std::string name = file;
            const std::vector<uint8_t>& bytes = name == kTutorialMessages ? tutorialFile
                                                : name == kDocumentMessages ? documentFile
                                                                            : messages;
            Write(std::string("text/") + folder + "/" + file, bytes);
        }
        for (const char* file : kArtBookMessageFiles)
            Write(std::string("text/") + folder + "/" + file, messages);
    }
}

void TemplateContent::WriteFonts()
{
    std::u16string printable;
    for (char16_t c = kFirstPrintable; c <= kLastPrintable; ++c)
        printable.push_back(c);
    const std::vector<uint8_t> font =
        N1GWriter().SubFont(UniformSubFont(printable, kGlyphWidth, kGlyphHeight, kGlyphAdvance)).Build();
    for (const char* path : kFontFiles)
        Write(path, font);
    QsltSpec buttons;
    for (uint32_t i = 0; i < kButtonPictureCount; ++i) {
        QsltEntry entry;
        char name[16];
        std::snprintf(name, sizeof(name), "btn_%03u", i);
        entry.name = name;
        entry.texture.width = kButtonPictureSide;
        entry.texture.height = kButtonPictureSide;
        entry.texture.rowSize = kButtonPictureRowBytes;
        buttons.entries.push_back(entry);
    }
    Write("layout/btn_texture/btn_tex.qslt", WriteQslt(buttons));
}

void TemplateContent::WriteEffectData()
{
    StageEffectRecordSpec inert;
    inert.number = -1;
    inert.keyIndex = -1;
    inert.startsWithStage = 0;
    inert.name = kInertEffectName;
    // The stage's dust on its effect anchor, started with the stage.
    StageEffectRecordSpec dust;
    dust.number = template_stage::kEffectSlot - 2;
    dust.keyIndex = template_stage::kEffectAnchorKeyIndex;
    dust.startsWithStage = 1;
    dust.eventId = kDustEventId;
    dust.name = template_files::kStageDustEffect;
    StageEffectRecordSpec haze = dust;
    haze.distanceReduced = 1;
    haze.nearDistance = kHazeNearDistance;
    haze.farDistance = kHazeFarDistance;
    haze.eventId = kHazeEventId;
    haze.name = template_files::kStageHazeEffect;
    Write("effect/effect_stage_data.bin", BuildStageEffectData({inert, dust, haze}));
}

void TemplateContent::WritePostEffects()
{
    Write("post_effect/post_effect.psf", BuildSamplePsf(true));
}

}  // namespace testsupport
