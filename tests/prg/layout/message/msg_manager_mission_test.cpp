// Mission message slots: answered from the current mission's load set, or
// the first set up its parent chain that publishes the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system/singleton_ptr.h"
#include "game/story/start_point.h"
#include "support/game/start_point_scope.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_data_resource.h"
#include "layout/message/msg_manager.h"
#include "prg/system/loader_fixture.h"
#include "support/loadset/bank_rig.h"
#include "support/layout/fmsg_writer.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "support/app/game_layout_services_scope.h"

namespace {

constexpr int32_t kParentSet = 900;
constexpr int32_t kMissionSet = 901;
constexpr int32_t kMission = 50;

Message::MsgDataResource* g_narration = nullptr;

// A set that publishes the narration file when it is the parent, nothing
// when it is the mission's own set.
class NarrationSet final : public LoadSet {
public:
    using LoadSet::LoadSet;
    void Update() override
    {
        if (GetIndex() == kParentSet && g_narration != nullptr) {
            qmgl::CSafeResource::AddRef(g_narration);
            Publish(System::kSlotFirstMessage, g_narration);
        }
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override
    {
        if (qmgl::CSafeResource* file = GetPublished(System::kSlotFirstMessage)) {
            Publish(System::kSlotFirstMessage, nullptr);
            qmgl::CSafeResource::Release(file);
        }
    }
};

template <int32_t Index>
LoadSet* MakeNarrationSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<NarrationSet>(Index, static_cast<int32_t>(instance));
}

class MsgManagerMissionTest : public qmtest::LoaderFixture {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        tables.character[kMissionSet].parentIndex = kParentSet;
        System::LoadSetIdHelper::GetInstance()->SetTables(&tables.view);
        factories[kParentSet] = &MakeNarrationSet<kParentSet>;
        factories[kMissionSet] = &MakeNarrationSet<kMissionSet>;
        sets = System::LoadSetManager::GetInstance();
        sets->SetFactoryTable(factories);
        point.emplace(kMission, testsupport::MissionStartPoint(0, kMissionSet, 0));
        Layout::CreateLayoutManager();
    }
    void TearDown() override
    {
        Layout::ReleaseLayoutManager();
        point.reset();
        if (g_narration != nullptr)
            qmgl::CSafeResource::Release(g_narration);
        g_narration = nullptr;
        for (int i = 0; i < 16; ++i) {
            sets->Update();
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        sets->SetFactoryTable(nullptr);
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(event);
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(event);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(event);
        LoaderFixture::TearDown();
    }

    std::optional<testsupport::ScopedStartPoint> point;
    testsupport::RigTables tables;
    System::LoadSetFactory factories[System::kLoadSetCount] = {};
    System::LoadSetManager* sets = nullptr;
};

TEST_F(MsgManagerMissionTest, SlotsSevenAndTenReadTheMissionsFirstFileThroughTheParent)
{
    temp.Write("text/JPja/NAR_M01A.fmsg", testsupport::BuildFmsg({u"n0", u"n1", u"n2", u"n3", u"n4", u"n5"}));
    g_narration = System::NewResource<Message::MsgDataResource>("RES:/text/JPja/NAR_M01A.fmsg",
                                                                System::get_message_allocator());
    ASSERT_NE(g_narration, nullptr);
    g_narration->ownAllocator = true;
    first->Queue(g_narration);
    LoadAll();

    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    Layout::LayoutManager::GetInstance()->SetMission(kMission);
    EXPECT_EQ(messages->GetText(7005), nullptr) << "no set loaded";
    EXPECT_EQ(messages->GetText(10005), nullptr);

    ASSERT_NE(sets->Load(kMissionSet, System::get_game_allocator(), 0), nullptr);
    sets->Update();
    const char16_t* text = messages->GetText(7005);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"n5");
    EXPECT_EQ(messages->GetText(10005), text);
    EXPECT_EQ(messages->GetTextLength(10005), 2u);
    EXPECT_EQ(messages->GetText(8005), nullptr) << "no set of the chain publishes a second file";

    Layout::LayoutManager::GetInstance()->SetMission(-1);
    EXPECT_EQ(messages->GetText(7005), nullptr) << "no start point";
    Layout::LayoutManager::GetInstance()->SetMission(kMission);
    sets->Release(kMissionSet, 0);
    EXPECT_EQ(messages->GetText(7005), nullptr) << "the set is gone";
}

}  // namespace
