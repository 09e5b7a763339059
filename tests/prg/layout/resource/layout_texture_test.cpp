// Texture layouts: the entry name of each texture kind, and texture kinds
// loaded through the layout manager (one package per kind holding its one
// texture) found and bound into a pane of a screen layout.
#include "layout/resource/layout_texture.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/text/font_system.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/object/layout_object.h"
#include "layout/layout_system.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/layout_system_files.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/pane_tree_builder.h"
#include "support/scl/qscl_writer.h"
#include "support/scl/qslt_writer.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_package_writer.h"

namespace {

using Layout::LayoutTexture;

TEST(LayoutTextureTest, OnlyTextureKindsNameAnEntry)
{
    char name[64] = "x";
    EXPECT_FALSE(LayoutTexture::GetEntryName(163, name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(LayoutTexture::GetEntryName(1052, name, sizeof(name)));
    struct Case {
        int32_t kind;
        const char* name;
    };
    const Case cases[] = {
        {164, "fnt_name_01"},        {177, "chara_img_main_04"}, {320, "img_mission_03_5"},
        {557, "F100"},               {783, "JYUKA_F3_059"},      {949, "OIRAN_F1_001"},
        {1003, "RYOKA_F2_012"},      {1051, "TNNEL_F1_010"},
    };
    for (const Case& test : cases) {
        ASSERT_TRUE(LayoutTexture::GetEntryName(test.kind, name, sizeof(name))) << test.kind;
        EXPECT_STREQ(name, test.name) << test.kind;
    }
}

// A texture kind's package: one sample pane and the one texture, named
// after the kind, in its embedded list.
std::vector<uint8_t> TexturePackage(const char* entry)
{
    testsupport::QsltSpec spec;
    testsupport::QsltEntry texture;
    texture.name = entry;
    spec.entries.push_back(texture);
    return testsupport::QsclSamplePackage(1, 0, 1, 4, testsupport::WriteQslt(spec));
}

class LayoutTextureBindTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        temp.Write("layout/btn_texture/btn_tex.qslt", Pattern(64));
        temp.Write("font/JP/Font_default.g1n", layouttest::LayoutFontFile());
        temp.Write("shader/LAYOUT/LAYOUT.gspk", testsupport::WriteShaderPackage({{layouttest::LayoutShaderFile()}}));
        temp.Write("layout/jp/fnt_name_01.qscl", TexturePackage("fnt_name_01"));
        temp.Write("layout/jp/TNNEL_F1_010.qscl", TexturePackage("TNNEL_F1_010"));
        Layout::LayoutSystem::Create(device);
        Layout::LayoutSystem* system = Layout::LayoutSystem::GetInstance();
        ASSERT_NE(system, nullptr);
        system->SetFontSystem(&fonts);
        int32_t code = Layout::LayoutSystem::kProgress;
        for (int32_t step = 0; step < 200 && code == Layout::LayoutSystem::kProgress; ++step) {
            code = system->Initialize().code;
            first->Step(second);
            Drain();
            queue->ProcessGraphics(nullptr);
        }
        ASSERT_EQ(code, Layout::LayoutSystem::kComplete);

        manager = Layout::LayoutManager::Create();
        for (int32_t kind : {164, 1051})
            manager->RequestLoad(kind, false);
        manager->Update();
        LoadAndSetUp();
        ASSERT_TRUE(manager->IsLayoutLoaded(164));
        ASSERT_TRUE(manager->IsLayoutLoaded(1051));

        testsupport::PaneSpec root = testsupport::MakePane("root", 0, 640, 480);
        root.children = {testsupport::MakePane("icon", 1)};
        qmgl::scl::CLayout* built = builder.Build(root);
        ASSERT_NE(built, nullptr);
        screen.SetLayout(built);
        icon = built->FindPane("icon");
        ASSERT_NE(icon, nullptr);
        icon->SetTextureMapCount(1);
        ASSERT_NE(icon->GetTextureSlot(0, 0), nullptr);
        object.Setup(&screen, nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (icon != nullptr)
            icon->GetTextureSlot(0, 0)->SetTextureHandle(nullptr, 0, 0);
        screen.Release();
        Layout::LayoutManager::Destroy();
        // The texture packages' layouts go through the render side's passes
        // (and their finalizers); their textures must go before the device.
        for (int32_t pass = 0; pass < 32 && (queue->CountGraphicsDestroys() != 0 || queue->CountDataDestroys() != 0 ||
                                            queue->CountGraphicsSetups() != 0);
             ++pass) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        Layout::LayoutSystem::DestroyInstance();
        fonts.ReleaseAll();
        LayoutLoaderFixture::TearDown();
    }
    const qmgl::scl::S_RESOURCE_VALUE* Handle() const { return icon->GetTextureSlot(0, 0)->GetTextureHandle(); }

    Font::FontSystem fonts;
    Layout::LayoutManager* manager = nullptr;
    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};
    Layout::LayoutInstance screen;
    Layout::LayoutObject object;
    qmgl::scl::CPane* icon = nullptr;
};

TEST_F(LayoutTextureBindTest, TextureKindsAreFoundByTheirEntryName)
{
    for (const int32_t kind : {164, 1051}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(LayoutTexture::FindTextureResource(kind), nullptr);
        char expected[64];
        ASSERT_TRUE(LayoutTexture::GetEntryName(kind, expected, sizeof(expected)));
        const char* name = LayoutTexture::GetTextureEntryName(kind);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, expected);
        const LayoutTexture* texture = manager->GetLayout<LayoutTexture>(kind);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(LayoutTexture::FindTextureEntry(texture->GetLayoutInstance(), kind), nullptr);
        EXPECT_EQ(LayoutTexture::FindTextureEntry(texture->GetLayoutInstance(), kind == 164 ? 1051 : 164), nullptr)
            << "another kind's name is not in this package";
    }
    for (const int32_t kind : {163, 1052, 165, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(LayoutTexture::FindTextureResource(kind), nullptr);
        EXPECT_EQ(LayoutTexture::GetTextureEntryName(kind), nullptr);
    }
    EXPECT_EQ(LayoutTexture::FindTextureEntry(nullptr, 164), nullptr);
}

TEST_F(LayoutTextureBindTest, BindingPutsTheKindsTextureIntoThePaneOnce)
{
    qmgl::scl::CLayout* layout = screen.GetLayout();
    const uint32_t entries = layout->GetDictionaryCount();
    for (const int32_t kind : {164, 1051}) {
        SCOPED_TRACE(kind);
        char name[64];
        ASSERT_TRUE(LayoutTexture::GetEntryName(kind, name, sizeof(name)));
        object.BindChildLayout("icon", kind, 0);
        const qmgl::scl::S_RESOURCE_VALUE* bound = layout->FindResource(name);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(layout->GetResourceTexture(bound, false), LayoutTexture::FindTextureResource(kind));
        EXPECT_EQ(Handle(), bound);
    }
    EXPECT_EQ(layout->GetDictionaryCount(), entries + 2);
    object.BindChildLayout("icon", 164, 0);
    EXPECT_EQ(layout->GetDictionaryCount(), entries + 2) << "a second bind adds no entry";
    EXPECT_EQ(Handle(), layout->FindResource("fnt_name_01"));

    // A kind that is not loaded, and kinds outside the texture kinds, bind
    // nothing and leave the pane as it was.
    for (const int32_t kind : {165, 163, 1052}) {
        object.BindChildLayout("icon", kind, 0);
        EXPECT_EQ(layout->GetDictionaryCount(), entries + 2) << kind;
        EXPECT_EQ(Handle(), layout->FindResource("fnt_name_01")) << kind;
    }
}

}  // namespace
