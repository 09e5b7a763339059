#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_texture.h"
#include "pane_test_kind.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"

namespace {

using qmgl::scl::CLayout;
using qmgl::scl::S_RESOURCE_SOURCE;
using qmgl::scl::S_RESOURCE_VALUE;
using scltest::TestPane;

// A dynamic layout with room for `entries` dictionary entries and two panes
// that count their notifications.
struct DictionaryRig {
    explicit DictionaryRig(uint32_t entries = 4)
    {
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, entries, 4, 0, 0));
        for (TestPane*& pane : panes) {
            pane = TestPane::MakeReady(layout->GetObjectAllocator(), holder, "p");
            layout->AddPane(pane);
            pane->ReleaseReference();
        }
    }
    ~DictionaryRig()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
    }
    DictionaryRig(const DictionaryRig&) = delete;
    DictionaryRig& operator=(const DictionaryRig&) = delete;

    S_RESOURCE_VALUE* Placeholder(const char* name)
    {
        return layout->BindResource(name, S_RESOURCE_SOURCE{}, nullptr, false);
    }
    int32_t BoundCalls(int index) const { return panes[index]->m_boundCalls; }

    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    CLayout* layout = nullptr;
    TestPane* panes[2] = {};
};

TEST(LayoutResources, PlaceholdersResolveAndNotifyEveryPaneOnce)
{
    DictionaryRig rig;
    scltest::FakeTexture first(8, 8);
    scltest::FakeTexture second(8, 8);
    S_RESOURCE_VALUE* a = rig.Placeholder("a");
    S_RESOURCE_VALUE* b = rig.Placeholder("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rig.layout->GetUnresolvedCount(), 2);
    EXPECT_FALSE(rig.layout->AreResourcesBound());
    EXPECT_EQ(a->kind, qmgl::scl::kValueNone);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);

    EXPECT_EQ(rig.layout->BindTexture("a", &first.texture, false), a);
    EXPECT_EQ(rig.layout->GetUnresolvedCount(), 1);
    EXPECT_EQ(rig.BoundCalls(0), 0);
    EXPECT_EQ(first.Count(), 2);  // the slot's count; the call's own is gone

    EXPECT_EQ(rig.layout->BindTexture("b", &second.texture, false), b);
    EXPECT_EQ(rig.layout->GetUnresolvedCount(), 0);
    EXPECT_TRUE(rig.layout->AreResourcesBound());
    EXPECT_EQ(rig.BoundCalls(0), 1);
    EXPECT_EQ(rig.BoundCalls(1), 1);
    EXPECT_EQ(rig.layout->GetResourceCount(), 2);

    // Rebinding and new bound entries never notify again.
    EXPECT_NE(rig.layout->BindTexture("b", &first.texture, true), nullptr);
    void* raw = &first.texture.Record();
    EXPECT_NE(rig.layout->BindPointer("c", &raw, false), nullptr);
    EXPECT_EQ(rig.BoundCalls(0), 1);
    EXPECT_EQ(rig.layout->GetResourceCount(), 3);
    EXPECT_EQ(first.Count(), 3);
    EXPECT_EQ(second.Count(), 1);

    rig.layout->ReleaseReference();
    rig.layout = nullptr;
    EXPECT_EQ(first.Count(), 1);
}

