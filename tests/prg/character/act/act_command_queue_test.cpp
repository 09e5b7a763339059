#include "character/act/act_command_queue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "character/act/act_behavior.h"
#include "character/act/act_name_list.h"
#include "character/act/character_put_service.h"
#include "character/character_manager.h"
#include "item/put/put_item.h"
#include "item/put/put_scene_context.h"
#include "support/arena_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/loadset/test_load_set.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActCommandQueue;
using Character::CharacterManager;

// Room in the character arena for a whole spawn range of characters.
System::ArenaSizing WideCharacterArena()
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaCharacter] = uint64_t{64} << 20;
    return sizing;
}

// The character set of the spawned type.
int32_t g_spawnSetIndex = -1;

LoadSet* MakeSpawnSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<testsupport::TestLoadSet>(g_spawnSetIndex, static_cast<int32_t>(instance));
}

void DropLoadSetManagers()
{
    System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class ActCommandQueueTest : public ::testing::Test {
protected:
    // Spawns need the scene's context and type 12's load set, ready in
    // every instance the tests spawn in.
    void SetUp() override
    {
        CharacterManager::Initialize();
        m_queue = System::ResourceSetupQueue::Create(m_arenas.Context());
        ASSERT_NE(m_queue, nullptr);
        DropLoadSetManagers();
        System::InitializeLoadSetIdHelper();
        m_tables.character[kSpawnSet].characterId = 12;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        g_spawnSetIndex = System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(12);
        ASSERT_EQ(g_spawnSetIndex, kSpawnSet);
        m_factories[g_spawnSetIndex] = &MakeSpawnSet;
        System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
        sets->SetFactoryTable(m_factories);
        testsupport::g_readyIndices.insert(g_spawnSetIndex);
        for (const uint32_t instance : {0u, 3u, 4u, 6u})
            ASSERT_NE(sets->Load(g_spawnSetIndex, System::get_game_allocator(), instance), nullptr);
        sets->Update();
        Item::SetPutSceneContext(this, nullptr);
        Item::PutItem::InstallCharacterPut();
    }
    void TearDown() override
    {
        while (ActCommandQueue::GetUserCount() > 0)
            ActCommandQueue::RemoveUser();
        CharacterManager::Shutdown();
        Item::SetPutSceneContext(nullptr, nullptr);
        Character::SetCharacterPutFunction(nullptr);
        System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
        sets->ReleaseAll();
        m_queue->Flush();
        for (int i = 0; i < 64 && sets->GetFinalizingCount() > 0; ++i)
            sets->Update();
        testsupport::g_readyIndices.clear();
        DropLoadSetManagers();
    }

    testsupport::ArenaScope m_arenas{WideCharacterArena()};
    System::ResourceSetupQueue* m_queue = nullptr;
    System::LoadSetFactory m_factories[System::kLoadSetCount] = {};
    static constexpr int32_t kSpawnSet = 60;
    testsupport::RigTables m_tables;
};

// Appends its letter when run; counts its destruction.
struct LogCommand {
    std::string* log;
    char letter;
    int32_t* destroyed;
    LogCommand(std::string* l, char c, int32_t* d) : log(l), letter(c), destroyed(d) {}
    LogCommand(LogCommand&& other) noexcept : log(other.log), letter(other.letter), destroyed(other.destroyed)
    {
        other.destroyed = nullptr;
    }
    ~LogCommand()
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    void Execute() { log->push_back(letter); }
};

TEST_F(ActCommandQueueTest, CommandsRunInQueueOrderOnce)
{
    std::string log;
    int32_t destroyed = 0;
    EXPECT_FALSE(ActCommandQueue::Queue(LogCommand(&log, 'X', nullptr)));  // no host, no queue
    ActCommandQueue::ExecuteAll();
    ActCommandQueue::AddUser();
    ActCommandQueue::AddUser();
    ASSERT_NE(ActCommandQueue::Get(), nullptr);
    ASSERT_TRUE(ActCommandQueue::Queue(LogCommand(&log, 'A', &destroyed)));
    ASSERT_TRUE(ActCommandQueue::Queue(LogCommand(&log, 'B', &destroyed)));
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 2);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(log, "AB");
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 0);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(log, "AB");
    // The last host destroys pending commands without running them.
    ASSERT_TRUE(ActCommandQueue::Queue(LogCommand(&log, 'C', &destroyed)));
    ActCommandQueue::RemoveUser();
    EXPECT_NE(ActCommandQueue::Get(), nullptr);
    ActCommandQueue::RemoveUser();
    EXPECT_EQ(ActCommandQueue::Get(), nullptr);
    EXPECT_EQ(log, "AB");
    EXPECT_EQ(destroyed, 3);
}

