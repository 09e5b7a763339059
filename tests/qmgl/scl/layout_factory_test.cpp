#include "qmgl/scl/layout_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_texture.h"
#include "pane_test_kind.h"
#include "qmgl/scl/animation/animation_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"

namespace {

using qmgl::scl::CLayout;
using qmgl::scl::CLayoutFactory;
using qmgl::scl::CPane;

// A built source layout: two dictionary entries (a texture and a
// placeholder), panes a, b, c with b a child of a, group "g" of a and c, and
// an animation resource over that group.
struct CloneRig {
    CloneRig() : sheet(16, 16)
    {
        factory.Init(&heap, nullptr, 0);
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        source = CLayout::Create(&heap, nullptr, nullptr, 0, 16384, true);
        EXPECT_TRUE(source->ReserveStorage(holder, 3, 4, 1, 1));
        source->SetPaneOption(0);
        EXPECT_NE(source->BindTexture("tex", &sheet.texture, false), nullptr);
        EXPECT_NE(source->BindResource("later", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false), nullptr);
        for (const char* name : {"a", "b", "c"})
            EXPECT_NE(source->CreatePaneSized(name, scltest::kTestKind, 20, 10, 2), nullptr);
        source->FindPane("b")->SetTranslation(5.0f, 0.0f, 0.0f);
        EXPECT_TRUE(source->FindPane("a")->AddChild(source->FindPane("b"), false));
        qmgl::scl::CPaneGroup* group = source->CreateGroup("g", 2);
        group->AddPane(source->FindPane("a"));
        group->AddPane(source->FindPane("c"));
        qmgl::scl::CAnimationResource* resource = source->CreateAnimationResource("r", 0, 0);
        resource->SetFrameRange(2, 12);
        resource->SetDefaultPlayMode(1);
        resource->AddGroup(group);
        baseline = heap.LiveCount();
    }
    ~CloneRig()
    {
        source->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    CloneRig(const CloneRig&) = delete;
    CloneRig& operator=(const CloneRig&) = delete;

    static std::string Describe(const CLayout* layout)
    {
        std::string text;
        for (CPane* pane = layout->GetRootPane(); pane != nullptr; pane = pane->GetNextPane()) {
            text += std::string(pane->GetName()) + ":" + std::to_string(pane->GetListIndex());
            text += pane->GetParent() != nullptr ? std::string("<") + pane->GetParent()->GetName() : "";
            text += " ";
        }
        for (uint32_t i = 0; i < layout->GetDictionaryCount(); ++i) {
            const qmgl::scl::S_RESOURCE_ENTRY* entry = layout->GetResourceEntry(i);
            text += std::string(entry->name) + "=" + std::to_string(entry->value->kind) + " ";
        }
        for (uint32_t i = 0; i < layout->GetGroupCount(); ++i) {
            const qmgl::scl::CPaneGroup* group = layout->GetGroup(i);
            text += std::string(group->GetName()) + "{";
            for (uint32_t j = 0; j < group->GetPaneCount(); ++j)
                text += group->GetPane(j)->GetName();
            text += "} ";
        }
        text += "unresolved " + std::to_string(layout->GetUnresolvedCount());
        return text;
    }

    scltest::TestKindScope kind;
    testsupport::RecordingAllocator heap;
    scltest::FakeTexture sheet;
    qmgl::scl::S_LAYOUT_FACTORY factory{};
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    CLayout* source = nullptr;
    int32_t baseline = 0;
};

TEST(LayoutClone, ACloneEqualsItsSourceAndStaysApart)
{
    CloneRig rig;
    const std::string before = CloneRig::Describe(rig.source);
    EXPECT_EQ(before, "a:0 b:1<a c:2 tex=1 later=-1 g{ac} unresolved 1");
    CLayout* clone = CLayoutFactory::Clone(&rig.factory, rig.source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(CloneRig::Describe(clone), before);
    EXPECT_EQ(rig.sheet.Count(), 3);  // the test's and one binding per layout
    EXPECT_NE(clone->FindPane("a"), rig.source->FindPane("a"));
    EXPECT_NE(clone->FindPane("a")->GetFlags() & qmgl::scl::kPaneLayoutOption, 0u);
    EXPECT_FLOAT_EQ(clone->FindPane("b")->GetTranslation().x, 5.0f);
    ASSERT_EQ(clone->GetAnimationResourceCount(), 1u);
    const qmgl::scl::CAnimationResource* resource = clone->GetAnimationResource(0);
    EXPECT_STREQ(resource->GetName(), "r");
    EXPECT_EQ(resource->GetFirstFrame(), 2);
    EXPECT_EQ(resource->GetLastFrame(), 12);
    EXPECT_EQ(resource->GetDefaultPlayMode(), 1);
    ASSERT_EQ(resource->GetGroupCount(), 1u);
    EXPECT_EQ(resource->GetGroup(0), clone->GetGroup(0));

    // Editing the source leaves the clone alone.
    int32_t value = 0;
    void* pointer = &value;
    ASSERT_NE(rig.source->BindPointer("later", &pointer, false), nullptr);
    rig.source->FindPane("b")->SetTranslation(9.0f, 0.0f, 0.0f);
    rig.source->FindPane("a")->RemoveChild(rig.source->FindPane("b"));
    EXPECT_EQ(CloneRig::Describe(clone), before);
    EXPECT_FLOAT_EQ(clone->FindPane("b")->GetTranslation().x, 5.0f);

    clone->ReleaseReference();
    EXPECT_EQ(rig.sheet.Count(), 2);
    EXPECT_EQ(rig.heap.LiveCount(), rig.baseline);
}

TEST(LayoutClone, AFailedCloneAnswersNullAndLeavesNothing)
{
    CloneRig rig;
    CLayout* clone = nullptr;
    int32_t passes = 0;
    for (; passes < 200 && clone == nullptr; ++passes) {
        rig.heap.FailAfter(passes, 1);
        clone = CLayoutFactory::Clone(&rig.factory, rig.source);
        rig.heap.FailNext(0);
        if (clone == nullptr) {
            EXPECT_EQ(rig.heap.LiveCount(), rig.baseline) << passes;
            EXPECT_EQ(rig.sheet.Count(), 2) << passes;
        }
    }
    ASSERT_NE(clone, nullptr);
    EXPECT_GT(passes, 1);  // at least the layout's own block failed once
    clone->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), rig.baseline);
}

TEST(LayoutClone, PooledLayoutsKeepTheirContainersInTheirPool)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::S_LAYOUT_FACTORY factory{};
    factory.Init(&heap, nullptr, 0);
    CLayout* layout = CLayoutFactory::CreatePooledLayout(&factory, nullptr, 4, 4, 1, 1);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->GetStorageHolder(), nullptr);
    EXPECT_NE(layout->GetStorageHolder()->GetOwnerAllocator(), layout->GetStorageHolder()->GetAllocator());
    EXPECT_EQ(layout->GetDictionaryCapacity(), 4u);
    EXPECT_EQ(heap.LiveCount(), 2);  // the layout's block and the pool
    // A clone of a pooled layout gets a pool of its own.
    CLayout* clone = CLayoutFactory::Clone(&factory, layout);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetStorageHolder(), layout->GetStorageHolder());
    EXPECT_EQ(clone->GetDictionaryCapacity(), 4u);
    clone->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 2);
    layout->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
    heap.FailAfter(1, 1);  // the pool cannot be made
    EXPECT_EQ(CLayoutFactory::CreatePooledLayout(&factory, nullptr, 4, 4, 1, 1), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
