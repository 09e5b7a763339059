// The template's layout pictures as the game loads and draws them: every
// layout file of the set loads through the game's layout system with all
// its textures bound and nothing missing, each file's pictures show a
// texture of that file's own (its own name, from its own list, reading back
// as its own pattern in a colour no other file has), and a picture drawn
// binds its texture on the device; the menu background's pictures show a
// sprite sheet, one half of their texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "host/gpu/gpu_test_support.h"
#include "host/gpu/resource/view.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_kinds.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/resource/layout_paths.h"
#include "prg/layout/layout_system_fixture.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/resource/resource_value.h"
#include "support/content/template_content.h"
#include "support/content/screens/template_layout_pictures.h"
#include "support/content/screens/template_layouts.h"
#include "support/device/display_list_decoder.h"
#include "support/log_capture.h"

namespace {

constexpr int32_t kPictureKind = 1;
constexpr int32_t kEnglish = 0;
constexpr size_t kStemPathCapacity = 256;
// The in-game screen of the player's gauges: pictures at the top of its tree.
constexpr int32_t kGaugeScreenKind = 2;
// A released layout goes after a few render passes; more means it is stuck.
constexpr int32_t kMostReleasePasses = 16;

// The stem of the English file of a kind ("" for a kind without one).
std::string FileStem(int32_t kind)
{
    char path[kStemPathCapacity] = {};
    if (!Layout::BuildLayoutPath(kind, kEnglish, false, path, sizeof(path)))
        return {};
    std::string stem(path);
    stem = stem.substr(stem.rfind('/') + 1);
    return stem.substr(0, stem.rfind('.'));
}

std::vector<const qmgl::scl::CPane*> Pictures(const qmgl::scl::CLayout& layout)
{
    std::vector<const qmgl::scl::CPane*> pictures;
    for (uint32_t i = 0; i < layout.GetPaneCount(); ++i) {
        const qmgl::scl::CPane* pane = layout.FindPaneByIndex(static_cast<int32_t>(i));
        if (pane != nullptr && pane->GetKindCode() == kPictureKind)
            pictures.push_back(pane);
    }
    return pictures;
}

// The texture a pane's first layer shows, through its layout's dictionary.
qmgl::CTextureObject* LayerTexture(const qmgl::scl::CLayout& layout, const qmgl::scl::CPane& pane)
{
    auto& mutablePane = const_cast<qmgl::scl::CPane&>(pane);
    const qmgl::scl::CTextureSlot* slot = mutablePane.GetTextureSlot(0, 0);
    return slot != nullptr && slot->GetTextureHandle() != nullptr
               ? layout.GetResourceTexture(slot->GetTextureHandle(), true)
               : nullptr;
}

// The template's screens, fonts and shaders, and the game's layout system
// started over them.
class TemplateLayoutPicturesTest : public layouttest::LayoutSystemFixture {
protected:
    void SetUp() override
    {
        LayoutSystemFixture::SetUp();
        testsupport::TemplateContent content(temp.Path());
        content.WriteFonts();
        content.WriteShaders();
        content.WriteScreens();
        Make(device);
        ASSERT_EQ(Run().back(), Layout::LayoutSystem::kComplete);
    }

    // The layout of `kind` built by the game's layout system from the
    // set's English file into `instance`.
    bool Build(int32_t kind, Layout::LayoutInstance* instance)
    {
        const std::vector<uint8_t> package = temp.Read("layout/en/" + FileStem(kind) + ".qscl");
        return !package.empty() && system->CreateLayout(instance, package.data(), package.size(),
                                                        Layout::IsImageLayoutKind(kind), kind);
    }

    void TearDown() override
    {
        PassReleases();
        LayoutSystemFixture::TearDown();
    }

    // Lets a built layout go, with its textures, while the device is there.
    void Release(Layout::LayoutInstance* instance)
    {
        instance->Release();
        PassReleases();
    }