// Queues a follower while it runs.
struct ChainCommand {
    std::string* log;
    void Execute()
    {
        log->push_back('1');
        ActCommandQueue::Queue(LogCommand(log, '2', nullptr));
    }
};

TEST_F(ActCommandQueueTest, ACommandQueuedDuringTheRunRunsAtTheNextStep)
{
    std::string log;
    ActCommandQueue::AddUser();
    ASSERT_TRUE(ActCommandQueue::Queue(ChainCommand{&log}));
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(log, "1");
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 1);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(log, "12");
}

TEST_F(ActCommandQueueTest, ModeSlotsStartUnsetAndLiveWithTheQueue)
{
    EXPECT_EQ(ActCommandQueue::GetModeSlot(0), -1);  // no queue
    ActCommandQueue::SetModeSlot(0, 5);
    ActCommandQueue::AddUser();
    for (int32_t slot = 0; slot < ActCommandQueue::kModeSlotCount; ++slot)
        EXPECT_EQ(ActCommandQueue::GetModeSlot(slot), -1) << slot;
    ActCommandQueue::SetModeSlot(11, 42);
    EXPECT_EQ(ActCommandQueue::GetModeSlot(11), 42);
#ifdef NDEBUG
    // Outside 0-11: reads give -1, writes go nowhere.
    ActCommandQueue::SetModeSlot(12, 7);
    ActCommandQueue::SetModeSlot(-1, 7);
    EXPECT_EQ(ActCommandQueue::GetModeSlot(12), -1);
    EXPECT_EQ(ActCommandQueue::GetModeSlot(-1), -1);
#endif
    ActCommandQueue::ClearModeSlot(11);
    EXPECT_EQ(ActCommandQueue::GetModeSlot(11), -1);
    ActCommandQueue::SetModeSlot(3, 9);
    ActCommandQueue::RemoveUser();
    ActCommandQueue::AddUser();
    EXPECT_EQ(ActCommandQueue::GetModeSlot(3), -1);  // a new queue, new slots
}

TEST_F(ActCommandQueueTest, SpawnsTakeTheFirstFreeIdOfTheRange)
{
    ActCommandQueue::AddUser();
    ASSERT_NE(CharacterManager::CreateCharacter(12, 10000, 0), nullptr);
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{1, 2, 3, 1}, 0.5f, -1, 1, 4);
    ActCommandQueue::ExecuteAll();
    Character::CharacterObject* spawned = CharacterManager::Find(12, 10001);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetResourceInstance(), 4);
    // Mode value -1 leaves the mode key alone; keepFade 1 leaves it shown.
    EXPECT_EQ(spawned->blackboard.Find(Act::Keys::Mode), nullptr);
    EXPECT_EQ(spawned->blackboard.FindInt(Act::Keys::Mode), -1);
    EXPECT_FALSE(spawned->blackboard.FindBool(Act::Keys::ActRestart));
    EXPECT_FLOAT_EQ(spawned->fade0.GetWeight(), 1.0f);
}

TEST_F(ActCommandQueueTest, ASpawnWithAModeRestartsItsActAndMayStartHidden)
{
    ActCommandQueue::AddUser();
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{0, 0, 0, 1}, 0.0f, 17, 0, 0);
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{0, 0, 0, 1}, 0.0f, 0, 1, 0);
    ActCommandQueue::ExecuteAll();
    Character::CharacterObject* hidden = CharacterManager::Find(12, 10000);
    Character::CharacterObject* shown = CharacterManager::Find(12, 10001);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(hidden->blackboard.FindInt(Act::Keys::Mode), 17);
    EXPECT_TRUE(hidden->blackboard.FindBool(Act::Keys::ActRestart));
    EXPECT_EQ(hidden->fade0.GetWeight(), 0.0f);
    EXPECT_EQ(shown->blackboard.FindInt(Act::Keys::Mode), 0);  // 0 is a mode like any other
    EXPECT_FLOAT_EQ(shown->fade0.GetWeight(), 1.0f);
}

