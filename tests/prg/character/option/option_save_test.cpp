// The option record to and from the save head's option area: which bytes a
// save writes, what a load keeps, clamps and applies (cameras, gains, the
// HDR switch), and the kind-0 save through the save-data manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/postfx/post_effect_switches.h"
#include "character/option/camera_option_sink.h"
#include "character/option/option_manager.h"
#include "prg/character/option/applied_options_reset.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_system.h"
#include "support/app/game_system_services_scope.h"
#include "support/save/save_folder_scope.h"
#include "support/save/save_head_builder.h"
#include "support/save/new_game_data.h"
#include "support/save/save_image_builder.h"
#include "support/seed_corpus.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"

namespace {

using Menu::OptionManager;

struct CameraCall {
    std::string name;
    float value;
};

class RecordingCameraSink final : public Menu::CameraOptionSink {
public:
    void SetOptionA(bool v) override { calls.push_back({"A", v ? 1.0f : 0.0f}); }
    void SetOptionB(bool v) override { calls.push_back({"B", v ? 1.0f : 0.0f}); }
    void SetInvertFinderY(bool v) override { calls.push_back({"FY", v ? 1.0f : 0.0f}); }
    void SetInvertFinderX(bool v) override { calls.push_back({"FX", v ? 1.0f : 0.0f}); }
    void SetCameraSpeedY(float w) override { calls.push_back({"speedCY", w}); }
    void SetCameraSpeedX(float w) override { calls.push_back({"speedCX", w}); }
    void SetFinderSpeedY(float w) override { calls.push_back({"speedFY", w}); }
    void SetFinderSpeedX(float w) override { calls.push_back({"speedFX", w}); }
    void SetFinderSpeedFactor(float f) override { calls.push_back({"factor", f}); }

    size_t Count(const char* prefix) const
    {
        size_t n = 0;
        for (const CameraCall& call : calls)
            if (call.name.rfind(prefix, 0) == 0 || (std::string(prefix) == "speed" && call.name == "factor"))
                ++n;
        return n;
    }
    std::vector<CameraCall> calls;
};

void PutFloat(uint8_t* at, float value)
{
    std::memcpy(at, &value, sizeof(value));
}

// A legal area with a distinct value in every stored byte; 17-19 and
// 62-111 hold bytes the record must never copy.
std::vector<uint8_t> LegalArea()
{
    std::vector<uint8_t> area(Menu::kOptionSaveAreaSize, 0x66);
    const uint8_t head[] = {0x01, 0x02, 0x03, 0x04, 0, 1, 1, 1, 0, 1, 0, 25, 30, 35, 40, 0, 9};
    std::memcpy(area.data(), head, sizeof(head));
    area[17] = area[18] = area[19] = 0x77;
    PutFloat(&area[20], 1.25f);
    area[24] = 33;
    area[25] = 1;
    area[26] = 3;  // text language German
    area[27] = 0;
    area[28] = 1;  // English voices
    area[29] = 0;
    area[30] = 1;
    area[31] = 40;
    // Resolution 5, windowed-borderless, the custom preset, low textures,
    // both effects on; then key codes 38-61.
    const uint8_t graphics[] = {5, 1, 3, 0, 1, 1};
    std::memcpy(&area[32], graphics, sizeof(graphics));
    for (size_t i = 38; i < 62; ++i)
        area[i] = static_cast<uint8_t>(i);
    return area;
}

class OptionSaveTest : public ::testing::Test {
protected:
    void SetUp() override { options.SetCameraOptionSink(&sink); }
    // A load applies the control type, the gains and the HDR switch to the
    // game: they go back to their start values for the next test.
    void TearDown() override { menutest::ResetAppliedOptions(); }

    RecordingCameraSink sink;
    OptionManager options;
};

TEST_F(OptionSaveTest, ARoundTripWritesBackOnlyTheStoredBytes)
{
    const std::vector<uint8_t> area = LegalArea();
    options.CopyFromSaveData(area.data());
    std::vector<uint8_t> out(Menu::kOptionSaveAreaSize, 0xAA);
    options.CopyToSaveData(out.data());
    for (size_t i = 0; i < out.size(); ++i) {
        const bool stored = i <= 16 || (i >= 20 && i <= 61);
        EXPECT_EQ(out[i], stored ? area[i] : 0xAA) << i;
    }
    options.CopyFromSaveData(nullptr);
    options.CopyToSaveData(nullptr);
    EXPECT_EQ(options.GetTextLanguage(), 3) << "null areas change nothing";
}

TEST_F(OptionSaveTest, ALoadClampsTheVolumeAndSetsTheFourGainsFromIt)
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    sound->SetStreamMasterGain(0.5f, 0);
    sound->SetSeMasterGain(0.5f, 0);
    sound->SetVoiceMasterGain(0.5f, 0);
    layouts->SetMasterGain(0.5f, 0);
    std::vector<uint8_t> area = LegalArea();
    area[24] = 55;
    options.CopyFromSaveData(area.data());
    EXPECT_EQ(options.GetVolume(), 40);
    EXPECT_EQ(sound->GetStreamMasterGain(), 1.0f);
    EXPECT_EQ(sound->GetSeMasterGain(), 1.0f);
    EXPECT_EQ(sound->GetVoiceMasterGain(), 1.0f);
    EXPECT_EQ(layouts->GetMasterGain(), 1.0f);
    options.SetVolume(10);
    EXPECT_EQ(sound->GetVoiceMasterGain(), 0.25f);
    EXPECT_EQ(layouts->GetMasterGain(), 0.25f);
}

