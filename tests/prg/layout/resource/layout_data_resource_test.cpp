// Layout data resources and texture lists: instances kept in order as they
// go, as many as the parents ask for, the data freed only after the render
// side and then the update side have passed them, and the texture lists
// bound into a layout by name, whole, or all under one name, their sprite
// sheets as the parts of their textures they name.
#include "layout/resource/layout_data_resource.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/layout_manager.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/layout/layout_loader_fixture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/device/texture/texture.h"
#include "support/layout/pane_tree_builder.h"
#include "support/log_capture.h"
#include "support/scl/qslt_writer.h"
#include "system/resource/file/file_load_job.h"

namespace {

using Layout::LayoutDataResource;
using Layout::LayoutInstance;

class LayoutDataTest : public layouttest::LayoutLoaderFixture {
protected:
    LayoutDataResource* MakeData(const char* path = "RES:/layout/en/test.qscl")
    {
        return System::NewResource<LayoutDataResource>(path, false, false, 12);
    }
};

TEST_F(LayoutDataTest, ReleasingTheMiddleInstanceKeepsTheOrder)
{
    LayoutDataResource* data = MakeData();
    ASSERT_NE(data, nullptr);
    LayoutInstance* a = data->CreateLayoutInstance();
    LayoutInstance* b = data->CreateLayoutInstance();
    LayoutInstance* c = data->CreateLayoutInstance();
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(a->GetLayout(), nullptr);  // no layout system, no file
    data->ReleaseLayoutInstance(b);
    ASSERT_EQ(data->GetInstanceCount(), 2);
    EXPECT_EQ(data->GetInstance(0), a);
    EXPECT_EQ(data->GetInstance(1), c);
    // An instance the resource does not hold changes nothing.
    LayoutInstance stranger;
    data->ReleaseLayoutInstance(&stranger);
    data->ReleaseLayoutInstance(nullptr);
    EXPECT_EQ(data->GetInstanceCount(), 2);
    EXPECT_EQ(data->GetInstance(1), c);
    Release(data);
}

TEST_F(LayoutDataTest, ElevenParentsShareOnePartKind)
{
    LayoutDataResource* data = MakeData();
    std::vector<LayoutInstance*> made;
    for (int i = 0; i < 11; ++i)
        made.push_back(data->CreateLayoutInstance());
    ASSERT_EQ(data->GetInstanceCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(data->GetInstance(i), made[i]) << i;
    data->ReleaseLayoutInstance(made[0]);
    EXPECT_EQ(data->GetInstance(0), made[1]);
    EXPECT_EQ(data->GetInstance(9), made[10]);
    Release(data);
}

TEST_F(LayoutDataTest, DataGoAfterFourRenderPassesAndOneUpdatePass)
{
    LayoutDataResource* data = MakeData();
    data->CreateLayoutInstance();
    Release(data);
    EXPECT_EQ(queue->CountGraphicsSetups(), 1);  // the finalizer
    for (int pass = 1; pass <= 3; ++pass) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
        EXPECT_EQ(queue->CountDataDestroys(), 0) << pass;
    }
    queue->ProcessGraphics(nullptr);
    EXPECT_EQ(queue->CountDataDestroys(), 1);
    queue->ProcessData();
    EXPECT_EQ(queue->CountDataDestroys(), 0);
}

TEST_F(LayoutDataTest, OnlyCountedResourcesLeaveTheManagersCount)
{
    Layout::CreateLayoutManager();
    Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    LayoutDataResource* counted = MakeData();
    LayoutDataResource* plain = MakeData();
    counted->SetCounted(true);
    manager->OnCountedResourceLoaded();
    EXPECT_TRUE(manager->HasCountedLayouts());
    Release(plain);
    Release(counted);
    // The count goes with the destruction, after the render side's passes.
    int passes = 0;
    for (; passes < 12 && manager->HasCountedLayouts(); ++passes) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
    }
    EXPECT_FALSE(manager->HasCountedLayouts());
    EXPECT_GE(passes, 4);
    // A late destruction after the count was cleared keeps it at 0.
    manager->OnCountedResourceDestroyed();
    EXPECT_EQ(manager->GetCountedLayoutCount(), 0);
    Layout::ReleaseLayoutManager();
}

TEST_F(LayoutDataTest, ArenasFollowTheKindOfLayout)
{
    EXPECT_EQ(LayoutDataResource::ArenaFor(false, true), System::get_layout_data_allocator());
    EXPECT_EQ(LayoutDataResource::ArenaFor(true, true), System::get_layout_data_allocator());
    EXPECT_EQ(LayoutDataResource::ArenaFor(true, false), System::get_texture_alt_allocator());
    EXPECT_EQ(LayoutDataResource::ArenaFor(false, false), System::get_layout_allocator());
}

