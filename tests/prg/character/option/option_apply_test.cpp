// The option record's appliers: display parameters into the frame record,
// the texture level bias by texture size, and the resets.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "app/platform/platform.h"
#include "graphics/frame/render_frame.h"
#include "host/store/store_script.h"
#include "character/option/option_frame.h"
#include "character/option/option_manager.h"
#include "qmgl/device/texture/texture.h"

namespace {

using Menu::OptionManager;

TEST(OptionApply, DisplayParametersCarryTheBrightnessIntoTheFrame)
{
    OptionManager options;
    options.SetBrightness(1.3f);
    Graphics::RenderFrame frame;
    options.WriteDisplayParameters(&frame);
    const float first[4] = {1.0f, 0.0f, 1.0f / 1.3f + 0.001f, 0.0f};
    const float second[4] = {1.0f, 0.0f, 1.3f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.displayParams[0][i], first[i]) << i;
        EXPECT_EQ(frame.displayParams[1][i], second[i]) << i;
    }
    options.SetBrightness(0.7f);
    options.WriteDisplayParameters(nullptr);
    EXPECT_EQ(options.GetDisplayParameters(0)[2], first[2]) << "a null frame changes nothing";
}

TEST(OptionApply, TheBrightnessIsClampedToTheLoadsRange)
{
    OptionManager options;
    struct Case {
        float set;
        float stored;
    };
    const Case cases[] = {{0.0f, Menu::kOptionMinBrightness},
                          {-3.0f, Menu::kOptionMinBrightness},
                          {1.1f, 1.1f},
                          {100.0f, Menu::kOptionMaxBrightness},
                          {std::nanf(""), Menu::kOptionMaxBrightness}};
    for (const Case& c : cases) {
        options.SetBrightness(c.set);
        EXPECT_EQ(options.GetBrightness(), c.stored) << c.set;
        Graphics::RenderFrame frame;
        options.WriteDisplayParameters(&frame);
        EXPECT_TRUE(std::isfinite(frame.displayParams[0][2])) << c.set;
    }
}

TEST(OptionApply, TheFrameStepUsesTheRecordsSingleton)
{
    OptionManager::GetInstance()->SetBrightness(1.0f);
    Graphics::RenderFrame frame;
    Menu::ApplyOptionsToFrame(&frame);
    EXPECT_EQ(frame.displayParams[0][2], 1.001f);
}

TEST(OptionApply, TheLevelBiasIsReducedByEachTexturesOwnSize)
{
    alignas(16) unsigned char storage[256];
    ASSERT_LE(qmgl::CTextureSet::AllocationSize(4), sizeof storage);
    auto* list = ::new (storage) qmgl::CTextureSet(nullptr, nullptr, 4);
    qmgl::S_TEXTURE textures[3] = {};
    const uint16_t sizes[3][2] = {{256, 256}, {512, 1024}, {1024, 2048}};
    for (int i = 0; i < 3; ++i) {
        textures[i].width = sizes[i][0];
        textures[i].height = sizes[i][1];
        list->SetTexture(static_cast<uint32_t>(i), &textures[i]);
    }
    // Slot 3 stays empty and is passed over.
    OptionManager options;
    options.ApplyTextureLevelBias(list, 2.0f, true);
    EXPECT_EQ(textures[0].mipBias, 1.0f);
    EXPECT_EQ(textures[1].mipBias, 1.5f);
    EXPECT_EQ(textures[2].mipBias, 2.0f) << "the large one starts again from the whole bias";
    options.ApplyTextureLevelBias(list, 2.0f, false);
    for (const qmgl::S_TEXTURE& texture : textures)
        EXPECT_EQ(texture.mipBias, 2.0f);
    options.ApplyTextureLevelBias(nullptr, 1.0f, true);
}

TEST(OptionApply, TextureQualitiesGiveTheirBias)
{
    OptionManager options;
    const float expected[] = {2.0f, 1.0f, 0.0f, 0.0f};
    for (uint8_t quality = 0; quality < 4; ++quality) {
        options.SetTextureQuality(quality);
        EXPECT_EQ(options.GetTextureLevelBias(), expected[quality]) << int(quality);
    }
}

// The store platform started with a language, put back afterwards.
class PlatformLanguageScope {
public:
    explicit PlatformLanguageScope(const char* language)
    {
        host::store::ResetScript();
        System::ResetPlatform();
        host::store::Script script;
        script.language = language;
        host::store::SetScript(script);
        started = System::InitializePlatform();
    }
    ~PlatformLanguageScope()
    {
        System::ResetPlatform();
        host::store::ResetScript();
    }
    bool started = false;
};

TEST(OptionApply, AFreshRecordTakesItsLanguagesFromThePlatformOnce)
{
    PlatformLanguageScope platform("french");
    ASSERT_TRUE(platform.started);
    OptionManager options;
    EXPECT_EQ(options.GetTextLanguage(), 2);
    EXPECT_EQ(options.GetVoiceLanguage(), 1);
    EXPECT_EQ(options.GetRecord().textLanguage, 2) << "stored";
    EXPECT_EQ(options.GetRecord().voiceLanguage, 1);
}

TEST(OptionApply, ResetToDefaultsKeepsLanguagesUnlessOpenedFromTheTitle)
{
    PlatformLanguageScope platform("german");
    ASSERT_TRUE(platform.started);
    OptionManager options;
    options.SetTextLanguage(5);
    options.SetVoiceLanguage(0);
    options.SetBrightnessConfirmed(1);
    options.SetResolution(6);
    options.SetKeyAssignment(0, 50);
    options.SetVolume(3);
    options.SetCameraSpeedY(0);
    options.SetSubtitles(0);
    options.ResetToDefaults();
    EXPECT_EQ(options.GetTextLanguage(), 5) << "opened from the pause";
    EXPECT_EQ(options.GetVoiceLanguage(), 0);
    EXPECT_EQ(options.IsBrightnessConfirmed(), 1);
    EXPECT_EQ(options.GetResolution(), 6);
    EXPECT_EQ(options.GetKeyAssignment(0), 50);
    EXPECT_EQ(options.GetVolume(), 40);
    EXPECT_EQ(options.GetCameraSpeedY(), 20);
    EXPECT_EQ(options.GetSubtitles(), 1);
    options.SetOpenedFromTitle(true);
    options.ResetToDefaults();
    EXPECT_EQ(options.GetTextLanguage(), 3);
    EXPECT_EQ(options.GetVoiceLanguage(), 1);
}

}  // namespace
