// The layout draw contexts: which context a frame gets by kind, the map
// context drawing like the default one while the map screen is off, the
// costume context's device states recorded only when they differ, and a
// texture bound into a full dictionary by growing it by one, and where
// each context draws with and without the frame's gamma pass.
#include "layout/layout_draw_contexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/pane_test_kind.h"
#include "qmgl/scl/resource/resource_value.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/recording_screen_shaders.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

struct ContextRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;

    ContextRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        frame.Reset();
        Layout::CreateLayoutManager();
    }
    ~ContextRig() { Layout::ReleaseLayoutManager(); }
};

qmgl::CRenderTarget* g_target = nullptr;
int g_layoutDrawContextsDraws = 0;

void NoteTarget(Renderer* renderer, RenderFrame*)
{
    ++g_layoutDrawContextsDraws;
    g_target = renderer->GetDevice()->GetRenderTarget(0);
}

struct DrawerScope {
    DrawerScope()
    {
        g_target = nullptr;
        g_layoutDrawContextsDraws = 0;
        Graphics::LayoutDrawContext::SetLayoutDrawer(&NoteTarget);
    }
    ~DrawerScope() { Graphics::LayoutDrawContext::SetLayoutDrawer(nullptr); }
};

TEST(LayoutDrawContexts, EachKindInstallsItsContextForTheFrame)
{
    ContextRig r;
    Graphics::LayoutDrawContext* standard = Graphics::LayoutDrawContext::GetDefault();
    ASSERT_EQ(r.frame.layoutContext, standard);
    struct Case {
        int32_t kind;
        bool map;
        bool costume;
    };
    for (const Case& c : {Case{Layout::kDrawContextDefault, false, false}, Case{Layout::kDrawContextMap, true, false},
                          Case{Layout::kDrawContextCostume, false, true}, Case{7, false, false}}) {
        SCOPED_TRACE(c.kind);
        r.frame.Reset();
        Layout::LayoutManager::GetInstance()->SetDrawContextKind(c.kind);
        Layout::UpdateDrawContexts(&r.frame);
        EXPECT_EQ(dynamic_cast<Layout::LayoutMapDrawContext*>(r.frame.layoutContext) != nullptr, c.map);
        EXPECT_EQ(dynamic_cast<Layout::LayoutCostumeDrawContext*>(r.frame.layoutContext) != nullptr, c.costume);
        if (!c.map && !c.costume) {
            EXPECT_EQ(r.frame.layoutContext, standard);
        }
    }
    // The frame's reset brings the default back.
    r.frame.Reset();
    EXPECT_EQ(r.frame.layoutContext, standard);
}

TEST(LayoutDrawContexts, TheMapContextWithTheMapScreenOffDrawsLikeTheDefault)
{
    ContextRig r;
    DrawerScope drawer;
    Layout::LayoutMapDrawContext map;
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // With no layout system the map pass draws nothing either way.
        Layout::LayoutManager::GetInstance()->SetMapScreenShown(shown);
        g_layoutDrawContextsDraws = 0;
        r.renderer.RestoreOutputTargets();
        map.Draw(&r.renderer, &r.frame);
        EXPECT_EQ(g_layoutDrawContextsDraws, 1);
        EXPECT_EQ(g_target, r.renderer.GetDevice()->GetGameImage());
    }
}

// A layout whose one dictionary entry is taken, so that a new name needs growth.
qmgl::scl::CLayout* FullLayout(testsupport::RecordingAllocator* heap, qmgl::scl::CAllocatorHolder* holder)
{
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(heap, nullptr, nullptr, 0, 8192, false);
    if (layout == nullptr)
        return nullptr;
    layout->SetStorageHolder(holder);
    EXPECT_TRUE(layout->ReserveStorage(holder, 1, 1, 0, 0));
    EXPECT_NE(layout->BindResource("other", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false), nullptr);
    return layout;
}

