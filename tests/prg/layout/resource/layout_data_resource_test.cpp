// Layout data resources and texture lists: instances kept in order as they
// go, as many as the parents ask for, the data freed only after the render
// side and then the update side have passed them, and the texture lists
// bound into a layout by name, whole, or all under one name.
#include "layout/resource/layout_data_resource.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/layout_manager.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/layout/layout_loader_fixture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "support/scl/qslt_writer.h"
#include "system/resource/file_load_job.h"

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
    auto* list = Load<Layout::ExternalTextureDataResource>(
        "layout/own.qslt", {Entry("a", 4), Entry("b", 8), Entry("sheet", 4, 1)}, true);
    // The last entry is a sprite sheet, which binds nothing: the result is false.
    EXPECT_FALSE(list->BindAllTextures(device, layout));
    EXPECT_EQ(BoundWidth("a"), 4u);
    EXPECT_EQ(BoundWidth("b"), 8u);
    EXPECT_EQ(layout->FindResource("sheet"), nullptr);
    Release(list);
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
