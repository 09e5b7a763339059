#include "system/save/photo_save_data_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "character/character_types.h"
#include "game/photograph/photograph_manager.h"
#include "host/os/file/file.h"
#include "support/app/game_system_services_scope.h"
#include "support/save/album_writer.h"
#include "support/arena_scope.h"
#include "support/save/save_folder_scope.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_services.h"

namespace {

using System::PhotoSaveDataManager;
using testsupport::AlbumRecordFields;

std::atomic<int> g_fileReads{0};
void CountRead(int64_t, uint64_t, uint64_t)
{
    g_fileReads.fetch_add(1);
}

std::string PhotoItem(uint32_t number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "PHOTODATA%03u", number);
    return name;
}

class PhotoSaveDataManagerTest : public ::testing::Test {
protected:
    PhotoSaveDataManagerTest()
    {
        save.SetRunWorkersInline(true);
        album.SetSaveDataManager(&save);
        EXPECT_TRUE(album.Open());
    }
    ~PhotoSaveDataManagerTest() override { host::os::SetFileReadHook(nullptr); }

    // Steps the manager and the album until both have nothing left to do.
    void Pump()
    {
        for (int step = 0; step < 1000; ++step) {
            save.UpdateRequest();
            album.Update();
            if (!album.IsRunning() && album.GetPending() == 0 && !save.IsBusy())
                return;
        }
        ADD_FAILURE() << "the album did not come to rest";
    }
    void LoadAlbum(const std::vector<AlbumRecordFields>& records)
    {
        folder.WriteItem("HEADERDATA", testsupport::AlbumHeaderBytes(records));
        album.FreeAll();
        album.RequestLoadHeader();
        Pump();
    }
    std::vector<uint32_t> HeaderNumbers()
    {
        const std::vector<uint8_t> bytes = folder.ReadItem("HEADERDATA");
        std::vector<uint32_t> numbers;
        if (bytes.size() < 4)
            return numbers;
        uint32_t count = 0;
        std::memcpy(&count, bytes.data(), 4);
        EXPECT_EQ(bytes.size(), 4 + 80 * uint64_t{count});
        for (uint32_t i = 0; i < count && 4 + 80 * (i + 1) <= bytes.size(); ++i) {
            uint32_t number = 0;
            std::memcpy(&number, bytes.data() + 4 + 80 * i, 4);
            numbers.push_back(number);
        }
        return numbers;
    }

    testsupport::ArenaScope arenas;
    testsupport::SaveFolderScope folder;
    System::SaveDataManager save;
    PhotoSaveDataManager album;
};

TEST_F(PhotoSaveDataManagerTest, AnAddedPhotoTakesTheSmallestFreeNumberAndIsListedLast)
{
    LoadAlbum({{.number = 0}, {.number = 1}, {.number = 3}});
    ASSERT_EQ(album.GetPhotoCount(), 3);
    std::vector<uint8_t> pixels = testsupport::PhotoPixels(7);
    Game::Photograph::PhotoDataContainer photo;
    photo.image.Set(pixels.data(), static_cast<int32_t>(pixels.size()));
    photo.info.score = 4321;
    album.RequestAddPhoto(&photo.info, &photo.image);
    Pump();
    EXPECT_EQ(photo.info.albumNumber, 2u);
    EXPECT_EQ(HeaderNumbers(), (std::vector<uint32_t>{0, 1, 3, 2}));
    const std::vector<uint8_t> header = folder.ReadItem("HEADERDATA");
    uint32_t score = 0;
    std::memcpy(&score, header.data() + 4 + 80 * 3 + 16, 4);
    EXPECT_EQ(score, 4321u);
    EXPECT_EQ(folder.ReadItem("PHOTODATA002"), pixels);
    EXPECT_EQ(album.GetPhotoCount(), 3) << "the list changes only with the next header load";
}

