// The current page's texture lists handed to a built layout through the
// layout system: each position under its registered name, in position
// order, and every reference handed over dropped again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/art_book/digital_art_book_aliases.h"
#include "layout/text/font_system.h"
#include "layout/layout_system.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/layout/layout_loader_fixture.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "support/layout/art_book_texture_lists.h"
#include "support/scl/n1g_writer.h"
#include "support/scl/qscl_writer.h"
#include "support/scl/qslt_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace {

using Layout::DigitalArtBookRecord;
using Layout::LayoutSystem;

class DigitalArtBookRegisterTest : public layouttest::LayoutLoaderFixture {
protected:
    void TearDown() override
    {
        delete manager;
        LayoutSystem::DestroyInstance();
        fonts.ReleaseAll();
        LayoutLoaderFixture::TearDown();
    }

    // A layout system through its start-up stages, published as the one
    // the art book binds through.
    LayoutSystem* StartLayoutSystem()
    {
        testsupport::ShaderFileSpec shader = accessorytest::MinimalSpec();
        shader.passCount = 2;
        shader.passes.assign(2, {0, 0});
        temp.Write("layout/btn_texture/btn_tex.qslt", Pattern(64));
        temp.Write("font/JP/Font_default.g1n",
                   testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(u"abc", 8, 16, 10)).Build());
        temp.Write("shader/LAYOUT/LAYOUT.gspk",
                   testsupport::WriteShaderPackage(
                       {{testsupport::WriteShaderFile(shader, testsupport::ShaderFileLayout::G2S0003)}}));
        LayoutSystem::Create(device);
        LayoutSystem* system = LayoutSystem::GetInstance();
        system->SetFontSystem(&fonts);
        for (int32_t i = 0; i < 200; ++i) {
            const int32_t code = system->Initialize().code;
            if (code != LayoutSystem::kProgress)
                return code == LayoutSystem::kComplete ? system : nullptr;
            first->Step(second);
            Drain();
            queue->ProcessGraphics(nullptr);
        }
        return nullptr;
    }

    void WriteList(const std::string& image) { testsupport::WriteArtBookTextureList(temp, image, "inner_" + image); }

    Font::FontSystem fonts;
    Layout::DigitalArtBookManager* manager = nullptr;
};

TEST_F(DigitalArtBookRegisterTest, TheCurrentPageBindsEachPositionUnderItsRegisteredName)
{
    LayoutSystem* system = StartLayoutSystem();
    ASSERT_NE(system, nullptr);
    manager = new Layout::DigitalArtBookManager();
    // Positions 0 "pa", 1 "pz" (a file of no bytes, which binds nothing), 2 "pb".
    const DigitalArtBookRecord records[] = {
        {0, 1, 0, 0, -300, 0, 500.0f, 500.0f, "pa", "pz", 1, 1, 20000, 0, "", -1, -1, 0, 0},
        {0, 1, 1, 0, 300, 0, 500.0f, 500.0f, "pb", "", 0, 1, 20001, 0, "", -1, -1, 0, 0},
    };
    manager->BuildCatalogue(records, 2);
    WriteList("pa");
    WriteList("pb");
    temp.Write("layout/ex_texture/dab/pz.qslt", std::vector<uint8_t>{});
    manager->LoadPageTextures(0, 1, Layout::kArtBookCurrentSlot, false);
    LoadAndSetUp();
    // One render-side set-up per pass, behind the layout system's own.
    for (int32_t pass = 0; pass < 16 && !manager->IsCurrentPageReady(); ++pass)
        queue->ProcessGraphics(nullptr);
    ASSERT_TRUE(manager->IsCurrentPageReady());

    const std::vector<uint8_t> package = testsupport::QsclSamplePackage(1, 0, 1, 4);
    qmgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(package.data(), 0, package.size()));
    qmgl::scl::CLayout* screen = system->GetRuntime()->CreateLayout(&stream);
    ASSERT_NE(screen, nullptr);
    screen->GrowResources(3);
    int32_t counts[3] = {};
    for (int32_t position = 0; position < 3; ++position)
        counts[position] = manager->GetPageTexture(1, position)->GetReferenceCount();

    Layout::BindPageTextures(*manager, screen);
    for (int32_t position = 0; position < 3; ++position)
        EXPECT_EQ(manager->GetPageTexture(1, position)->GetReferenceCount(), counts[position]) << position;
    auto bound = [&](const char* name) {
        const auto* value = screen->FindResource(name);
        return value != nullptr && screen->GetResourceTexture(value, false) != nullptr;
    };
    EXPECT_TRUE(bound(manager->GetRegisteredTextureName("pa")));
    EXPECT_STREQ(manager->GetRegisteredTextureName("pa"), "register_texture_name_00");
    EXPECT_FALSE(bound("register_texture_name_01")) << "the empty list";
    EXPECT_TRUE(bound("register_texture_name_02"));
    EXPECT_FALSE(bound("inner_pa")) << "bound under the registered name, not its own";
    screen->ReleaseReference();
}

}  // namespace
