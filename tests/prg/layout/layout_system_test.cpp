// The layout system's staged start-up over real loaders and the GPU
// stand-in: the code sequence 1 ... 1, 0 ending in stage 5, each failure
// code with the stage it stays in, the draw passes (with the nodes they
// count by kind) and the layout lock.
#include "layout/layout_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "layout/text/font_system.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_draw_tally.h"
#include "layout/resource/layout_shader_package.h"
#include "character/option/option_manager.h"
#include "prg/layout/layout_system_fixture.h"
#include "prg/layout/layout_system_files.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/resource/resource_value.h"
#include "layout/layout_kinds.h"
#include "support/layout/layout_package_writer.h"
#include "support/log_capture.h"
#include "support/recording_allocator.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "layout/resource/texture_data_resource.h"
#include "support/scl/n1g_writer.h"
#include "support/scl/qscl_writer.h"
#include "support/scl/qslt_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace {

using Layout::LayoutSystem;

using layouttest::LayoutFontFile;
using layouttest::LayoutShaderFile;

// A screen kind with a package of its own (the pause menu).
constexpr int32_t kPauseScreenKind = 28;

class LayoutSystemTest : public layouttest::LayoutSystemFixture {};

TEST_F(LayoutSystemTest, StartUpRunsThroughTheStagesToFive)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    std::vector<int32_t> stages;
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t code = layout.Initialize().code;
        codes.push_back(code);
        stages.push_back(layout.GetStage());
        if (code != LayoutSystem::kProgress)
            break;
        Pump();
    }
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), LayoutSystem::kComplete);
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], LayoutSystem::kProgress) << i;
    EXPECT_EQ(layout.GetStage(), 5);
    // Stage 1 waits while the font files load, stage 2 while the package does.
    EXPECT_GT(std::count(stages.begin(), stages.end(), 1), 1);
    EXPECT_GT(std::count(stages.begin(), stages.end(), 2), 1);
    EXPECT_NE(layout.GetRuntime(), nullptr);
    EXPECT_NE(layout.GetDrawSystem(), nullptr);
    EXPECT_NE(layout.GetRenderer(), nullptr);
    EXPECT_NE(layout.GetFont(), nullptr);
    EXPECT_NE(layout.GetTextDrawer(), nullptr);
    EXPECT_NE(layout.GetGlyphBuffer(), nullptr);
    for (int32_t i = 0; i < Layout::kGlyphTextureCount; ++i)
        EXPECT_NE(layout.GetGlyphTexture(i), nullptr) << i;
    // Past stage 5 nothing happens.
    EXPECT_EQ(layout.Initialize().code, LayoutSystem::kProgress);
    EXPECT_EQ(layout.GetStage(), 5);
}

// Stage 3 gives the runtime's text service the layout system's tag
// handler and the twenty closing punctuation characters, once each, as the
// characters no line starts with, with that rule on.
TEST_F(LayoutSystemTest, TheRuntimesTextServiceGetsTheTagHandlerAndTheLineBreakCharacters)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    qmgl::scl::CFontSystem* text = layout.GetRuntime()->GetFontSystem();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetControlHandler(), &LayoutSystem::OnTextTag);
    EXPECT_EQ(text->GetControlHandlerUser(), &layout);
    EXPECT_TRUE(text->IsDefaultSwitchOn(qmgl::scl::kSwitchLineStart));
    qmgl::scl::IVector<char16_t>* list = text->GetRuleList(qmgl::scl::kSwitchLineStart);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), static_cast<uint32_t>(Layout::kLineBreakCharacterCount));
    for (int32_t i = 0; i < Layout::kLineBreakCharacterCount; ++i)
        EXPECT_EQ(*list->At(static_cast<uint32_t>(i)), Layout::kLineBreakCharacters[i]) << i;
    EXPECT_EQ(Layout::kLineBreakCharacters[0], u'!');
    EXPECT_EQ(Layout::kLineBreakCharacters[19], u'\uFF5D');
}