// Without the items' put installed a spawn puts nobody, and the command
// still runs out of the queue.
TEST_F(ActCommandQueueTest, NoSpawnWithoutAPut)
{
    Character::SetCharacterPutFunction(nullptr);
    ActCommandQueue::AddUser();
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{0, 0, 0, 1}, 0.0f, 17, 0, 0);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(CharacterManager::Find(12, ActCommandQueue::kSpawnFirstId), nullptr);
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(-1), 0);
}

TEST_F(ActCommandQueueTest, NoSpawnWhenTheRangeIsFull)
{
    ActCommandQueue::AddUser();
    for (uint32_t id = ActCommandQueue::kSpawnFirstId; id < ActCommandQueue::kSpawnEndId; ++id)
        ASSERT_NE(CharacterManager::CreateCharacter(12, static_cast<uint16_t>(id), 0), nullptr) << id;
    const int64_t before = CharacterManager::GetCount();
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{}, 0.0f, -1, 1, 0);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(CharacterManager::GetCount(), before);
    EXPECT_EQ(CharacterManager::Find(12, ActCommandQueue::kSpawnEndId), nullptr);
}

TEST_F(ActCommandQueueTest, ASpawnHereStandsWhereTheCallerStandsTurnedLikeIt)
{
    ActCommandQueue::AddUser();
    Character::CharacterObject* caller = CharacterManager::CreateCharacter(30, 1, 3);
    struct Case {
        const char* name;
        float x, z;  // the caller's forward axis
    };
    const Case cases[] = {{"ahead", 0, 1}, {"+x", 1, 0}, {"-x", -1, 0}, {"behind", 0, -1}, {"-x ahead", -0.6f, 0.8f}};
    uint16_t id = 10000;
    for (const Case& c : cases) {
        caller->SetWorldMatrix(Math::Matrix44{{{c.z, 0, -c.x, 0}, {0, 1, 0, 0}, {c.x, 0, c.z, 0}, {5, 6, 7, 1}}});
        ActCommandQueue::PutNewCharacterHere(caller, 12, -1, 1);
        ActCommandQueue::ExecuteAll();
        Character::CharacterObject* spawned = CharacterManager::Find(12, id++);
        ASSERT_NE(spawned, nullptr) << c.name;
        const Math::Matrix44& world = spawned->GetWorldMatrix();
        EXPECT_NEAR(world.r[2].x, c.x, 1e-5f) << c.name;
        EXPECT_NEAR(world.r[2].z, c.z, 1e-5f) << c.name;
        EXPECT_EQ(world.r[3].x, 5.0f) << c.name;
        EXPECT_EQ(world.r[3].z, 7.0f) << c.name;
        EXPECT_EQ(spawned->GetResourceInstance(), 3) << c.name;
    }
    // A vertical or tiny axis gives yaw 0.
    EXPECT_EQ(ActCommandQueue::YawOfForward(Math::Vector4{0, 1, 0, 0}), 0.0f);
    EXPECT_EQ(ActCommandQueue::YawOfForward(Math::Vector4{0.001f, 0, 0, 0}), 0.0f);
    EXPECT_NEAR(ActCommandQueue::YawOfForward(Math::Vector4{-2, 5, 0, 0}), -1.5707964f, 1e-6f);
}

