// Boot and common data of the template game.
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/layout/fmsg_writer.h"
#include "support/postfx/psf_writer.h"
#include "support/scl/qslt_writer.h"

namespace testsupport {
namespace {

// One model-information entry, so the reader has a character to keep.
constexpr char kCharacterModelInfo[] =
    "<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible name=\"a\"/></Character></M>";
// One character's lights.
constexpr char kLocalLights[] = R"(<?xml version="1.0" ?>
<LocalLightData version="0.1">
    <Character name="VOZI">
        <Parallel rotation="10 20 30" color="1 1 1"/>
        <Hemisphere rotation="0 0 0" sky_color="1 1 1" ground_color="0 0 0"/>
    </Character>
</LocalLightData>
)";

// The text-language folders and the common message files in each.
constexpr const char* kTextFolders[] = {"JPja", "USen", "EUfr", "EUde", "AStc", "ASsc"};
constexpr const char* kCommonMessageFiles[] = {
    "system.fmsg", "system_name_stg.fmsg", "TUTO.fmsg",     "NAR_CMN.fmsg",  "TRP_CMN.fmsg",       "OBJ_CMN.fmsg",
    "FILE.fmsg",   "SYNOPSIS.fmsg",        "GHOSTLIST.fmsg", "FIND_CMN.fmsg", "MEMO.fmsg",          "MOVIE.fmsg",
    "TRP_MOV_CMN.fmsg", "STAFF_CREDIT.fmsg", "photo_mode.fmsg", "system2.fmsg"};
// Font files are taken whole; their bytes are not read here.
constexpr const char* kFontFiles[] = {"font/JP/Font_default.g1n", "font/TC/Font_TC.g1n", "font/SC/Font_SC.g1n"};
constexpr size_t kFontBytes = 256;
constexpr size_t kButtonTextureBytes = 128;

}  // namespace

void TemplateContent::WriteBootXml()
{
    Write("boot/character_model_info.xml", kCharacterModelInfo);
    Write("boot/local_light.xml", kLocalLights);
}

void TemplateContent::WriteMessages()
{
    const std::vector<uint8_t> messages = BuildFmsg(std::vector<std::u16string>{u"message", u"text", u"name"});
    for (const char* folder : kTextFolders) {
        for (const char* file : kCommonMessageFiles)
            Write(std::string("text/") + folder + "/" + file, messages);
    }
}

void TemplateContent::WriteFonts()
{
    for (const char* font : kFontFiles)
        Write(font, QsltPattern(kFontBytes, 1));
    Write("layout/btn_texture/btn_tex.qslt", QsltPattern(kButtonTextureBytes, 2));
}

void TemplateContent::WritePostEffects()
{
    Write("post_effect/post_effect.psf", BuildSamplePsf(true));
}

}  // namespace testsupport