TEST_F(LayoutSystemTest, NoDeviceFailsAndStaysInStageZero)
{
    LayoutSystem& layout = Make(nullptr);
    EXPECT_EQ(layout.Initialize().code, LayoutSystem::kNoDevice);
    EXPECT_EQ(layout.Initialize().code, LayoutSystem::kNoDevice);
    EXPECT_EQ(layout.GetStage(), 0);
    EXPECT_EQ(first->GetPendingCount(), 0);
}

TEST_F(LayoutSystemTest, FailuresStayInTheirStage)
{
    std::vector<uint8_t> notShader = LayoutShaderFile();
    notShader[0] ^= 0xFF;
    const std::vector<uint8_t> goodPackage = testsupport::WriteShaderPackage({{LayoutShaderFile()}});
    std::vector<uint8_t> badFont = LayoutFontFile();
    badFont[0] = 'X';
    struct Case {
        const char* what;
        std::vector<uint8_t> font;  // empty: no file
        std::vector<uint8_t> package;
        uint32_t faults;
        int32_t code;
        int32_t stage;
    };
    const Case cases[] = {
        {"missing font file", {}, goodPackage, Layout::kFaultNone, LayoutSystem::kFontEntryUnreadable, 1},
        {"bad _N1G", badFont, goodPackage, Layout::kFaultNone, LayoutSystem::kFontUnreadable, 1},
        {"text drawer", LayoutFontFile(), goodPackage, Layout::kFaultTextDrawer, LayoutSystem::kTextDrawerFailed, 1},
        {"slot 0 not G2S_", LayoutFontFile(), testsupport::WriteShaderPackage({{notShader, LayoutShaderFile()}}),
         Layout::kFaultNone, LayoutSystem::kNoShader, 3},
        {"runtime", LayoutFontFile(), goodPackage, Layout::kFaultRuntime, LayoutSystem::kRuntimeFailed, 3},
        {"drawing system", LayoutFontFile(), goodPackage, Layout::kFaultDrawSystem, LayoutSystem::kDrawSystemFailed, 3},
        {"renderer", LayoutFontFile(), goodPackage, Layout::kFaultRenderer, LayoutSystem::kRendererFailed, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("font/JP/Font_default.g1n", std::vector<uint8_t>{});
        WriteFiles(c.font, c.package);
        if (c.font.empty())
            std::remove(temp.At("font/JP/Font_default.g1n").c_str());
        fonts.ReleaseAll();
        LayoutSystem& layout = Make(device, c.faults);
        const std::vector<int32_t> codes = Run();
        EXPECT_EQ(codes.back(), c.code);
        EXPECT_EQ(layout.GetStage(), c.stage);
        // Called again, the stage reports the same failure.
        EXPECT_EQ(layout.Initialize().code, c.code);
        EXPECT_EQ(layout.GetStage(), c.stage);
        system.reset();
        while (first->HasWork())
            Pump();
    }
}

TEST_F(LayoutSystemTest, MissingButtonListStillCompletesAndIsReported)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    EXPECT_EQ(Run().back(), LayoutSystem::kComplete);
    EXPECT_TRUE(layout.HasButtonListFailed());
    for (int32_t i = 0; i < Layout::kButtonImageCount; ++i)
        EXPECT_EQ(layout.GetButtonImage(i), nullptr) << i;
}