    // Released layouts go through the render side's passes.
    void PassReleases()
    {
        for (int32_t pass = 0;
             pass < kMostReleasePasses && (queue->CountGraphicsSetups() != 0 || queue->CountGraphicsDestroys() != 0);
             ++pass)
            queue->ProcessGraphics(nullptr);
    }
};

TEST_F(TemplateLayoutPicturesTest, EveryLayoutLoadsWithItsOwnPicturesAndNothingMissing)
{
    const testsupport::TemplateLayouts layouts = testsupport::AllTemplateLayouts();
    std::map<uint32_t, std::string> inks;  // colour -> the file that has it
    std::set<std::string> files;
    int32_t sheets = 0;
    testsupport::LogCapture log;
    for (const testsupport::TemplateLayouts::KindLayout& screen : layouts.Kinds()) {
        const std::string stem = FileStem(screen.kind);
        if (!files.insert(stem).second)
            continue;
        SCOPED_TRACE(stem);
        Layout::LayoutInstance instance;
        ASSERT_TRUE(Build(screen.kind, &instance));
        const qmgl::scl::CLayout& layout = *instance.GetLayout();
        EXPECT_TRUE(layout.AreResourcesBound());
        const bool image = Layout::IsImageLayoutKind(screen.kind);
        const std::vector<const qmgl::scl::CPane*> pictures = Pictures(layout);
        if (image || !pictures.empty()) {
            // One texture of the file's own, in a colour no other file has.
            const std::string name = image ? stem : testsupport::TemplatePictureName(stem);
            const qmgl::scl::S_RESOURCE_VALUE* own = layout.FindResource(name.c_str());
            ASSERT_NE(own, nullptr) << name;
            // A sprite sheet's texture is its part's.
            const qmgl::CTextureObject* texture = layout.GetResourceTexture(own, true);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(gputest::ReadBack(*hostDevice, *hostContext, *texture->Record().resource, 0),
                      testsupport::TemplatePicturePixels(testsupport::TemplatePictureInk(stem)))
                << name;
            const auto [at, added] = inks.emplace(testsupport::TemplatePictureInk(stem), stem);
            EXPECT_TRUE(added) << "the colour of " << at->second;
        } else {
            EXPECT_EQ(layout.GetDictionaryCount(), 0u) << "a texture no picture shows";
        }
        const testsupport::TemplatePictureSheet* sheet = testsupport::FindTemplatePictureSheet(stem);
        for (const qmgl::scl::CPane* picture : pictures) {
            EXPECT_EQ(LayerTexture(layout, *picture),
                      layout.GetResourceTexture(layout.FindResource(testsupport::TemplatePictureName(stem).c_str()),
                                                true))
                << picture->GetName();
            // A sheet's pictures draw its rectangle of the texture.
            const qmgl::scl::S_TEXCOORD last = picture->GetTexCoordValue(0, 3, 0);
            EXPECT_FLOAT_EQ(last.u, sheet != nullptr ? sheet->u1 : 1.0f) << picture->GetName();
            EXPECT_FLOAT_EQ(last.v, sheet != nullptr ? sheet->v1 : 1.0f) << picture->GetName();
        }
        if (sheet != nullptr) {
            ++sheets;
            EXPECT_EQ(layout.FindResource(testsupport::TemplatePictureName(stem).c_str())->kind,
                      qmgl::scl::kValueTexturePart);
            EXPECT_FALSE(pictures.empty()) << "a sheet no picture shows";
        }
        Release(&instance);
    }
    EXPECT_GT(inks.size(), 100u);
    EXPECT_EQ(sheets, 1) << "the file whose pictures show a sprite sheet";
    EXPECT_TRUE(log.LinesStartingWith("look-up failed: ").empty()) << log.LinesStartingWith("look-up failed: ")[0];
    EXPECT_TRUE(log.LinesStartingWith("load failed: ").empty()) << log.LinesStartingWith("load failed: ")[0];
}

TEST_F(TemplateLayoutPicturesTest, APictureDrawnBindsItsTextureWhichReadsBackAsTheFilesPattern)
{
    Layout::LayoutInstance instance;
    ASSERT_TRUE(Build(kGaugeScreenKind, &instance));
    qmgl::scl::CLayout* layout = instance.GetLayout();
    const std::vector<const qmgl::scl::CPane*> pictures = Pictures(*layout);
    ASSERT_FALSE(pictures.empty());
    const qmgl::CTextureObject* texture = LayerTexture(*layout, *pictures.front());
    ASSERT_NE(texture, nullptr);
    instance.AdvanceFrame();

    ASSERT_TRUE(device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 18, 1000), 4));
    device->ResetRenderState();
    Graphics::RenderFrame frame;
    Layout::LayoutDrawItem item;
    item.layout = layout;
    frame.layoutQueue.push_back(&item);
    const uint32_t* from = device->GetWritePosition();
    ASSERT_TRUE(system->DrawLayouts(&frame));
    const std::vector<testsupport::DecodedCommand> commands =
        testsupport::DecodeDisplayList(from, device->GetWritePosition());
    std::vector<host::gpu::Resource*> bound;
    for (const testsupport::DecodedCommand& command : commands) {
        if (command.opcode != qmgl::DL_SET_TEXTURE || command.payload.size() < 4)
            continue;
        const uint64_t view = uint64_t{command.payload[2]} | uint64_t{command.payload[3]} << 32;
        if (view != 0)
            bound.push_back(reinterpret_cast<host::gpu::ShaderResourceView*>(view)->ResourcePointer());
    }
    host::gpu::Resource* const own = texture->Record().resource;
    ASSERT_NE(std::find(bound.begin(), bound.end(), own), bound.end())
        << "the draw bound " << bound.size() << " textures, not the picture's";
    const std::vector<uint8_t> texels = gputest::ReadBack(*hostDevice, *hostContext, *own, 0);
    EXPECT_EQ(texels, testsupport::TemplatePicturePixels(testsupport::TemplatePictureInk(FileStem(kGaugeScreenKind))));
    Release(&instance);
    device->ReleaseDisplayLists();
}

}  // namespace