// A dynamic layout to bind into, and texture lists loaded through the loader.
class TextureListTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        layout = qmgl::scl::CLayout::Create(&heap, device, nullptr, 0, 8192, true);
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        ASSERT_TRUE(layout != nullptr && holder != nullptr);
        layout->SetStorageHolder(holder);
        ASSERT_TRUE(layout->ReserveStorage(holder, 4, 4, 0, 0));
    }
    void TearDown() override
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
        LayoutLoaderFixture::TearDown();
    }

    static testsupport::QsltEntry Entry(const char* name, int16_t width, uint8_t kind = 0)
    {
        testsupport::QsltEntry e;
        e.name = name;
        e.kind = kind;
        e.texture.width = width;
        e.texture.height = 4;
        e.texture.rowSize = static_cast<uint32_t>(width) * 4;
        return e;
    }

    template <class T, class... Args>
    T* Load(const char* file, const std::vector<testsupport::QsltEntry>& entries, Args... args)
    {
        testsupport::QsltSpec spec;
        spec.entries = entries;
        temp.Write(file, testsupport::WriteQslt(spec));
        T* list = System::NewResource<T>((std::string("RES:/") + file).c_str(), args...);
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(first->Queue(list));
        LoadAndSetUp();
        EXPECT_TRUE(list->IsSetUp());
        return list;
    }

    uint32_t BoundWidth(const char* name) const
    {
        const qmgl::scl::S_RESOURCE_VALUE* value = layout->FindResource(name);
        if (value == nullptr)
            return 0;
        uint32_t width = 0;
        uint32_t height = 0;
        layout->GetResourceSize(&width, &height, value);
        return width;
    }

    testsupport::RecordingAllocator heap;
    qmgl::scl::CLayout* layout = nullptr;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
};

TEST_F(TextureListTest, BindAllTexturesAsLeavesTheThirdBound)
{
    auto* list = Load<Layout::ExternalTextureDataResource>("layout/photo.qslt",
                                                           {Entry("a", 4), Entry("b", 8), Entry("c", 12)}, false);
    EXPECT_TRUE(list->BindAllTexturesAs(device, layout, "photo"));
    EXPECT_EQ(BoundWidth("photo"), 12u);
    EXPECT_EQ(layout->FindResource("a"), nullptr);
    Release(list);
}

TEST_F(TextureListTest, BindAllTexturesUsesEachName)
{
    testsupport::QsltEntry sheet = Entry("sheet", 8);
    testsupport::SetQsltSheetRect(&sheet, 0.0f, 0.0f, 0.5f, 1.0f);
    auto* list = Load<Layout::ExternalTextureDataResource>(
        "layout/own.qslt", {Entry("a", 4), Entry("b", 8), sheet, Entry("odd", 4, 2)}, true);
    // The last entry is of a kind that binds nothing: the result is false.
    EXPECT_FALSE(list->BindAllTextures(device, layout));
    EXPECT_EQ(BoundWidth("a"), 4u);
    EXPECT_EQ(BoundWidth("b"), 8u);
    EXPECT_EQ(layout->FindResource("odd"), nullptr);
    // The sheet is bound as the half of its texture it names.
    const qmgl::scl::S_RESOURCE_VALUE* bound = layout->FindResource("sheet");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->kind, qmgl::scl::kValueTexturePart);
    EXPECT_EQ(BoundWidth("sheet"), 4u);
    ASSERT_NE(layout->GetResourceTexture(bound, true), nullptr);
    EXPECT_EQ(layout->GetResourceTexture(bound, true)->Record().width, 8);
    Release(list);
}

TEST_F(TextureListTest, ListsBindTheirSheetsUnderEveryRuleOfTheirTextures)
{
    testsupport::QsltEntry sheet = Entry("cmn_sheet", 8);
    testsupport::SetQsltSheetRect(&sheet, 0.5f, 0.0f, 1.0f, 0.5f);
    testsupport::QsltEntry degenerate = Entry("cmn_line", 8);
    testsupport::SetQsltSheetRect(&degenerate, 0.5f, 0.0f, 0.5f, 1.0f);
    testsupport::LogCapture log;
    auto* common = Load<Layout::CommonTextureDataResource>("layout/common.qslt", {sheet, degenerate});
    EXPECT_FALSE(common->BindTexture("cmn_line", device, layout)) << "a rectangle of no width binds nothing";
    EXPECT_EQ(layout->FindResource("cmn_line"), nullptr);
    EXPECT_TRUE(common->BindTexture("cmn_sheet", device, layout));
    EXPECT_FALSE(common->BindTexture("cmn_sheet", device, layout)) << "a bound entry is not replaced";
    ASSERT_NE(layout->FindResource("cmn_sheet"), nullptr);
    EXPECT_EQ(layout->FindResource("cmn_sheet")->kind, qmgl::scl::kValueTexturePart);
    EXPECT_EQ(BoundWidth("cmn_sheet"), 4u);
    EXPECT_EQ(log.LinesStartingWith("layout: sprite sheet "),
              std::vector<std::string>{"layout: sprite sheet cmn_sheet bound as cmn_sheet, 4x2"});

    // All under one name: the last readable one stays, a sheet or a texture.
    testsupport::QsltEntry second = Entry("second", 8);
    testsupport::SetQsltSheetRect(&second, 0.0f, 0.0f, 0.25f, 1.0f);
    auto* external = Load<Layout::ExternalTextureDataResource>("layout/photo.qslt",
                                                               {Entry("a", 12), sheet, second}, false);
    EXPECT_TRUE(external->BindAllTexturesAs(device, layout, "photo"));
    EXPECT_EQ(layout->FindResource("photo")->kind, qmgl::scl::kValueTexturePart);
    EXPECT_EQ(BoundWidth("photo"), 2u);
    Release(external);
    Release(common);
}