TEST_F(LayoutSystemTest, ButtonTableIsNullAtSpriteSheetEntries)
{
    testsupport::QsltSpec list;
    testsupport::QsltEntry texture;
    texture.name = "btn_0";
    testsupport::QsltEntry sheet = texture;
    sheet.name = "btn_1";
    sheet.kind = 1;
    testsupport::QsltEntry last = texture;
    last.name = "btn_2";
    list.entries = {texture, sheet, last};
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}), testsupport::WriteQslt(list));
    LayoutSystem& layout = Make(device);
    EXPECT_EQ(Run().back(), LayoutSystem::kComplete);
    EXPECT_FALSE(layout.HasButtonListFailed());
    EXPECT_NE(layout.GetButtonImage(0), nullptr);
    EXPECT_EQ(layout.GetButtonImage(1), nullptr);
    EXPECT_NE(layout.GetButtonImage(2), nullptr);
    EXPECT_EQ(layout.GetButtonImage(3), nullptr);
    EXPECT_EQ(layout.GetButtonImage(Layout::kButtonImageCount), nullptr);
}

TEST_F(LayoutSystemTest, DrawPassesTakeTheirItemsAndClearTheFlags)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::RecordingAllocator heap;
    Graphics::RenderFrame frame;
    std::vector<qmgl::scl::CLayout*> layouts;
    Layout::LayoutDrawItem items[3];
    for (Layout::LayoutDrawItem& item : items) {
        layouts.push_back(qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 64, false));
        item.layout = layouts.back();
        frame.layoutQueue.push_back(&item);
    }
    items[0].mapOnly = true;
    items[1].mapAlso = true;
    EXPECT_TRUE(layout.DrawLayouts(&frame));
    EXPECT_EQ(layout.GetLastPassCount(), 2);  // items 1 and 2
    EXPECT_FALSE(layout.IsBusy());
    EXPECT_TRUE(layout.DrawMapLayouts(&frame));
    EXPECT_EQ(layout.GetLastPassCount(), 2);  // items 0 and 1
    // Only map-only items: the main pass adds nothing.
    frame.layoutQueue.assign({&items[0]});
    EXPECT_TRUE(layout.DrawLayouts(&frame));
    EXPECT_EQ(layout.GetLastPassCount(), 0);
    for (qmgl::scl::CLayout* screen : layouts)
        screen->ReleaseReference();
}

// A screen's panes reach the renderer as draw nodes of their kinds, counted
// for the run's figures as each pass closes its list: a blur pane behind a
// picture and a text box (nothing written into it: it draws nothing).
TEST_F(LayoutSystemTest, ADrawPassCountsItsNodesByKind)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    using testsupport::MakePane;
    const testsupport::LayoutPackageSpec spec{
        testsupport::MakeGroup("root", {MakePane("Blur", 6, 1920, 1080), MakePane("picture", 1),
                                        MakePane("text", 2, 300, 40)},
                               0, 1920, 1080),
        {}, {}};
    const std::vector<uint8_t> package = testsupport::LayoutPackageBytes(spec);
    Layout::LayoutInstance instance;
    ASSERT_TRUE(layout.CreateLayout(&instance, package.data(), package.size(), false, 9));
    qmgl::scl::CLayout* screen = instance.GetLayout();
    ASSERT_NE(screen, nullptr);
    qmgl::scl::CPane* root = screen->FindPaneByIndex(0);
    root->UpdateMatrixTree(nullptr, false);
    root->UpdateTree(nullptr, 0.0f);
    using Kind = Layout::DrawNodeKind;
    const uint64_t blurs = Layout::GetDrawnNodes(Kind::kBlur);
    const uint64_t quads = Layout::GetDrawnNodes(Kind::kQuad);
    const uint64_t filters = Layout::GetDrawnNodes(Kind::kScreenFilter);
    Graphics::RenderFrame frame;
    Layout::LayoutDrawItem item;
    item.layout = screen;
    frame.layoutQueue.push_back(&item);
    EXPECT_TRUE(layout.DrawLayouts(&frame));
    EXPECT_EQ(Layout::GetDrawnNodes(Kind::kBlur), blurs + 1);
    EXPECT_EQ(Layout::GetDrawnNodes(Kind::kQuad), quads + 1) << "the picture";
    EXPECT_EQ(Layout::GetDrawnNodes(Kind::kScreenFilter), filters);
    EXPECT_STREQ(Layout::DrawNodeKindName(Kind::kBlur), "blur");
    EXPECT_STREQ(Layout::DrawNodeKindName(Kind::kCount), "");
    // The layout goes after the render passes, while its system is there.
    instance.Release();
    for (int pass = 0; pass < 4; ++pass)
        queue->ProcessGraphics(nullptr);
}

