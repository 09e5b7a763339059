#include <gtest/gtest.h>

#include <vector>

#include "qmgl/scl/resource/layout_resource_handles.h"
#include "qmgl/scl/resource/layout_resource_manager.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutResourceHandle1;
using qmgl::scl::CLayoutResourceHandle2;
using qmgl::scl::CLayoutResourceHandle3;
using qmgl::scl::CLayoutResourceManager;
using qmgl::scl::ILayoutObjectVisitor;

class FakeShared final : public qmgl::scl::CSharedLayoutObject {
public:
    bool Accept(ILayoutObjectVisitor* visitor) override { return visitor->Visit(this); }
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

class FakeDrawable final : public qmgl::scl::CSharedLayoutDrawable {
public:
    bool VisitDrawable(ILayoutObjectVisitor* visitor) override { return visitor->Visit(this); }
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

class RecordingVisitor final : public ILayoutObjectVisitor {
public:
    bool Visit(const void* object) override
    {
        seen.push_back(object);
        return answer;
    }
    std::vector<const void*> seen;
    bool answer = true;
};

struct ManagerRig {
    ManagerRig()
    {
        manager = CLayoutResourceManager::Create(&heap);
        manager->SetAnimationObject(&first);
        manager->SetSecondObject(&second);
        manager->SetDrawable(&drawable);
    }
    ~ManagerRig() { manager->ReleaseReference(); }
    testsupport::RecordingAllocator heap;
    FakeShared first;
    FakeShared second;
    FakeDrawable drawable;
    CLayoutResourceManager* manager = nullptr;
};

// Each handle holds one reference on its object for as long as it lives, and
// goes back to its allocator at its last release.
TEST(LayoutResourceHandles, EachHandleHoldsItsObjectUntilItsLastRelease)
{
    ManagerRig rig;
    testsupport::RecordingAllocator handles;
    ASSERT_EQ(rig.first.GetReferenceCount(), 1);  // the manager's

    auto* h1 = CLayoutResourceHandle1::Create(&handles, rig.manager);
    auto* h2 = CLayoutResourceHandle2::Create(&handles, rig.manager);
    auto* h3 = CLayoutResourceHandle3::Create(&handles, rig.manager);
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
    ASSERT_NE(h3, nullptr);
    EXPECT_EQ(h1->GetObject(), &rig.first);
    EXPECT_EQ(h2->GetObject(), &rig.second);
    EXPECT_EQ(h3->GetObject(), &rig.drawable);
    EXPECT_EQ(h1->GetHandleAllocator(), &handles);
    EXPECT_EQ(h1->GetReferenceCount(), 1);
    EXPECT_EQ(rig.first.GetReferenceCount(), 2);
    EXPECT_EQ(rig.second.GetReferenceCount(), 2);
    EXPECT_EQ(rig.drawable.GetReferenceCount(), 2);
    EXPECT_EQ(handles.LiveCount(), 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h3) % 16, 0u);

    h1->AddReference();
    h1->ReleaseReference();
    EXPECT_EQ(rig.first.GetReferenceCount(), 2);
    h1->ReleaseReference();
    h2->ReleaseReference();
    h3->ReleaseReference();
    EXPECT_EQ(rig.first.GetReferenceCount(), 1);
    EXPECT_EQ(rig.second.GetReferenceCount(), 1);
    EXPECT_EQ(rig.drawable.GetReferenceCount(), 1);
    EXPECT_EQ(handles.LiveCount(), 0);
    EXPECT_EQ(rig.first.destroyed + rig.second.destroyed + rig.drawable.destroyed, 0);
}

// A handle that outlives the manager keeps the object; its release is the
// one that destroys it.
TEST(LayoutResourceHandles, TheLastHolderDestroysTheObject)
{
    testsupport::RecordingAllocator heap;
    FakeDrawable drawable;
    CLayoutResourceManager* manager = CLayoutResourceManager::Create(&heap);
    manager->SetDrawable(&drawable);
    auto* handle = CLayoutResourceHandle3::Create(&heap, manager);
    ASSERT_NE(handle, nullptr);
    manager->ReleaseReference();
    EXPECT_EQ(drawable.destroyed, 0);
    EXPECT_EQ(drawable.GetReferenceCount(), 1);
    handle->ReleaseReference();
    EXPECT_EQ(drawable.destroyed, 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(LayoutResourceHandles, MissingObjectsAndFailedAllocationsGiveNullAndKeepCounts)
{
    testsupport::RecordingAllocator heap;
    FakeShared shared;
    CLayoutResourceManager* manager = CLayoutResourceManager::Create(&heap);
    manager->SetAnimationObject(&shared);

    EXPECT_EQ(CLayoutResourceHandle2::Create(&heap, manager), nullptr);  // no second object
    EXPECT_EQ(CLayoutResourceHandle3::Create(&heap, manager), nullptr);  // no drawable
    EXPECT_EQ(CLayoutResourceHandle1::Create(&heap, nullptr), nullptr);
    EXPECT_EQ(CLayoutResourceHandle1::Create(nullptr, manager), nullptr);
    EXPECT_EQ(shared.GetReferenceCount(), 1);

    const int32_t live = heap.LiveCount();
    heap.FailNext(1);
    EXPECT_EQ(CLayoutResourceHandle1::Create(&heap, manager), nullptr);
    EXPECT_EQ(shared.GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), live);
    manager->ReleaseReference();
    EXPECT_EQ(shared.destroyed, 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

// The visit reaches the wrapped object through its own operation: Accept for
// handles 1 and 2, the drawable's first operation for handle 3 (whose counted
// part is not at the object's start).
TEST(LayoutResourceHandles, VisitsReachTheWrappedObject)
{
    ManagerRig rig;
    auto* h1 = CLayoutResourceHandle1::Create(&rig.heap, rig.manager);
    auto* h3 = CLayoutResourceHandle3::Create(&rig.heap, rig.manager);
    RecordingVisitor visitor;
    EXPECT_TRUE(h1->Visit(&visitor));
    EXPECT_TRUE(h3->Visit(&visitor));
    ASSERT_EQ(visitor.seen.size(), 2u);
    EXPECT_EQ(visitor.seen[0], static_cast<const void*>(&rig.first));
    EXPECT_EQ(visitor.seen[1], static_cast<const void*>(&rig.drawable));
    visitor.answer = false;
    EXPECT_FALSE(h3->Visit(&visitor));
    h1->ReleaseReference();
    h3->ReleaseReference();
}

// A dependent keeps the handle's memory after its last reference; the
// object's reference goes at the last reference all the same.
TEST(LayoutResourceHandles, ADependentKeepsTheMemoryButNotTheObject)
{
    ManagerRig rig;
    testsupport::RecordingAllocator handles;
    auto* handle = CLayoutResourceHandle1::Create(&handles, rig.manager);
    handle->AddDependent();
    handle->ReleaseReference();
    EXPECT_EQ(rig.first.GetReferenceCount(), 1);
    EXPECT_EQ(handle->GetObject(), nullptr);
    EXPECT_EQ(handles.LiveCount(), 1);
    RecordingVisitor visitor;
    EXPECT_TRUE(handle->Visit(&visitor));
    EXPECT_TRUE(visitor.seen.empty());
    handle->ReleaseDependent();
    EXPECT_EQ(handles.LiveCount(), 0);
}

}  // namespace