TEST_F(PhotoSaveDataManagerTest, DeletingTheOnlyPhotoWritesAnEmptyHeaderBeforeDeletingTheItem)
{
    LoadAlbum({{.number = 5}});
    folder.WriteItem("PHOTODATA005", testsupport::PhotoPixels(5));
    album.RequestDeletePhoto(0);
    for (int step = 0; step < 100 && album.GetSubStep() < 23 && album.IsRunning(); ++step) {
        save.UpdateRequest();
        album.Update();
    }
    EXPECT_EQ(folder.ReadItem("HEADERDATA"), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(folder.HasItem("PHOTODATA005")) << "the header goes first";
    Pump();
    EXPECT_FALSE(folder.HasItem("PHOTODATA005"));
    album.RequestDeletePhoto(1);
    EXPECT_FALSE(album.IsRunning()) << "an index past the list is ignored";
}

class AlbumPageTest : public PhotoSaveDataManagerTest {
protected:
    void SetUp() override
    {
        std::vector<AlbumRecordFields> records;
        for (uint32_t i = 0; i < 50; ++i)
            records.push_back({.number = i, .shotTime = 1000 - i});  // newest first keeps this order
        LoadAlbum(records);
        ASSERT_EQ(album.GetPhotoCount(), 50);
        for (uint32_t i = 40; i < 50; ++i)
            folder.WriteItem(PhotoItem(i), testsupport::PhotoPixels(i));
    }
};

TEST_F(AlbumPageTest, ASequentialLoadFillsTheSlotsOfItsIndexesAndStopsAtTheEnd)
{
    g_fileReads.store(0);
    host::os::SetFileReadHook(&CountRead);
    album.StartSequentialLoad(40);
    Pump();
    EXPECT_EQ(g_fileReads.load(), 10);
    EXPECT_FALSE(album.IsSequentialLoadActive());
    for (int32_t slot = 0; slot < PhotoSaveDataManager::kSlotCount; ++slot) {
        const Game::Photograph::ImageBuffer* texture = album.GetSlotTexture(slot);
        if (slot < 8 || slot > 17) {
            EXPECT_EQ(texture, nullptr) << slot;
            continue;
        }
        ASSERT_NE(texture, nullptr) << slot;
        const std::vector<uint8_t> expected = testsupport::PhotoPixels(40 + slot - 8);
        EXPECT_EQ(std::memcmp(texture->GetData(), expected.data(), expected.size()), 0) << slot;
    }
}

TEST_F(AlbumPageTest, ViewingAPhotoTheSlotAlreadyHoldsReadsNoFile)
{
    album.StartSequentialLoad(40);
    Pump();
    g_fileReads.store(0);
    host::os::SetFileReadHook(&CountRead);
    album.RequestViewPhoto(41);
    Pump();
    ASSERT_NE(album.GetViewTexture(), nullptr);
    EXPECT_EQ(album.GetViewTexture()->GetData(), album.GetSlotTexture(9)->GetData());
    EXPECT_EQ(g_fileReads.load(), 0);
    // Photo 9 has slot 9 too, but its own item: that is read (and missing).
    album.RequestViewPhoto(9);
    Pump();
    EXPECT_EQ(album.GetViewTexture(), nullptr);
}

TEST_F(AlbumPageTest, APhotoItemOfAnotherSizeGetsNoTexture)
{
    folder.WriteItem(PhotoItem(3), std::vector<uint8_t>(1000, 1));
    const int64_t before = album.GetAllocatedBytes();
    album.RequestViewPhoto(3);
    Pump();
    EXPECT_EQ(album.GetViewTexture(), nullptr);
    EXPECT_EQ(album.GetAllocatedBytes(), before) << "no buffer was kept";
    album.RequestViewPhoto(45);
    Pump();
    EXPECT_NE(album.GetViewTexture(), nullptr);
}

TEST_F(PhotoSaveDataManagerTest, AViewAskedWhileTheManagerIsBusyWaitsAsPending)
{
    LoadAlbum({{.number = 0}});
    folder.WriteItem("PHOTODATA000", testsupport::PhotoPixels(0));
    ASSERT_TRUE(save.RequestItemSize("HEADERDATA"));
    album.RequestViewPhoto(0);
    EXPECT_FALSE(album.IsRunning());
    EXPECT_EQ(album.GetPending(), PhotoSaveDataManager::kPendingView);
    EXPECT_TRUE(album.IsWorking());
    Pump();
    EXPECT_EQ(album.GetPending(), 0);
    EXPECT_FALSE(album.IsWorking());
    EXPECT_NE(album.GetViewTexture(), nullptr);
}

// A buffer a request still fills is freed only once that request has ended.
TEST_F(AlbumPageTest, FreeingWhileAWorkerFillsASlotWaitsForTheRequestToEnd)
{
    album.StartSequentialLoad(40);
    while (save.GetRequestState() != System::SaveDataManager::kStateLoadItem) {
        save.UpdateRequest();
        album.Update();
    }
    const int64_t held = album.GetAllocatedBytes();
    ASSERT_GE(held, 921600);
    album.FreeAll();
    EXPECT_GE(album.GetAllocatedBytes(), 921600) << "the slot's buffer is still the worker's";
    while (save.IsBusy())
        save.UpdateRequest();
    album.Update();
    EXPECT_EQ(album.GetAllocatedBytes(), 0);
}

TEST_F(PhotoSaveDataManagerTest, BadHeadersLoadAsAnEmptyAlbumAndForeignNumbersAreDropped)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t count;
    };
    const std::vector<AlbumRecordFields> two = {{.number = 1}, {.number = 2}};
    const Case cases[] = {
        {"count above the capacity", testsupport::AlbumHeaderBytes(two, 161), 0},
        {"fewer records than the count", testsupport::AlbumHeaderBytes(two, 3), 0},
        {"shorter than a count", {1, 0}, 0},
        {"number past the album", testsupport::AlbumHeaderBytes({{.number = 160}, {.number = 4}}), 1},
        {"a good header", testsupport::AlbumHeaderBytes(two), 2},
    };
    for (const Case& c : cases) {
        folder.WriteItem("HEADERDATA", c.bytes);
        album.FreeAll();
        album.RequestLoadHeader();
        Pump();
        EXPECT_EQ(album.GetPhotoCount(), c.count) << c.name;
    }
}