// Counts its runs and its destruction.
class CountingJob final : public qmgl::scl::CLayoutJob {
public:
    CountingJob(int* runs, int* destroyed) : m_runs(runs), m_destroyed(destroyed) {}
    int32_t GetJobKind() const override { return 0; }
    int32_t Run(qmgl::scl::ILayoutRenderer* /*renderer*/) override
    {
        ++*m_runs;
        return qmgl::scl::kJobDone;
    }
    void Destroy() override
    {
        ++*m_destroyed;
        delete this;
    }

private:
    int* m_runs;
    int* m_destroyed;
};

TEST_F(LayoutSystemTest, EveryPassRunsThePendingTextJobsEvenWithNothingToDraw)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    qmgl::scl::CLayoutJobQueue* jobs = layout.GetDrawSystem()->GetJobQueue();
    ASSERT_NE(jobs, nullptr);
    Graphics::RenderFrame frame;  // an empty layout list
    for (const bool mapPass : {false, true}) {
        SCOPED_TRACE(mapPass);
        int runs = 0;
        int destroyed = 0;
        ASSERT_TRUE(jobs->Post(new CountingJob(&runs, &destroyed)));
        jobs->TransferAndSort();
        EXPECT_TRUE(mapPass ? layout.DrawMapLayouts(&frame) : layout.DrawLayouts(&frame));
        EXPECT_EQ(layout.GetLastPassCount(), 0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(jobs->GetReadyCount(), 0u);
        // The finished job goes back to the queue's releases.
        jobs->DrainReleases();
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(layout.IsBusy());
    }
}

TEST_F(LayoutSystemTest, RenderThreadDrawsWhileTheUpdateThreadQueuesUnderTheLock)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::RecordingAllocator heap;
    Graphics::RenderFrame frame;
    qmgl::scl::CLayout* screen = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 64, false);
    Layout::LayoutDrawItem item;
    item.layout = screen;
    constexpr int kPasses = 200;
    std::thread render([&] {
        for (int i = 0; i < kPasses; ++i) {
            const Layout::LayoutSystemLock hold;
            layout.DrawLayouts(&frame);
        }
    });
    int busySeen = 0;
    for (int i = 0; i < kPasses; ++i) {
        busySeen += layout.IsBusy() ? 1 : 0;  // the manager's postponement test
        const Layout::LayoutSystemLock hold;
        if (frame.layoutQueue.empty())
            frame.layoutQueue.push_back(&item);
        else
            frame.layoutQueue.clear();
    }
    render.join();
    EXPECT_FALSE(layout.IsBusy());
    EXPECT_LE(busySeen, kPasses);
    screen->ReleaseReference();
}

