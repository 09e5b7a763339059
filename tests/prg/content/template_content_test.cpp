// Every file of the template content set goes through the reader the game
// uses for it, so that a writer and its reader cannot drift apart: the set is
// written into a temporary folder, each file is matched to the one rule of
// the table below that takes its path, and the rule's reader must accept it.
// A file that no rule takes fails the test (a new kind of file needs its
// reader here).
#include "support/content/template_content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "character/model/character_model_info.h"
#include "effect/data/stage_effect_data.h"
#include "game/environment/light/local_light_data.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "host/audio/device_system.h"
#include "layout/message/msg_file_view.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/stream/wave_source.h"
#include "sound/bgm/streamset_data_resource.h"
#include "sound/se/se_bank_resource.h"
#include "sound/voice/voice_pack.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reader's verdict on one file: empty when it took the file, else why not.
using ReaderCheck = std::function<std::string(const std::string& relative, Bytes& bytes)>;

struct ReaderRule {
    // The rule takes a path that ends with `suffix` (and starts with
    // `prefix`, when given).
    const char* prefix;
    const char* suffix;
    const char* reader;
    ReaderCheck check;
};

std::string ReadMessages(const std::string&, Bytes& bytes)
{
    // Message images are read as 16-bit units.
    std::vector<uint16_t> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const Message::MsgFileView view(reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size());
    if (view.GetCount() <= 0)
        return "no message";
    for (int32_t n = 0; n < view.GetCount(); ++n) {
        if (view.GetText(n) == nullptr)
            return "message " + std::to_string(n) + " unreadable";
    }
    return "";
}

std::string ReadPostEffects(const std::string&, Bytes& bytes)
{
    Graphics::PostEffectParamContainer container;
    return container.Load(bytes.data(), bytes.size()) ? "" : "refused";
}

std::string ReadFont(const std::string&, Bytes& bytes)
{
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, bytes.size()))
        return "not opened";
    qmgl::scl::CN1GFont* font = qmgl::scl::LoadN1GFont(&stream, nullptr);
    if (font == nullptr)
        return "refused";
    // Every text of the set is plain ASCII: each character needs its glyph.
    std::string missing;
    for (char16_t c = u' '; c <= u'~'; ++c)
        if (font->GetGlyphIndex(0, c) == 0)
            missing += static_cast<char>(c);
    font->ReleaseReference();
    return missing.empty() ? "" : "no glyph for \"" + missing + "\"";
}

std::string ReadTextureList(const std::string&, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    if (device == nullptr)
        return "no device to read with";
    qmgl::CByteArrayInputStream stream;
    qmgl::scl::CQSLTFileReader reader(device, nullptr);
    if (!stream.Open(bytes.data(), 0, bytes.size()) || !reader.Open(&stream, 0, device, nullptr, false))
        return "refused";
    std::string verdict = reader.GetPropertyCount() == 0 ? "no entry" : "";
    for (uint32_t i = 0; i < reader.GetPropertyCount() && verdict.empty(); ++i) {
        qmgl::CTexture* texture = reader.ReadTexture(reader.GetProperty(i));
        if (texture == nullptr)
            verdict = "entry " + std::to_string(i) + " unreadable";
        else
            texture->ReleaseReference();
    }
    reader.Close();
    return verdict;
}

std::string ReadCharacterModelInfo(const std::string&, Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Character::CharacterModelInfo info;
    info.Parse(text.c_str());
    for (int32_t type = 0; type < Character::CharacterModelInfo::kTypeCount; ++type)
        if (info.GetHiddenParts(type) != nullptr)
            return "";
    return "no character kept";
}

std::string ReadLocalLights(const std::string&, Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Game::Light::LocalLightDataResource lights("RES:/boot/local_light.xml", System::get_game_allocator());
    lights.ParseText(text.c_str());
    for (uint32_t type = 0; type < Game::Light::LocalLightDataResource::kCharacterSlotCount; ++type)
        if (lights.GetCharacterRecord(type) != nullptr)
            return "";
    return "no character's lights";
}

std::string ReadSoundEffectBank(const std::string&, Bytes& bytes)
{
    host::audio::ResetAudioSystem();
    host::audio::SetManualPasses(true);
    qmgl::CSoundDeviceResource* device =
        qmgl::CSoundDeviceResource::CreateSoundDevice(0, qmgl::QmslSoundDeviceDesc{}, nullptr);
    if (device == nullptr)
        return "no sound device to read with";
    std::string verdict;
    {
        Sound::SeBankResource bank("RES:/sound/se/template.sed", nullptr);
        if (!bank.ParseImage(bytes.data(), bytes.size(), device))
            verdict = "refused";
        else if (bank.header == nullptr || bank.data == nullptr)
            verdict = "no wave bank built";
    }
    qmgl::CSafeResource::Release(device);
    host::audio::ResetAudioSystem();
    return verdict;
}