TEST_F(OptionSaveTest, ABrightnessOutsideItsRangeLoadsAsOne)
{
    struct Case {
        float saved;
        float loaded;
    };
    const Case cases[] = {{0.69f, 1.0f}, {1.31f, 1.0f}, {0.7f, 0.7f}, {1.3f, 1.3f}, {NAN, 1.0f}};
    for (const Case& c : cases) {
        std::vector<uint8_t> area = LegalArea();
        PutFloat(&area[20], c.saved);
        options.CopyFromSaveData(area.data());
        EXPECT_EQ(options.GetBrightness(), c.loaded) << c.saved;
    }
}

TEST_F(OptionSaveTest, OutOfRangeSavedValuesKeepTheFieldAndTheRestStillLoads)
{
    std::vector<uint8_t> area = LegalArea();
    area[4] = 2;   // control type
    area[7] = 5;   // invert camera vertical
    area[12] = 41; // camera speed horizontal
    area[31] = 41; // Finder factor
    options.CopyFromSaveData(area.data());
    EXPECT_EQ(options.GetControlType(), 1);
    EXPECT_EQ(options.GetInvertCameraY(), 0);
    EXPECT_EQ(options.GetInvertFinderY(), 1);
    EXPECT_EQ(options.GetCameraSpeedX(), 20);
    EXPECT_EQ(options.GetCameraSpeedY(), 25);
    EXPECT_EQ(options.GetFinderSpeedY(), 35);
    EXPECT_EQ(options.GetFinderSpeedX(), 40);
    EXPECT_EQ(options.GetFinderSpeedFactor(), 20);
}

// The fields below index text, resolution and key tables: a saved value
// past the table keeps the field (the defaults here) and the rest loads.
TEST_F(OptionSaveTest, AnIndexedFieldPastItsTableKeepsItsValue)
{
    struct Case {
        const char* field;
        size_t offset;
        uint16_t saved;
        int32_t (*read)(OptionManager&);
    };
    const Case cases[] = {
        {"subtitles", 15, 2, [](OptionManager& o) -> int32_t { return o.GetSubtitles(); }},
        {"brightness step", 16, 13, [](OptionManager& o) -> int32_t { return o.GetBrightnessStep(); }},
        {"text language", 26, 6, [](OptionManager& o) -> int32_t { return o.GetRecord().textLanguage; }},
        {"voice language", 28, 2, [](OptionManager& o) -> int32_t { return o.GetRecord().voiceLanguage; }},
        {"button layout", 30, 2, [](OptionManager& o) -> int32_t { return o.GetButtonLayout(); }},
        {"resolution", 32, 8, [](OptionManager& o) -> int32_t { return o.GetResolution(); }},
        {"display mode", 33, 3, [](OptionManager& o) -> int32_t { return o.GetDisplayMode(); }},
        {"graphics preset", 34, 4, [](OptionManager& o) -> int32_t { return o.GetGraphicsPreset(); }},
        {"texture quality", 35, 3, [](OptionManager& o) -> int32_t { return o.GetTextureQuality(); }},
        {"hdr effect", 36, 2, [](OptionManager& o) -> int32_t { return o.GetHdrEffect(); }},
        {"post effect", 37, 2, [](OptionManager& o) -> int32_t { return o.GetPostEffectSwitch(); }},
        {"key of row 0", 38, 103, [](OptionManager& o) { return o.GetKeyAssignment(0); }},
        {"key of row 23", 61, 255, [](OptionManager& o) { return o.GetKeyAssignment(23); }},
    };
    for (const Case& c : cases) {
        OptionManager loaded;
        loaded.SetCameraOptionSink(&sink);
        const int32_t kept = c.read(loaded);
        std::vector<uint8_t> area = LegalArea();
        area[c.offset] = static_cast<uint8_t>(c.saved);
        if (c.offset == 26 || c.offset == 28)
            area[c.offset + 1] = static_cast<uint8_t>(c.saved >> 8);
        loaded.CopyFromSaveData(area.data());
        EXPECT_EQ(c.read(loaded), kept) << c.field;
        EXPECT_EQ(loaded.GetCameraSpeedY(), 25) << c.field << ": the rest still loads";
        EXPECT_EQ(loaded.GetKeyAssignment(12), 50) << c.field;
    }
    // "Not chosen" is a stored language word too: it is derived on first read.
    std::vector<uint8_t> area = LegalArea();
    area[26] = area[27] = 0xFF;
    options.CopyFromSaveData(area.data());
    EXPECT_EQ(options.GetRecord().textLanguage, Menu::kLanguageNotChosen);
}