TEST_F(LayoutSystemTest, CreateLayoutBindsNamesFromTheCommonListOrLeavesTheInstanceEmpty)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    // The sample package names one texture, "texture" (file "texture.dds"), that it does not carry.
    const std::vector<uint8_t> package = testsupport::QsclSamplePackage(1, 0, 1, 4);
    Layout::LayoutInstance instance;
    EXPECT_FALSE(layout.CreateLayout(&instance, package.data(), package.size(), false, 9));
    EXPECT_EQ(instance.GetLayout(), nullptr);

    for (const char* name : {"other", "texture"}) {
        SCOPED_TRACE(name);
        testsupport::QsltSpec spec;
        testsupport::QsltEntry entry;
        entry.name = name;
        spec.entries = {entry};
        temp.Write("layout/common_texture/SLECommonTextures.qslt", testsupport::WriteQslt(spec));
        auto* common = System::NewResource<Layout::CommonTextureDataResource>(
            "RES:/layout/common_texture/SLECommonTextures.qslt");
        ASSERT_NE(common, nullptr);
        ASSERT_TRUE(first->Queue(common));
        LoadAndSetUp();
        layout.SetCommonTextures(common);
        const bool found = std::string(name) == "texture";
        EXPECT_EQ(layout.CreateLayout(&instance, package.data(), package.size(), false, 9), found);
        EXPECT_EQ(instance.GetLayout() != nullptr, found);
        // Image layouts need the package's own list, which this one lacks.
        Layout::LayoutInstance image;
        EXPECT_FALSE(layout.CreateLayout(&image, package.data(), package.size(), true, 164));
        layout.SetCommonTextures(nullptr);
        instance.Release();
        Release(common);
    }
}

// A layout whose texture no list holds is left out, and says so: without
// the line the screen went missing silently. A texture the package's own
// list holds completes the same layout.
TEST_F(LayoutSystemTest, ATextureNoListHoldsIsToldAsAFailedLookUp)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::LayoutPackageSpec spec{testsupport::MakeGroup("root", {testsupport::MakePane("picture", 1)}), {}, {}};
    spec.pictureTexture = "unlisted_picture";
    char stem[64] = {};
    ASSERT_TRUE(Layout::GetLayoutKindName(kPauseScreenKind, stem, sizeof(stem)));
    const std::string told =
        std::string("look-up failed: texture \"unlisted_picture\" in the texture lists of layout \"") + stem + "\"";
    {
        testsupport::LogCapture log;
        const std::vector<uint8_t> package = testsupport::LayoutPackageBytes(spec);
        Layout::LayoutInstance instance;
        EXPECT_FALSE(layout.CreateLayout(&instance, package.data(), package.size(), false, kPauseScreenKind));
        EXPECT_EQ(instance.GetLayout(), nullptr);
        EXPECT_EQ(log.LinesStartingWith("look-up failed: "), std::vector<std::string>{told});
    }
    testsupport::QsltSpec list;
    testsupport::QsltEntry entry;
    entry.name = spec.pictureTexture;
    list.entries = {entry};
    spec.textureList = testsupport::WriteQslt(list);
    testsupport::LogCapture log;
    const std::vector<uint8_t> package = testsupport::LayoutPackageBytes(spec);
    Layout::LayoutInstance instance;
    EXPECT_TRUE(layout.CreateLayout(&instance, package.data(), package.size(), false, kPauseScreenKind));
    EXPECT_NE(instance.GetLayout(), nullptr);
    EXPECT_TRUE(log.LinesStartingWith("look-up failed: ").empty());
    instance.Release();
}

// A package's own list holds its pictures' image as a sprite sheet: the
// layout is complete with the sheet bound as the part it names, and the
// pictures' corners mapped into that part, not the whole texture.
TEST_F(LayoutSystemTest, APackagesOwnSheetBindsAsThePartItNames)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::LayoutPackageSpec spec{testsupport::MakeGroup("root", {testsupport::MakePane("picture", 1)}), {}, {}};
    spec.pictureTexture = "sheet_picture";
    testsupport::QsltEntry sheet;
    sheet.name = spec.pictureTexture;
    testsupport::SetQsltSheetRect(&sheet, 0.5f, 0.0f, 1.0f, 0.5f);
    testsupport::QsltSpec list;
    list.entries = {sheet};
    spec.textureList = testsupport::WriteQslt(list);
    const std::vector<uint8_t> package = testsupport::LayoutPackageBytes(spec);
    testsupport::LogCapture log;
    Layout::LayoutInstance instance;
    ASSERT_TRUE(layout.CreateLayout(&instance, package.data(), package.size(), false, kPauseScreenKind));
    qmgl::scl::CLayout* screen = instance.GetLayout();
    ASSERT_NE(screen, nullptr);
    const qmgl::scl::S_RESOURCE_VALUE* bound = screen->FindResource("sheet_picture");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->kind, qmgl::scl::kValueTexturePart);
    qmgl::scl::CPane* picture = screen->FindPane("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->GetTexCoordValue(0, 0, 0).u, 0.5f);
    EXPECT_FLOAT_EQ(picture->GetTexCoordValue(0, 3, 0).u, 1.0f);
    EXPECT_FLOAT_EQ(picture->GetTexCoordValue(0, 3, 0).v, 0.5f);
    EXPECT_EQ(log.LinesStartingWith("layout: sprite sheet "),
              std::vector<std::string>{"layout: sprite sheet sheet_picture bound as sheet_picture, 2x2"});
    instance.Release();
}