TEST(AlbumSortTest, EachKindOrdersByItsKey)
{
    System::AlbumList list;
    const int32_t scores[] = {5, 90, 30};
    const int32_t missions[] = {7, 2, 4};
    for (int i = 0; i < 3; ++i) {
        list.records[i].albumNumber = static_cast<uint32_t>(i);
        list.records[i].score = scores[i];
        list.records[i].mission = missions[i];
    }
    list.count = 3;
    System::SortAlbum(&list, 1);
    EXPECT_EQ(list.records[0].score, 90);
    EXPECT_EQ(list.records[2].score, 5);
    System::SortAlbum(&list, 4);
    EXPECT_EQ(list.records[0].mission, 2);
    EXPECT_EQ(list.records[2].mission, 7);
}

TEST(AlbumSortTest, CatalogueRanksFollowTheListAndUnlistedComeLast)
{
    struct Case {
        int32_t textId;
        uint32_t rank;
    };
    const Case cases[] = {
        {12233, 0},   {12236, 1},   {12254, 2},   {12239, 3},   {12251, 7},          {12257, 8},
        {12275, 13},  {12359, 41},  {12000, 42},  {12120, 162}, {12369, 163},        {12423, 217},
        {12176, 218}, {12200, 242}, {12202, 243}, {12230, 257}, {12272, 0xFFFFFFFF}, {12201, 0xFFFFFFFF},
        {12240, 0xFFFFFFFF},        {-1, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(System::CatalogueRank(c.textId), c.rank) << c.textId;

    // The names are the game's; the photo events are this test's.
    testsupport::GameSystemServicesScope services;
    System::SaveServices withEvents = System::GetSaveServices();
    withEvents.photoEventGhost = [](int32_t event) { return event == 3 ? 216 : -1; };
    System::SetSaveServices(withEvents);
    System::AlbumList list;
    list.records[0].photoEventId = 9;  // an event without a ghost: unlisted
    list.records[1].photoEventId = 3;  // ghost 216's name, first in the catalogue
    list.count = 2;
    System::SortAlbum(&list, 3);
    EXPECT_EQ(list.records[0].photoEventId, 3);
}

TEST(AlbumSortTest, SubjectsAreNamedByTheGamesLookupsAndByNothingWithoutThem)
{
    System::AlbumPhotoRecord ghost;
    ghost.photoEventId = 3;
    System::AlbumPhotoRecord character;
    character.subjectType = 1;
    System::AlbumPhotoRecord nobody;
    EXPECT_EQ(System::SubjectTextId(ghost), -1);
    EXPECT_EQ(System::SubjectTextId(character), -1);
    {
        testsupport::GameSystemServicesScope services;
        System::SaveServices withEvents = System::GetSaveServices();
        withEvents.photoEventGhost = [](int32_t event) { return event == 3 ? 216 : -1; };
        System::SetSaveServices(withEvents);
        EXPECT_EQ(System::SubjectTextId(ghost), 12233) << "ghost 216's name";
        EXPECT_EQ(System::SubjectTextId(character), Character::GetCharacterNameMessageId(1));
        EXPECT_NE(System::SubjectTextId(character), -1);
        EXPECT_EQ(System::SubjectTextId(nobody), -1) << "subject 80 is none";
    }
    EXPECT_EQ(System::SubjectTextId(character), -1) << "the scope takes the lookups away";
}

}  // namespace