// The option fuzz target's seeds: the record's first 64 bytes as a save of
// the defaults writes them, a record with every field set, and that record
// with fields past their tables.
TEST_F(OptionSaveTest, TheFuzzSeedsAreRecordsAsASaveWritesThem)
{
    const auto record = [](const std::vector<uint8_t>& area) {
        return std::vector<uint8_t>(area.begin(), area.begin() + sizeof(Menu::OptionRecord));
    };
    std::vector<uint8_t> defaults(Menu::kOptionSaveAreaSize, 0);
    OptionManager().CopyToSaveData(defaults.data());
    std::vector<uint8_t> legal(Menu::kOptionSaveAreaSize, 0);
    options.CopyFromSaveData(LegalArea().data());
    options.CopyToSaveData(legal.data());
    std::vector<uint8_t> past = legal;
    past[26] = 9;    // text language
    past[32] = 8;    // resolution
    past[45] = 200;  // key of row 7
    testsupport::CheckOrWriteSeedCorpus("option_record", {{"defaults", record(defaults)},
                                                          {"every_field_set", record(legal)},
                                                          {"past_the_tables", record(past)}});
}

TEST_F(OptionSaveTest, TheHdrSwitchFollowsByte36)
{
    std::vector<uint8_t> area = LegalArea();
    options.CopyFromSaveData(area.data());
    EXPECT_TRUE(Graphics::PostEffect::GetFxaaOption());
    area[36] = 0;
    options.CopyFromSaveData(area.data());
    EXPECT_FALSE(Graphics::PostEffect::GetFxaaOption());
}

TEST_F(OptionSaveTest, ALegalLoadHandsTheCamerasFourInvertAndFiveSpeedRounds)
{
    std::vector<uint8_t> area = LegalArea();
    options.CopyFromSaveData(area.data());
    EXPECT_EQ(sink.Count("A") + sink.Count("B") + sink.Count("F"), 16u);
    EXPECT_EQ(sink.Count("speed"), 25u);
    ASSERT_GE(sink.calls.size(), 21u);
    // The first speed round follows byte 11 = 25 alone.
    const CameraCall& first = sink.calls[16];
    EXPECT_EQ(first.name, "speedCY");
    EXPECT_EQ(first.value, 0.25f);
    EXPECT_NEAR(sink.calls.back().value, 4.0f / 3.0f, 1e-6);
    EXPECT_EQ(sink.calls.back().name, "factor");
    area[31] = 0;
    options.CopyFromSaveData(area.data());
    EXPECT_NEAR(sink.calls.back().value, 2.0f / 3.0f, 1e-6);
}

// The load applies the file's options to the game: they go back to their
// start values for the next test.
class OptionSaveThroughSaveData : public ::testing::Test {
protected:
    void TearDown() override { menutest::ResetAppliedOptions(); }
};

// Through the save-data manager: a kind-0 save writes the record over the
// loaded head and leaves every other head byte as the file had it.
TEST_F(OptionSaveThroughSaveData, AKindZeroSaveChangesOnlyTheStoredBytesOfTheHead)
{
    testsupport::GameSystemServicesScope services;
    // The load hands the file's canary block to every game owner.
    const testsupport::NewGameDataOnExit newGame;
    testsupport::SaveFolderScope folder;
    System::SaveDataManager manager;
    manager.SetRunWorkersInline(true);
    testsupport::SaveHeadBuilder head;
    head.SetVersion(53);
    head.SetSaveTime(1234);
    // A new-game block over a zeroed one (the banks' and stage states'
    // regions keep what they hold): the owners take it as it is.
    testsupport::SaveImageBuilder image;
    std::memset(image.GameData(), 0, image.Size());
    System::ResetGameData(image.GameData());
    std::vector<uint8_t> file = image.TransferBuffer(53, 1234, 0);
    std::memcpy(file.data(), head.Bytes(), testsupport::SaveHeadBuilder::kHeadSize);
    folder.WriteItem("GAMEDATA", file);
    ASSERT_TRUE(manager.StartInitialLoad());
    for (int i = 0; i < 100 && manager.IsBusy(); ++i)
        manager.UpdateRequest();
    ASSERT_EQ(manager.GetRequestState(), System::SaveDataManager::kStateFinished);
    EXPECT_TRUE(head.ChangedOffsets(manager.GetImage()).empty());

    OptionManager::GetInstance()->SetDefaults();
    ASSERT_TRUE(manager.PrepareAndRequestSave(0));
    EXPECT_EQ(head.ChangedOffsets(manager.GetImage()),
              testsupport::SaveHeadBuilder::Ranges({{16, 33}, {36, 78}}));
    for (int i = 0; i < 100 && manager.IsBusy(); ++i)
        manager.UpdateRequest();
}

}  // namespace