TEST_F(ActCommandQueueTest, TheBehaviourFormsTakeTheModeFromTheCallersActiveList)
{
    using Character::ActNameView;
    const ActNameView names[] = {{"BUDDY_NORMAL_MODE", 17}, {"KAGOME_G_ANGRY_MODE", 19}};  // ids 115, 37
    Character::ActModeList modes;
    modes.Assign(std::begin(names), std::end(names), System::get_character_allocator());
    ASSERT_EQ(modes.GetCount(), 2u);
    Character::CharacterObject* caller = CharacterManager::CreateCharacter(30, 1, 6);
    ASSERT_NE(caller, nullptr);
    caller->SetWorldMatrix(Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {9, 0, 4, 1}}});
    Character::ActOwnerRecord record;
    record.owner = caller;
    record.activeModes = &modes;

    // No queue yet: nothing is queued.
    ActCommandQueue::PutNewCharacterHere(12, &caller->blackboard, 0, 1);
    ActCommandQueue::AddUser();
    // No owner record: the Here form has no place to spawn, and reading
    // the record made no entry.
    ActCommandQueue::PutNewCharacterHere(12, &caller->blackboard, 0, 1);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 0);
    EXPECT_EQ(caller->blackboard.Find(Act::Keys::OwnerRecord), nullptr);

    caller->blackboard.GetPointer(Act::Keys::OwnerRecord) = &record;
    struct Case {
        const char* name;
        int32_t modeIndex;
        int32_t expectedMode;  // -1: the key is left alone
    };
    const Case cases[] = {{"first", 0, 115}, {"second", 1, 37}, {"past the end", 2, -1}, {"negative", -1, -1}};
    uint16_t id = ActCommandQueue::kSpawnFirstId;
    for (const Case& c : cases) {
        ActCommandQueue::PutNewCharacter(12, &caller->blackboard, Math::Vector4{1, 0, 2, 1}, 0.0f, c.modeIndex, 1);
        ActCommandQueue::ExecuteAll();
        Character::CharacterObject* spawned = CharacterManager::Find(12, id++);
        ASSERT_NE(spawned, nullptr) << c.name;
        EXPECT_EQ(spawned->GetResourceInstance(), 6) << c.name;
        EXPECT_EQ(spawned->blackboard.FindInt(Act::Keys::Mode), c.expectedMode) << c.name;
        EXPECT_EQ(spawned->blackboard.FindBool(Act::Keys::ActRestart), c.expectedMode != -1) << c.name;
        EXPECT_EQ(spawned->GetWorldMatrix().r[3].z, 2.0f) << c.name;
        // The zero-step update posed it: its light preset is chosen.
        EXPECT_EQ(spawned->presetName, "DEFAULT") << c.name;
    }
    // Without an active list (outside a tree run) no mode passes on.
    record.activeModes = nullptr;
    ActCommandQueue::PutNewCharacterHere(12, &caller->blackboard, 0, 0);
    ActCommandQueue::ExecuteAll();
    Character::CharacterObject* here = CharacterManager::Find(12, id);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->blackboard.FindInt(Act::Keys::Mode), -1);
    EXPECT_EQ(here->GetWorldMatrix().r[3].x, 9.0f);
    EXPECT_NEAR(here->GetWorldMatrix().r[2].x, 1.0f, 1e-5f) << "turned like the caller";
    EXPECT_EQ(here->fade0.GetWeight(), 0.0f) << "keepFade 0 starts it hidden";
    caller->blackboard.Clear();
}

// Spawns still queued can be counted and read back, by type or all; other
// commands are not spawns.
TEST_F(ActCommandQueueTest, PendingSpawnsAreReadable)
{
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(-1), 0) << "no queue";
    EXPECT_EQ(ActCommandQueue::FindPendingSpawn(-1), nullptr);
    ActCommandQueue::AddUser();
    std::string log;
    int32_t destroyed = 0;
    ActCommandQueue::Queue(LogCommand(&log, 'a', &destroyed));
    ActCommandQueue::PutNewCharacter(12, Math::Vector4{1.0f, 0.0f, 2.0f, 1.0f}, 0.5f, 7, 1, 3);
    ActCommandQueue::PutNewCharacter(13, Math::Vector4{}, 0.0f, -1, 0, 0);
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(-1), 2);
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(12), 1);
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(14), 0);
    const ActCommandQueue::put_new_character_command* spawn = ActCommandQueue::FindPendingSpawn(12);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->position.z, 2.0f);
    EXPECT_EQ(spawn->yaw, 0.5f);
    EXPECT_EQ(spawn->modeValue, 7);
    EXPECT_EQ(spawn->keepFade, 1);
    EXPECT_EQ(spawn->resourceInstance, 3);
    EXPECT_EQ(ActCommandQueue::FindPendingSpawn(-1), spawn) << "the first of all";
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(-1), 0);
    EXPECT_EQ(log, "a");
}

}  // namespace
