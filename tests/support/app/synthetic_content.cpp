#include "support/app/synthetic_content.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "menu/option_manager.h"
#include "support/sound/audio_writer.h"
#include "support/layout/fmsg_writer.h"
#include "support/postfx/psf_writer.h"
#include "support/scl/qslt_writer.h"
#include "support/save/save_image_builder.h"
#include "support/sound/voice_pack_writer.h"

namespace testsupport {
namespace {

// The save file's version that the game takes as its own.
constexpr uint32_t kSyntheticSaveVersion = 53;
// The option record's area in the save head.
constexpr size_t kSyntheticOptionArea = 16;
// Game-data words and bytes the continue path reads.
constexpr size_t kSavedStartPointOffset = 2896;  // first word of the story fields
constexpr size_t kSavedFlagOffset = 34737;
constexpr size_t kScriptVariablesOffset = 7712;  // event-script variable 0 first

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
// The resident sound-effect banks, one short cue each.
constexpr const char* kSoundEffectBanks[] = {"sound/se/system.sed", "sound/se/game.sed", "sound/se/foot.sed",
                                             "sound/se/sys.sed", "sound/se/wp_camera0.sed"};
constexpr uint32_t kCueFrames = 64;
constexpr int16_t kCueLevel = 100;
constexpr const char* kVoicePacks[] = {"sound/voice/VC_COMMON.vcpk", "sound/voice/VC_EVENT.vcpk"};
constexpr uint32_t kVoiceFrames = 32;

void WriteHostFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutWord(uint8_t* at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (size_t b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(bits >> (8 * b));
}

}  // namespace

SyntheticContent::SyntheticContent(std::string resourceFolder) : m_folder(std::move(resourceFolder)) {}

void SyntheticContent::WriteAll()
{
    WriteBootXml();
    WriteMessages();
    WriteFonts();
    WriteSoundBanks();
    WritePostEffects();
}

void SyntheticContent::WriteMessages()
{
    const std::vector<uint8_t> messages = BuildFmsg(std::vector<std::u16string>{u"message", u"text", u"name"});
    for (const char* folder : kTextFolders) {
        for (const char* file : kCommonMessageFiles)
            Write(std::string("text/") + folder + "/" + file, messages);
    }
}

void SyntheticContent::WriteFonts()
{
    for (const char* font : kFontFiles)
        Write(font, QsltPattern(kFontBytes, 1));
    Write("layout/btn_texture/btn_tex.qslt", QsltPattern(kButtonTextureBytes, 2));
}

void SyntheticContent::WriteSoundBanks()
{
    BankSpec bank;
    BankCueSpec cue;
    cue.elements = {PcmElement(kCueFrames, kCueLevel)};
    bank.cues.push_back(cue);
    const std::vector<uint8_t> file = BuildSedFile(BuildWaveBank(bank)).bytes;
    for (const char* path : kSoundEffectBanks)
        Write(path, file);
    VoicePackSpec voices;
    voices.lines.push_back(VoicePackLine{VoiceLine(kVoiceFrames, kCueLevel)});
    for (const char* path : kVoicePacks)
        Write(path, BuildVoicePack(voices));
}

void SyntheticContent::WritePostEffects()
{
    Write("post_effect/post_effect.psf", BuildSamplePsf(true));
}

void SyntheticContent::WriteBootXml()
{
    Write("boot/character_model_info.xml", kCharacterModelInfo);
    Write("boot/local_light.xml", kLocalLights);
}

void SyntheticContent::WriteSaveFile(const std::string& userFolder, int32_t startPoint, bool atCheckPoint)
{
    SaveImageBuilder image;
    std::memset(image.GameData(), 0, image.Size());
    PutWord(image.GameData() + kSavedStartPointOffset, startPoint);
    image.GameData()[kSavedFlagOffset] = 1;
    // Variable 0 is -1 away from a check point.
    PutWord(image.GameData() + kScriptVariablesOffset, atCheckPoint ? 0 : -1);
    std::vector<uint8_t> file = image.TransferBuffer(kSyntheticSaveVersion, 0, 0);
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetDefaults();
    options->CopyToSaveData(file.data() + kSyntheticOptionArea);
    WriteHostFile(std::filesystem::path(userFolder) / "SAVEDATA" / "GAMEDATA.pcsave", file);
}

void SyntheticContent::Write(std::string_view relative, const std::vector<uint8_t>& bytes) const
{
    WriteHostFile(std::filesystem::path(m_folder) / std::string(relative), bytes);
}

void SyntheticContent::Write(std::string_view relative, std::string_view text) const
{
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace testsupport
