#include "support/content/template_content.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

TemplateContent::TemplateContent(std::string resourceFolder) : m_folder(std::move(resourceFolder)) {}

void TemplateContent::WriteAll()
{
    WriteBootXml();
    WriteMessages();
    WriteFonts();
    WriteSoundBanks();
    WriteShaders();
    WritePostEffectPackages();
    WritePostEffects();
    WriteEffectData();
    WriteTitle();
    WriteScreens();
    WriteStage();
    WriteTerrainStage();
    WriteZoneSound();
    WriteStory();
    WriteSecondStory();
    WriteTouch();
    WriteItemsAndEffects();
    WriteMedia();
    WriteArtBookPictures();
    WriteCharacters();
    WriteCutscene();
}

void TemplateContent::Write(std::string_view relative, const std::vector<uint8_t>& bytes) const
{
    constexpr std::string_view kResourceRoot = "RES:/";
    if (relative.substr(0, kResourceRoot.size()) == kResourceRoot)
        relative.remove_prefix(kResourceRoot.size());
    WriteHostFile((std::filesystem::path(m_folder) / std::string(relative)).string(), bytes);
}

void TemplateContent::Write(std::string_view relative, std::string_view text) const
{
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
