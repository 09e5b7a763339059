// Texture binding tables: slots start at their own records, clones share
// the source's slot pointers until reset, and the device allocator gets
// every block back.
#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_table.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CTextureTable;
using qmgl::S_TEXTURE;

TEST(TextureTable, SlotsPointAtTheirOwnRecordsUntilPointedElsewhere)
{
    testsupport::RecordingAllocator heap;
    CTextureTable* table = CTextureTable::Create(&heap, 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetReferenceCount(), 1);
    EXPECT_EQ(table->GetSlotCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table->GetSlot(i), table->GetEntry(i)) << i;
        EXPECT_EQ(table->GetEntry(i)->resource, nullptr) << "records start cleared";
    }
    EXPECT_EQ(table->GetSlot(3), nullptr);
    EXPECT_EQ(table->GetEntry(3), nullptr);

    S_TEXTURE other{};
    EXPECT_TRUE(table->SetSlot(1, &other));
    EXPECT_FALSE(table->SetSlot(3, &other));
    EXPECT_EQ(table->GetSlot(1), &other);

    // The clone samples what the source's slots point at, until reset.
    CTextureTable* clone = CTextureTable::Clone(&heap, *table);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSlot(0), table->GetEntry(0));
    EXPECT_EQ(clone->GetSlot(1), &other);
    clone->ResetSlots();
    EXPECT_EQ(clone->GetSlot(0), clone->GetEntry(0));
    EXPECT_EQ(clone->GetSlot(1), clone->GetEntry(1));
    EXPECT_TRUE(table->SetSlot(1, nullptr));
    EXPECT_EQ(table->GetSlot(1), table->GetEntry(1)) << "null points back at its own record";

    clone->ReleaseReference();
    table->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(TextureTable, RefusedSizesAndTheDevicesOwnTables)
{
    testsupport::RecordingAllocator heap;
    EXPECT_EQ(CTextureTable::Create(&heap, 0), nullptr);
    EXPECT_EQ(CTextureTable::Create(&heap, CTextureTable::kMaxSlots + 1), nullptr);
    EXPECT_EQ(CTextureTable::Create(nullptr, 1), nullptr);
    heap.FailNext(1);
    EXPECT_EQ(CTextureTable::Create(&heap, 1), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);

    devicetest::DeviceRig rig;
    CTextureTable* table = rig.device->CreateTextureTable(1);
    ASSERT_NE(table, nullptr);
    CTextureTable* copy = rig.device->CloneTextureTable(table);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSlot(0), table->GetEntry(0));
    EXPECT_EQ(rig.device->CloneTextureTable(nullptr), nullptr);
    copy->ReleaseReference();
    table->ReleaseReference();
}

}  // namespace