// A screen's own lists bind into a built layout through the layout
// system, which drops the reference it is handed: the common list binds the
// names the layout lacks, an external list binds its entries under one name.
TEST_F(LayoutSystemTest, TextureListsBindIntoABuiltLayoutAndTheirReferenceIsDropped)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    const std::vector<uint8_t> package = testsupport::QsclSamplePackage(1, 0, 1, 4);
    testsupport::QsltSpec spec;
    testsupport::QsltEntry entry;
    entry.name = "texture";
    spec.entries = {entry};
    temp.Write("layout/common_texture/SLECommonTextures.qslt", testsupport::WriteQslt(spec));
    entry.name = "photo";
    spec.entries = {entry};
    temp.Write("layout/ex_texture/photo.qslt", testsupport::WriteQslt(spec));
    auto* common =
        System::NewResource<Layout::CommonTextureDataResource>("RES:/layout/common_texture/SLECommonTextures.qslt");
    auto* external = System::NewResource<Layout::ExternalTextureDataResource>("RES:/layout/ex_texture/photo.qslt",
                                                                               false);
    ASSERT_TRUE(common != nullptr && external != nullptr);
    ASSERT_TRUE(first->Queue(common));
    ASSERT_TRUE(first->Queue(external));
    LoadAndSetUp();

    qmgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(package.data(), 0, package.size()));
    qmgl::scl::CLayout* screen = layout.GetRuntime()->CreateLayout(&stream);
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->AreResourcesBound());
    const int32_t commonCount = common->GetReferenceCount();
    common->AddReference();  // the one BindTextureList drops
    EXPECT_TRUE(layout.BindTextureList(screen, common));
    EXPECT_EQ(common->GetReferenceCount(), commonCount);
    EXPECT_TRUE(screen->AreResourcesBound());
    EXPECT_NE(screen->GetResourceTexture(screen->FindResource("texture"), false), nullptr);

    const int32_t externalCount = external->GetReferenceCount();
    external->AddReference();
    EXPECT_TRUE(layout.BindExternalTexture(screen, external, "photo_mode_camera_effect"));
    EXPECT_EQ(external->GetReferenceCount(), externalCount);
    EXPECT_NE(screen->GetResourceTexture(screen->FindResource("photo_mode_camera_effect"), false), nullptr);
    // Without a name every entry goes under its own.
    external->AddReference();
    EXPECT_TRUE(layout.BindExternalTexture(screen, external, nullptr));
    EXPECT_EQ(external->GetReferenceCount(), externalCount);
    EXPECT_NE(screen->GetResourceTexture(screen->FindResource("photo"), false), nullptr);
    // Nothing to bind into: the reference still goes.
    external->AddReference();
    EXPECT_FALSE(layout.BindExternalTexture(nullptr, external, "photo_mode_camera_effect"));
    EXPECT_EQ(external->GetReferenceCount(), externalCount);
    screen->ReleaseReference();
    Release(common);
    Release(external);
}