TEST(LayoutResources, BindingScenarios)
{
    // Each case starts from a dictionary of capacity 2 holding "tex" bound
    // to texture A (count 2: the test's and the slot's).
    enum Action { kBindNoReplace, kRebindPart, kRebindPointer, kPrefix, kEmptySource, kFull, kLongName };
    struct Case {
        const char* name;
        Action action;
        bool answered;       // a slot comes back
        int32_t kind;        // kind of "tex" afterwards
        int32_t countA;      // texture A's count afterwards
        int32_t replaced;    // OnResourceReplaced calls per pane
        uint32_t entries;    // dictionary entries afterwards
    };
    const Case cases[] = {
        {"bound name without replace keeps its value", kBindNoReplace, false, 1, 2, 0, 1},
        {"rebind to a part keeps address and index", kRebindPart, true, 2, 1, 1, 1},
        {"rebind to a plain pointer", kRebindPointer, true, 0, 1, 1, 1},
        {"prefix names never match", kPrefix, true, 1, 2, 0, 2},
        {"a valueless source for a bound name", kEmptySource, false, 1, 2, 0, 1},
        {"a full dictionary still rebinds", kFull, true, 2, 1, 1, 2},
        {"64-character names are refused", kLongName, false, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scltest::FakeTexture a(32, 32);
        scltest::FakeTexture b(64, 64);
        testsupport::RecordingAllocator partHeap;
        const float corners[8] = {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f};
        qmgl::scl::CTexturePart* part = qmgl::scl::CTexturePart::Create(&partHeap, "part", &b.texture, corners);
        ASSERT_NE(part, nullptr);
        {
            DictionaryRig rig(2);
            S_RESOURCE_VALUE* slot = rig.layout->BindTexture("tex", &a.texture, false);
            ASSERT_NE(slot, nullptr);
            S_RESOURCE_VALUE* answer = nullptr;
            void* raw = &b.texture.Record();
            switch (c.action) {
            case kBindNoReplace:
                answer = rig.layout->BindTexture("tex", &b.texture, false);
                break;
            case kRebindPart:
                answer = rig.layout->BindTexturePart("tex", part, true);
                break;
            case kRebindPointer:
                answer = rig.layout->BindPointer("tex", &raw, true);
                break;
            case kPrefix:
                answer = rig.layout->BindTexture("te", &b.texture, false);
                EXPECT_NE(answer, slot);
                break;
            case kEmptySource:
                answer = rig.layout->BindResource("tex", S_RESOURCE_SOURCE{}, nullptr, true);
                break;
            case kFull:
                ASSERT_NE(rig.layout->BindTexture("other", &b.texture, false), nullptr);
                EXPECT_EQ(rig.layout->BindTexture("third", &b.texture, false), nullptr);
                answer = rig.layout->BindTexturePart("tex", part, true);
                break;
            case kLongName:
                answer = rig.layout->BindTexture(std::string(64, 'x').c_str(), &b.texture, false);
                break;
            }
            EXPECT_EQ(answer != nullptr, c.answered);
            if (c.action != kPrefix && answer != nullptr) {
                EXPECT_EQ(answer, slot);
            }
            EXPECT_EQ(slot->kind, c.kind);
            EXPECT_EQ(slot->index, 0);
            EXPECT_EQ(slot->owner, rig.layout);
            EXPECT_EQ(rig.layout->FindResource("tex"), slot);
            EXPECT_EQ(a.Count(), c.countA);
            EXPECT_EQ(rig.panes[0]->m_replacedCalls, c.replaced);
            EXPECT_EQ(rig.panes[1]->m_replacedCalls, c.replaced);
            if (c.replaced != 0) {
                EXPECT_EQ(rig.panes[0]->m_lastReplaced, slot);
            }
            EXPECT_EQ(rig.layout->GetDictionaryCount(), c.entries);
            EXPECT_EQ(rig.layout->GetResourceCount(), static_cast<int32_t>(c.entries));
        }
        // The layout's counts are all gone with it.
        EXPECT_EQ(a.Count(), 1);
        EXPECT_EQ(part->GetReferenceCount(), 1);
        part->ReleaseReference();
        EXPECT_EQ(b.Count(), 1);
    }
}

TEST(LayoutResources, DescriptorsAndNamesAreStoredVerbatim)
{
    DictionaryRig rig;
    uint8_t descriptor[qmgl::scl::kResourceDescriptorSize];
    for (uint32_t i = 0; i < sizeof(descriptor); ++i)
        descriptor[i] = static_cast<uint8_t>(i + 1);
    const std::string longest(63, 'n');
    ASSERT_NE(rig.layout->BindResource(longest.c_str(), S_RESOURCE_SOURCE{}, descriptor, false), nullptr);
    const qmgl::scl::S_RESOURCE_ENTRY* entry = rig.layout->GetResourceEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->name), longest);
    EXPECT_EQ(std::memcmp(entry->descriptor, descriptor, sizeof(descriptor)), 0);
    EXPECT_EQ(rig.layout->GetResourceEntry(1), nullptr);
}

}  // namespace