// With the map screen shown the map context first pushes the screen target
// cleared to transparent black, runs the map pass and pops it; then the
// first map-mask item's layout gets the screen target as "map_texture"
// (a full dictionary grown by one) and the frame draws like the default.
TEST(LayoutDrawContexts, TheMapContextWithTheMapScreenOnFillsTheScreenTargetForTheFirstMaskItem)
{
    scltest::TestKindScope kind;
    ContextRig r;
    DrawerScope drawer;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    qmgl::CTexture* screen = r.renderer.GetScreenTarget();
    ASSERT_NE(screen, nullptr);
    Layout::LayoutSystem::Create(device);
    Layout::LayoutManager::GetInstance()->SetMapScreenShown(true);
    qmgl::scl::CLayout* layouts[3] = {};
    Layout::LayoutDrawItem items[3];
    for (int i = 0; i < 3; ++i) {
        layouts[i] = FullLayout(&heap, holder);
        ASSERT_NE(layouts[i], nullptr);
        items[i].layout = layouts[i];
        r.frame.layoutQueue.push_back(&items[i]);
    }
    items[0].mapAlso = true;  // drawn by the map pass, receives nothing
    items[1].mapMask = true;
    items[2].mapMask = true;  // a later mask item is not bound
    r.renderer.RestoreOutputTargets();
    const uint32_t* from = device->GetWritePosition();
    Layout::LayoutMapDrawContext map;
    map.Draw(&r.renderer, &r.frame);

    const std::vector<testsupport::DecodedCommand> pushes =
        testsupport::CommandsWithOpcode(testsupport::DecodeDisplayList(from, device->GetWritePosition()),
                                        qmgl::DL_PUSH_TARGETS);
    ASSERT_FALSE(pushes.empty());
    const std::vector<uint32_t>& first = pushes[0].payload;
    ASSERT_GE(first.size(), 7u);
    qmgl::CRenderTarget* pushed = nullptr;
    std::memcpy(&pushed, &first[5], sizeof(pushed));  // behind the flags, colour, depth and depth target
    EXPECT_EQ(pushed, screen->GetRenderTarget(0)) << "the screen target comes first";
    EXPECT_EQ((first[0] >> 16) & 0xFF, 15u) << "every colour target cleared";
    EXPECT_EQ(first[1], 0u) << "to transparent black";
    EXPECT_EQ(g_layoutDrawContextsDraws, 1) << "then the frame's layouts as by the default context";
    EXPECT_EQ(g_target, device->GetGameImage());
    EXPECT_EQ(device->GetTargetStackTop(), 0) << "every push is popped";

    const qmgl::scl::S_RESOURCE_VALUE* bound = layouts[1]->FindResource("map_texture");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(layouts[1]->GetResourceTexture(bound, false), screen);
    EXPECT_EQ(layouts[1]->GetDictionaryCount(), 2u);
    EXPECT_EQ(layouts[0]->FindResource("map_texture"), nullptr);
    EXPECT_EQ(layouts[2]->FindResource("map_texture"), nullptr);

    Layout::LayoutSystem::DestroyInstance();
    Layout::LayoutManager::GetInstance()->SetMapScreenShown(false);
    r.frame.layoutQueue.clear();
    for (qmgl::scl::CLayout* layout : layouts)
        layout->ReleaseReference();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

int CountMarkers(const uint32_t* from, const uint32_t* to, const char* name)
{
    int count = 0;
    for (const uint32_t* p = from; p < to;) {
        if (qmgl::CommandOpcode(*p) == qmgl::DL_BEGIN_MARKER) {
            const uint32_t words = qmgl::CommandArgument(*p);
            count += std::string(reinterpret_cast<const char*>(p + 2)) == name ? 1 : 0;
            p += 2 + words;
            continue;
        }
        ++p;
    }
    return count;
}

// Every context with and without a gamma pass: the default and the map
// context (map screen off) draw into the gamma pass's source and then run
// it onto the output; the costume context always draws into the current
// target and never runs the gamma pass.
TEST(LayoutDrawContexts, EachContextDrawsIntoItsTargetAndRunsTheGammaPassWhenItShould)
{
    ContextRig r;
    DrawerScope drawer;
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    ASSERT_TRUE(device->EnableMarkers(true));
    Layout::LayoutManager::GetInstance()->SetMapScreenShown(false);
    Graphics::LayoutDrawContext* standard = Graphics::LayoutDrawContext::GetDefault();
    Layout::LayoutMapDrawContext map;
    Layout::LayoutCostumeDrawContext costume;
    qmgl::CTexture* scene = r.renderer.GetLdrSceneTarget();
    ASSERT_NE(scene, nullptr);
    testsupport::RecordingGammaShader gammaShader;
    struct Case {
        const char* name;
        Graphics::LayoutDrawContext* context;
        bool gamma;
        bool intoScene;
        int gammaRuns;
    };
    for (const Case& c : {Case{"default", standard, false, false, 0}, Case{"default", standard, true, true, 1},
                          Case{"map", &map, false, false, 0}, Case{"map", &map, true, true, 1},
                          Case{"costume", &costume, false, false, 0}, Case{"costume", &costume, true, false, 0}}) {
        SCOPED_TRACE(std::string(c.name) + (c.gamma ? " with gamma" : ""));
        r.frame.shaders[Graphics::kGammaShader] = c.gamma ? &gammaShader : nullptr;
        gammaShader.uploads.clear();
        r.frame.sceneTarget = scene;
        r.renderer.RestoreOutputTargets();
        g_layoutDrawContextsDraws = 0;
        g_target = nullptr;
        const uint32_t* from = device->GetWritePosition();
        c.context->Draw(&r.renderer, &r.frame);
        EXPECT_EQ(g_layoutDrawContextsDraws, 1);
        EXPECT_EQ(g_target, c.intoScene ? scene->GetRenderTarget(0) : device->GetGameImage());
        EXPECT_EQ(CountMarkers(from, device->GetWritePosition(), "Gamma"), c.gammaRuns);
        const std::vector<testsupport::RecordingGammaShader::Upload> gammaUploads = gammaShader.GammaUploads();
        ASSERT_EQ(gammaUploads.size(), static_cast<size_t>(c.gammaRuns));
        if (c.gammaRuns > 0) {
            EXPECT_EQ(gammaUploads[0].screenTexture, &scene->Record()) << "the gamma copy reads the scene image";
        }
        EXPECT_EQ(device->GetTargetStackTop(), 0) << "every push is popped";
    }
    r.frame.shaders[Graphics::kGammaShader] = nullptr;
    r.frame.sceneTarget = nullptr;
}

TEST(LayoutDrawContexts, CostumeStatesAreRecordedOnlyWhenTheyDiffer)
{
    ContextRig r;
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    Layout::LayoutCostumeDrawContext::RestoreDeviceStates(device);
    const uint32_t* before = device->GetWritePosition();
    Layout::LayoutCostumeDrawContext::RestoreDeviceStates(device);
    EXPECT_EQ(device->GetWritePosition(), before);  // nothing differs the second time
    Layout::LayoutCostumeDrawContext::RestoreDeviceStates(nullptr);
}

TEST(LayoutDrawContexts, ATextureIsBoundByNameGrowingAFullDictionaryOnce)
{
    scltest::TestKindScope kind;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::scl::CLayout* layouts[2] = {};
    for (qmgl::scl::CLayout*& layout : layouts) {
        layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 8192, false);
        ASSERT_NE(layout, nullptr);
        layout->SetStorageHolder(holder);
        ASSERT_TRUE(layout->ReserveStorage(holder, 1, 1, 0, 0));
        ASSERT_NE(layout->BindResource("other", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false), nullptr);
    }
    scltest::FakeTexture costume(16, 16);
    qmgl::CTexture* texture = &costume.texture;
    ASSERT_TRUE(Layout::BindLayoutTexture(layouts[0], texture, "cos_texture", "cos_chara_image"));
    EXPECT_EQ(layouts[0]->GetDictionaryCount(), 2u);
    const qmgl::scl::S_RESOURCE_VALUE* value = layouts[0]->FindResource("cos_texture");
    ASSERT_NE(value, nullptr);
    // The same texture next frame: the entry stays as it is, no growth.
    EXPECT_TRUE(Layout::BindLayoutTexture(layouts[0], texture, "cos_texture", "cos_chara_image"));
    EXPECT_EQ(layouts[0]->FindResource("cos_texture"), value);
    EXPECT_EQ(layouts[0]->GetDictionaryCount(), 2u);
    EXPECT_EQ(layouts[1]->FindResource("cos_texture"), nullptr);
    EXPECT_FALSE(Layout::BindLayoutTexture(layouts[1], nullptr, "cos_texture", "cos_chara_image"));
    for (qmgl::scl::CLayout* layout : layouts)
        layout->ReleaseReference();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