// A layout built from its package has room for the package's own
// resources only: an external list bound into it makes room for each of
// its entries under their own names, and for a new name bound over all of
// them, but none for a name the layout has.
TEST_F(LayoutSystemTest, AnExternalListBindsIntoALayoutBuiltFromItsPackage)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::LayoutPackageSpec spec{testsupport::MakeGroup("root", {testsupport::MakePane("picture", 1)}), {}, {}};
    spec.pictureTexture = "own_picture";
    testsupport::QsltSpec own;
    testsupport::QsltEntry entry;
    entry.name = spec.pictureTexture;
    own.entries = {entry};
    spec.textureList = testsupport::WriteQslt(own);
    const std::vector<uint8_t> package = testsupport::LayoutPackageBytes(spec);
    Layout::LayoutInstance instance;
    ASSERT_TRUE(layout.CreateLayout(&instance, package.data(), package.size(), false, kPauseScreenKind));
    qmgl::scl::CLayout* screen = instance.GetLayout();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetDictionaryCount(), screen->GetDictionaryCapacity()) << "built without room to spare";

    testsupport::QsltSpec keys;
    for (const auto& [name, width] : {std::pair<const char*, int16_t>{"key_a", 4}, {"key_b", 8}}) {
        testsupport::QsltEntry key;
        key.name = name;
        key.texture.width = width;
        key.texture.rowSize = static_cast<uint32_t>(width) * 4;
        keys.entries.push_back(key);
    }
    temp.Write("layout/ex_texture/keys.qslt", testsupport::WriteQslt(keys));
    auto* external = System::NewResource<Layout::ExternalTextureDataResource>("RES:/layout/ex_texture/keys.qslt",
                                                                               false);
    ASSERT_NE(external, nullptr);
    ASSERT_TRUE(first->Queue(external));
    LoadAndSetUp();
    const auto width = [screen](const char* name) {
        const qmgl::scl::S_RESOURCE_VALUE* value = screen->FindResource(name);
        uint32_t w = 0;
        uint32_t h = 0;
        if (value != nullptr)
            screen->GetResourceSize(&w, &h, value);
        return w;
    };

    external->AddReference();  // the one each bind drops
    EXPECT_TRUE(layout.BindExternalTexture(screen, external, nullptr));
    EXPECT_EQ(width("key_a"), 4u);
    EXPECT_EQ(width("key_b"), 8u);
    EXPECT_NE(screen->FindResource("own_picture"), nullptr) << "the package's own stays";

    external->AddReference();
    EXPECT_TRUE(layout.BindExternalTexture(screen, external, "keys"));
    EXPECT_EQ(width("keys"), 8u) << "the last entry stays bound";
    const uint32_t capacity = screen->GetDictionaryCapacity();
    external->AddReference();
    EXPECT_TRUE(layout.BindExternalTexture(screen, external, "keys"));
    EXPECT_EQ(screen->GetDictionaryCapacity(), capacity) << "rebound where it is";
    EXPECT_EQ(width("keys"), 8u);
    instance.Release();
    Release(external);
}