namespace {

TEST(LayoutResources, QueriesAnswerOnlyForOwnValues)
{
    // The texture and the part's heap outlive the layouts that count on them.
    scltest::FakeTexture sheet(256, 128);
    testsupport::RecordingAllocator partHeap;
    DictionaryRig rig;
    DictionaryRig other;
    const float corners[8] = {0, 0, 0.5f, 0, 0, 1, 0.5f, 1};
    qmgl::scl::CTexturePart* part = qmgl::scl::CTexturePart::Create(&partHeap, "half", &sheet.texture, corners);
    qmgl::S_TEXTURE record = scltest::MakeTextureRecord(40, 30);
    void* raw = &record;
    S_RESOURCE_VALUE* texture = rig.layout->BindTexture("t", &sheet.texture, false);
    S_RESOURCE_VALUE* halfPart = rig.layout->BindTexturePart("p", part, false);
    S_RESOURCE_VALUE* pointer = rig.layout->BindPointer("r", &raw, false);
    S_RESOURCE_VALUE* foreign = other.layout->BindTexture("t", &sheet.texture, false);
    S_RESOURCE_VALUE* pending = rig.Placeholder("later");

    struct Case {
        const char* name;
        const S_RESOURCE_VALUE* value;
        uint32_t width;
        uint32_t height;
        const qmgl::CTextureObject* texture;
        const qmgl::CTextureObject* withPart;
    };
    const Case cases[] = {
        {"texture", texture, 256, 128, &sheet.texture, &sheet.texture},
        {"part", halfPart, 128, 128, nullptr, &sheet.texture},
        {"plain record", pointer, 40, 30, nullptr, nullptr},
        {"another layout's value", foreign, 0, 0, nullptr, nullptr},
        {"placeholder", pending, 0, 0, nullptr, nullptr},
        {"null", nullptr, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t width = 7;
        uint32_t height = 7;
        rig.layout->GetResourceSize(&width, &height, c.value);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(rig.layout->GetResourceTexture(c.value, false), c.texture);
        EXPECT_EQ(rig.layout->GetResourceTexture(c.value, true), c.withPart);
    }
    ASSERT_NE(rig.layout->GetFirstUnboundResource(), nullptr);
    EXPECT_STREQ(rig.layout->GetFirstUnboundResource()->name, "later");
    EXPECT_EQ(other.layout->GetFirstUnboundResource(), nullptr);
    part->ReleaseReference();
}

}  // namespace

namespace {

// A full dictionary takes a new name only after GrowResources: carved
// (static) storage moves to the holder with its entries and slots intact,
// dynamic storage grows where it is, and nothing leaks either way.
TEST(LayoutResources, GrowResourcesMakesRoomInAFullDictionary)
{
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        testsupport::RecordingAllocator heap;
        qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        CLayout* layout = CLayout::Create(&heap, nullptr, nullptr, 0, 8192, dynamic);
        ASSERT_TRUE(layout != nullptr && holder != nullptr);
        layout->SetStorageHolder(holder);
        ASSERT_TRUE(layout->ReserveStorage(holder, 2, 1, 0, 0));
        scltest::FakeTexture texture(8, 8);
        S_RESOURCE_VALUE* a = layout->BindTexture("a", &texture.texture, false);
        S_RESOURCE_VALUE* b = layout->BindTexture("b", &texture.texture, false);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(layout->BindTexture("cos_texture", &texture.texture, false), nullptr);  // full

        EXPECT_TRUE(layout->GrowResources(1));
        EXPECT_EQ(layout->GetDictionaryCapacity(), 3u);
        S_RESOURCE_VALUE* grown = layout->BindTexture("cos_texture", &texture.texture, false);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(layout->FindResource("a"), a);  // slots keep their addresses
        EXPECT_EQ(layout->FindResource("b"), b);
        EXPECT_EQ(layout->FindResource("cos_texture"), grown);
        EXPECT_EQ(layout->BindTexture("map_texture", &texture.texture, false), nullptr);  // grew by one only
        EXPECT_TRUE(layout->GrowResources(0));

        layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
}

}  // namespace