std::string ReadVoicePack(const std::string&, Bytes& bytes)
{
    const uint32_t count = Sound::VoicePackUsableCount(bytes.data(), bytes.size());
    if (count == 0)
        return "no line";
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!Sound::VoicePackReadEntry(bytes.data(), bytes.size(), count, entry, &offset, &size) ||
            !qmsl::IsWaveStream(bytes.data() + offset, size))
            return "line " + std::to_string(entry) + " is no stream the player takes";
    }
    return "";
}

std::string ReadMusicStream(const std::string&, Bytes& bytes)
{
    if (Sound::StreamsetHeaderLength(bytes.data(), bytes.size()) == 0)
        return "stream-set header refused";
    uint32_t header = 0;
    std::memcpy(&header, bytes.data() + Sound::kStreamsetHeaderSizeWord, sizeof(header));
    const uint64_t behind = bytes.size() - header;
    return qmsl::IsWaveStream(bytes.data() + header, static_cast<uint32_t>(behind)) ? ""
                                                                                    : "no stream the player takes";
}

std::string ReadStageEffectData(const std::string&, Bytes& bytes)
{
    const uint32_t count = Effect::CountStageEffectRecords(bytes.data(), bytes.size());
    if (count == 0)
        return "no record";
    Effect::StageEffectRecord record;
    for (uint32_t i = 0; i < count; ++i)
        if (!Effect::ReadStageEffectRecord(bytes.data(), bytes.size(), i, &record))
            return "record " + std::to_string(i) + " unreadable";
    return "";
}

// Layout packages: the package reader opens the file and builds its layout
// with at least a root pane.
std::string ReadLayoutPackage(const std::string&, Bytes& bytes)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::scl::CQSCLFileReader reader(&heap, &heap, nullptr, holder);
    std::string verdict = "refused by Open";
    if (reader.Open(&stream, 0)) {
        qmgl::scl::CLayout* layout = reader.Build(qmgl::scl::S_QSCL_BUILD_PARAMS{});
        verdict = layout == nullptr ? "refused by Build" : layout->GetRootPane() == nullptr ? "no root pane" : "";
        if (layout != nullptr)
            layout->ReleaseReference();
    }
    reader.Close();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    return verdict;
}

// Files the game takes whole, without a format of their own to check.
std::string TakenWhole(const std::string&, Bytes& bytes)
{
    return bytes.empty() ? "empty" : "";
}

const std::vector<ReaderRule>& Rules()
{
    static const std::vector<ReaderRule> rules = {
        {"text/", ".fmsg", "message file view", ReadMessages},
        {"post_effect/", ".psf", "post-effect parameters", ReadPostEffects},
        {"font/", ".g1n", "font reader", ReadFont},
        {"layout/btn_texture/", ".qslt", "texture-list reader", ReadTextureList},
        {"layout/common_texture/", ".qslt", "texture-list reader", ReadTextureList},
        {"boot/", "character_model_info.xml", "character model information", ReadCharacterModelInfo},
        {"boot/", "local_light.xml", "local light data", ReadLocalLights},
        {"sound/se/", ".sed", "sound-effect bank on a sound device", ReadSoundEffectBank},
        {"sound/voice/", ".vcpk", "voice-pack index and its lines", ReadVoicePack},
        {"sound/bgm/", ".g1l", "music stream set and its stream", ReadMusicStream},
        {"effect/", "effect_stage_data.bin", "stage effect placements", ReadStageEffectData},
        // The movie player here decodes no movie bytes; it plays what it opens.
        {"movie/", ".wmv", "movie (opened whole)", TakenWhole},
        {"layout/", ".qscl", "layout package reader", ReadLayoutPackage},
    };
    return rules;
}

const ReaderRule* RuleFor(const std::string& relative)
{
    const ReaderRule* found = nullptr;
    for (const ReaderRule& rule : Rules()) {
        const std::string prefix = rule.prefix;
        const std::string suffix = rule.suffix;
        if (relative.rfind(prefix, 0) == 0 && relative.size() >= suffix.size() &&
            relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) == 0)
            found = &rule;
    }
    return found;
}

TEST(TemplateContent, EveryFileOfTheSetIsTakenByItsReader)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteAll();

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string relative = std::filesystem::relative(entry.path(), folder.Path()).generic_string();
        const ReaderRule* rule = RuleFor(relative);
        if (rule == nullptr) {
            ADD_FAILURE() << relative << ": no reader rule takes this file";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(rule->check(relative, bytes), "") << relative << " (" << rule->reader << ")";
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