TEST_F(LayoutSystemTest, TheEmbeddedListBindsImageLayoutsAndNamesTheCommonListLacks)
{
    WriteFiles(LayoutFontFile(), testsupport::WriteShaderPackage({{LayoutShaderFile()}}));
    LayoutSystem& layout = Make(device);
    ASSERT_EQ(Run().back(), LayoutSystem::kComplete);
    testsupport::QsltSpec spec;
    for (const char* name : {"fnt_name_01", "texture"}) {
        testsupport::QsltEntry entry;
        entry.name = name;
        spec.entries.push_back(entry);
    }
    const std::vector<uint8_t> package = testsupport::QsclSamplePackage(1, 0, 1, 4, testsupport::WriteQslt(spec));

    // Kind 164's file is "fnt_name_01": one texture under that name, in a
    // dictionary the package had filled.
    Layout::LayoutInstance image;
    ASSERT_TRUE(layout.CreateLayout(&image, package.data(), package.size(), true, 164));
    qmgl::scl::CLayout* screen = image.GetLayout();
    ASSERT_NE(screen, nullptr);
    const qmgl::scl::S_RESOURCE_VALUE* bound = screen->FindResource("fnt_name_01");
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(screen->GetResourceTexture(bound, false), nullptr);
    EXPECT_EQ(screen->GetDictionaryCount(), 2u);  // "texture" (unbound) and the image
    // A kind whose file the list lacks, and a kind that is no image layout.
    for (const int32_t kind : {165, 12}) {
        SCOPED_TRACE(kind);
        Layout::LayoutInstance other;
        EXPECT_FALSE(layout.CreateLayout(&other, package.data(), package.size(), true, kind));
        EXPECT_EQ(other.GetLayout(), nullptr);
    }

    // Without a common list, the package's own "texture" completes the layout.
    Layout::LayoutInstance plain;
    ASSERT_TRUE(layout.CreateLayout(&plain, package.data(), package.size(), false, 9));
    EXPECT_TRUE(plain.GetLayout()->AreResourcesBound());
    image.Release();
    plain.Release();
}

TEST_F(LayoutSystemTest, DrawWithoutADrawSystemFails)
{
    LayoutSystem& layout = Make(device);
    Graphics::RenderFrame frame;
    EXPECT_FALSE(layout.DrawLayouts(&frame));
    EXPECT_FALSE(layout.IsBusy());
}

TEST_F(LayoutSystemTest, ReleasedLayoutsGoOnlyAfterTheRenderPasses)
{
    testsupport::RecordingAllocator heap;
    Layout::LayoutInstance instance;
    qmgl::scl::CLayout* screen = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 64, false);
    instance.SetLayout(screen);
    instance.Release();
    EXPECT_EQ(instance.GetLayout(), nullptr);
    for (int pass = 0; pass < 3; ++pass) {
        queue->ProcessGraphics(nullptr);
        EXPECT_EQ(screen->GetReferenceCount(), 1) << pass;  // a queued item may still name it
    }
    queue->ProcessGraphics(nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(LayoutSystemLock, HeldLockRefusesEveryOtherTaker)
{
    {
        const Layout::LayoutSystemLock hold;
        auto other = std::async(std::launch::async, [] {
            const bool taken = Layout::TryLockLayoutSystem();
            if (taken)
                Layout::UnlockLayoutSystem();
            return taken;
        });
        EXPECT_FALSE(other.get());
    }
    ASSERT_TRUE(Layout::TryLockLayoutSystem());
    Layout::UnlockLayoutSystem();
}

TEST(LayoutSystemInstance, CreatePublishesAndDestroyUnpublishes)
{
    Layout::LayoutSystem::Create(nullptr);
    ASSERT_NE(Layout::LayoutSystem::GetInstance(), nullptr);
    EXPECT_EQ(Layout::LayoutSystem::GetInstance()->GetStage(), 0);
    EXPECT_TRUE(Layout::IsLayoutSystemReady());
    Layout::LayoutSystem::DestroyInstance();
    EXPECT_EQ(Layout::LayoutSystem::GetInstance(), nullptr);
}

TEST(LayoutSystemReturnValue, SuccessIsZeroAndErrorsStartBelowMinusTenThousand)
{
    struct Case {
        int32_t code;
        bool success;
        bool error;
    };
    const Case cases[] = {
        {0, true, false},
        {LayoutSystem::kProgress, false, false},
        {-10000, false, false},
        {-10001, false, true},
        {LayoutSystem::kRendererFailed, false, true},  // -13003
    };
    for (const Case& test : cases) {
        const LayoutSystem::ReturnValue value(test.code);
        EXPECT_EQ(value.IsSuccess(), test.success) << test.code;
        EXPECT_EQ(value.IsError(), test.error) << test.code;
    }
}

}  // namespace
