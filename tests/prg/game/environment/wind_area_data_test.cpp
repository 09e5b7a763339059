// ".wad" reading and writing: the gust, tree and leaves values, the legacy
// "Leaves" form, the writer's round trip and its three folders, and
// malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/environment/wind_area_data.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::WindArea;

constexpr const char kWad[] = R"(<WindAreaData version="0.2" scaling="2">
    <Area name="Field" rotation="0 45 0" scaling="10 10 10" translation="1 2 3">
        <Gust gust_dir_x="1" gust_dir_y="0" gust_dir_z="0" gust_power="3" gust_interval_time="4.5" />
        <Tree tree_deform_rate="0.5" tree_box_offset="1" tree_height_offset="2" />
        <Leaves leaves_deform="0.75" leaves_frequency="0.125" />
        <Area Name="Inner" />
    </Area>
    <Gust gust_power="9" />
    <Area rotation="0 0 0" />
</WindAreaData>
)";

class WindAreaDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
    }
    void TearDown() override
    {
        m_resources.clear();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }
    WindAreaDataResource& Read(const char* text, const char* path = "RES:/stage/test.wad")
    {
        WindAreaDataResource& r = m_resources.emplace_back(path, System::get_game_allocator());
        r.ParseText(text);
        return r;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::deque<WindAreaDataResource> m_resources;
};

TEST_F(WindAreaDataTest, ReadsGustTreeAndLeaves)
{
    WindAreaDataResource& r = Read(kWad);
    EXPECT_EQ(r.scale, 2.0f);
    ASSERT_EQ(r.areas.size(), 2u);
    const WindAreaObject& field = *r.areas[0];
    EXPECT_EQ(field.gustDirection.x, 1.0f);
    EXPECT_EQ(field.gustDirection.z, 0.0f);
    EXPECT_EQ(field.gust[0], 3.0f);
    EXPECT_EQ(field.gust[2], 1.0f) << "absent values keep their defaults";
    EXPECT_EQ(field.gust[6], 4.5f);
    EXPECT_EQ(field.sway[0], 0.5f);
    EXPECT_EQ(field.sway[9], 0.75f);
    EXPECT_EQ(field.sway[10], 0.125f);
    EXPECT_EQ(field.areaScale, 2.0f);
    const WindAreaObject& inner = *r.areas[1];
    EXPECT_EQ(inner.gust[0], 0.0f) << "nothing is inherited, a Gust outside an area is ignored";
    EXPECT_EQ(inner.gustDirection.z, 1.0f);
    ASSERT_NE(r.boxes[0], nullptr);
    EXPECT_EQ(r.boxes[0]->categoryBits, 64u);
    EXPECT_EQ(r.boxes[0]->ignoreMask, 0u);
    EXPECT_EQ(r.boxes[0]->userData, r.areas[0]);
}

TEST_F(WindAreaDataTest, LegacyLeavesForm)
{
    const char* legacy = "<WindAreaData version=\"0.1\"><Area name=\"a\"><Leaves leaves_deform_min=\"0.2\" "
                         "leaves_deform_max=\"0.4\" /></Area></WindAreaData>";
    WindAreaDataResource& old = Read(legacy);
    ASSERT_EQ(old.areas.size(), 1u);
    EXPECT_EQ(old.areas[0]->sway[9], 3.9f);
    EXPECT_EQ(old.areas[0]->sway[10], 0.0f);
    std::string current(legacy);
    current.replace(current.find("0.1"), 3, "0.2");
    WindAreaDataResource& now = Read(current.c_str());
    ASSERT_EQ(now.areas.size(), 1u);
    EXPECT_EQ(now.areas[0]->sway[9], 0.0f);
    EXPECT_EQ(now.areas[0]->sway[10], 0.0f);
}

TEST_F(WindAreaDataTest, WriterRoundTripsAndWritesThreeFolders)
{
    WindAreaDataResource& first = Read(kWad);
    std::vector<char> text;
    ASSERT_TRUE(first.PrintXml(&text));
    text.push_back('\0');
    WindAreaDataResource& second = Read(text.data());
    EXPECT_EQ(second.version, 0.2f);
    EXPECT_EQ(second.scale, first.scale);
    ASSERT_EQ(second.areas.size(), first.areas.size());
    for (size_t i = 0; i < first.areas.size(); ++i) {
        const WindAreaObject& a = *first.areas[i];
        const WindAreaObject& b = *second.areas[i];
        EXPECT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation), 0) << i;
        EXPECT_EQ(std::memcmp(&a.translation, &b.translation, sizeof a.translation), 0) << i;
        EXPECT_EQ(std::memcmp(&a.gustDirection, &b.gustDirection, sizeof a.gustDirection), 0) << i;
        EXPECT_EQ(std::memcmp(a.gust, b.gust, sizeof a.gust), 0) << i;
        EXPECT_EQ(std::memcmp(a.sway, b.sway, sizeof a.sway), 0) << i;
    }
    const std::vector<std::string> paths = first.GetWritePaths();
    const std::vector<std::string> expected = {"DX11_data/binary/stage/test.wad", "PlatformB_data/binary/stage/test.wad",
                                               "PlatformC_data/binary/stage/test.wad"};
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(Read("", "stage/plain.wad").GetWritePaths().empty());
    EXPECT_TRUE(Read("", "RES:/../up.wad").GetWritePaths().empty());
}

TEST_F(WindAreaDataTest, MalformedFilesLoadNothingOrSkipTheElement)
{
    struct Case {
        const char* name;
        const char* text;
        size_t areas;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"no root", "<?xml version=\"1.0\" ?>", 0},
        {"cut off", "<WindAreaData><Area name=\"a\">", 0},
        {"unscannable numbers", "<W version=\"x\" scaling=\"y\"><Area Name=\"a\"><Gust gust_power=\"z\" /></Area></W>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text).areas.size(), c.areas) << c.name;
    WindAreaDataResource& r = m_resources.back();
    EXPECT_EQ(r.scale, 1.0f);
    EXPECT_EQ(r.areas[0]->gust[0], 0.0f);
}

}  // namespace