// The screen's picture shows the entry "photo" of its layout; two lists
// bind halves of one sheet texture under that name in turn.
TEST_F(TextureListTest, APictureBoundToHalfASheetMapsIntoItAndMovesWithARebind)
{
    testsupport::PaneTreeBuilder builder{&heap};
    testsupport::PaneSpec root = testsupport::MakePane("root", 0, 640, 480);
    root.children = {testsupport::MakePane("picture", 1)};
    qmgl::scl::CLayout* screen = builder.Build(root);
    ASSERT_NE(screen, nullptr);
    qmgl::scl::CPane* picture = screen->FindPane("picture");
    ASSERT_NE(picture, nullptr);
    picture->SetTextureMapCount(1);
    ASSERT_NE(picture->GetTextureSlot(0, 0), nullptr);
    // The entry a package leaves waiting for its texture.
    qmgl::scl::S_RESOURCE_VALUE* photo = screen->BindResource("photo", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false);
    ASSERT_NE(photo, nullptr);
    picture->GetTextureSlot(0, 0)->SetTextureHandle(photo, 0, 0);

    testsupport::QsltEntry left = Entry("left", 8);
    testsupport::SetQsltSheetRect(&left, 0.0f, 0.0f, 0.5f, 1.0f);
    testsupport::QsltEntry right = Entry("right", 8);
    testsupport::SetQsltSheetRect(&right, 0.5f, 0.0f, 1.0f, 1.0f);
    auto* lefts = Load<Layout::ExternalTextureDataResource>("layout/left.qslt", {left}, false);
    auto* rights = Load<Layout::ExternalTextureDataResource>("layout/right.qslt", {right}, false);
    struct Corner {
        int32_t vertex;
        float u, v;
    };
    const auto expectCorners = [&](const char* what, std::initializer_list<Corner> corners) {
        for (const Corner& c : corners) {
            const qmgl::scl::S_TEXCOORD uv = picture->GetTexCoordValue(0, c.vertex, 0);
            EXPECT_FLOAT_EQ(uv.u, c.u) << what << ", vertex " << c.vertex;
            EXPECT_FLOAT_EQ(uv.v, c.v) << what << ", vertex " << c.vertex;
        }
    };
    expectCorners("unbound", {{0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.0f, 1.0f}, {3, 1.0f, 1.0f}});
    EXPECT_TRUE(lefts->BindAllTexturesAs(device, screen, "photo"));
    EXPECT_TRUE(screen->AreResourcesBound());
    expectCorners("the left half", {{0, 0.0f, 0.0f}, {1, 0.5f, 0.0f}, {2, 0.0f, 1.0f}, {3, 0.5f, 1.0f}});
    EXPECT_TRUE(rights->BindAllTexturesAs(device, screen, "photo"));
    expectCorners("the right half", {{0, 0.5f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.5f, 1.0f}, {3, 1.0f, 1.0f}});
    EXPECT_EQ(screen->FindResource("photo"), photo) << "rebound in place";

    picture->GetTextureSlot(0, 0)->SetTextureHandle(nullptr, 0, 0);
    screen->ReleaseReference();
    Release(rights);
    Release(lefts);
}

TEST_F(TextureListTest, CommonListBindsOneNameAndFindsNoPrefix)
{
    auto* list = Load<Layout::CommonTextureDataResource>("layout/common.qslt", {Entry("common_bg", 8)});
    EXPECT_FALSE(list->BindTexture("common", device, layout));
    EXPECT_TRUE(list->BindTexture("common_bg", device, layout));
    EXPECT_EQ(BoundWidth("common_bg"), 8u);
    // Its last reference frees it like any other list (it does not leak).
    Release(list);
    EXPECT_EQ(queue->CountGraphicsDestroys(), 1);
}

}  // namespace
