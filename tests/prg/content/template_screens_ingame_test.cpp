// The in-game screens of the template set: each screen's package, in every
// text-language folder, is read by the layout system's package reader and
// gives back the tree its screen class is proven on (every pane by name,
// under the same parent, of the same kind and size, every animation record
// by name with its frame range), so that none of the screen's look-ups by
// name fails on the set. The Finder HUD is then opened over the set's
// package of each mission kind and must find every part it binds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "prg/layout/finder/main_finder_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "support/arena_scope.h"
#include "support/content/template_content.h"
#include "support/layout/layout_package_writer.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

using testsupport::AnimationSpec;
using testsupport::PaneSpec;

// A package read by the layout system the game uses; null when refused.
class PackageReader {
public:
    PackageReader() : m_system(qmgl::scl::CreateLayoutSystem(nullptr, nullptr, &m_heap, 1)) {}
    ~PackageReader()
    {
        if (m_layout != nullptr)
            m_layout->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_heap.LiveCount(), 0);
    }
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    qmgl::scl::CLayout* Read(const std::vector<uint8_t>& bytes)
    {
        if (m_layout != nullptr)
            m_layout->ReleaseReference();
        m_layout = nullptr;
        qmgl::CByteArrayInputStream stream;
        if (stream.Open(bytes.data(), 0, bytes.size()))
            m_layout = m_system->CreateLayout(&stream);
        return m_layout;
    }

private:
    testsupport::RecordingAllocator m_heap;
    qmgl::scl::CLayoutSystem* m_system;
    qmgl::scl::CLayout* m_layout = nullptr;
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every pane of the tree is in the layout under its parent (the first pane
// of a name is the one a look-up finds, so later namesakes are skipped).
void ExpectTree(const qmgl::scl::CLayout* layout, const PaneSpec& spec, const PaneSpec* parent,
                std::set<std::string>* seen, const std::string& where)
{
    if (seen->insert(spec.name).second) {
        const qmgl::scl::CPane* pane = layout->FindPane(spec.name.c_str());
        if (pane == nullptr) {
            ADD_FAILURE() << where << ": no pane " << spec.name;
        } else {
            EXPECT_EQ(pane->GetKindCode(), spec.kind) << where << ": " << spec.name;
            EXPECT_EQ(pane->GetWidth(), spec.width) << where << ": " << spec.name;
            const qmgl::scl::CPane* up = pane->GetParent();
            if (parent == nullptr)
                EXPECT_EQ(up, nullptr) << where << ": " << spec.name;
            else
                EXPECT_TRUE(up != nullptr && up->HasName(parent->name.c_str()))
                    << where << ": " << spec.name << " not under " << parent->name;
        }
    }
    for (const PaneSpec& child : spec.children)
        ExpectTree(layout, child, &spec, seen, where);
}

void ExpectAnimations(const qmgl::scl::CLayout* layout, const std::vector<AnimationSpec>& animations,
                      const std::string& where)
{
    for (const AnimationSpec& animation : animations) {
        const qmgl::scl::CAnimationData* data = layout->FindAnimationResource(animation.name.c_str());
        if (data == nullptr) {
            ADD_FAILURE() << where << ": no animation " << animation.name;
            continue;
        }
        EXPECT_EQ(data->GetFirstFrame(), animation.firstFrame) << where << ": " << animation.name;
        EXPECT_EQ(data->GetLastFrame(), animation.lastFrame) << where << ": " << animation.name;
    }
}

TEST(TemplateIngameScreens, EveryScreenPackageGivesBackItsTreeInEveryLanguage)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteIngameScreens();
    PackageReader reader;
    const std::vector<testsupport::TemplateScreen> screens = testsupport::TemplateContent::IngameScreens();
    ASSERT_FALSE(screens.empty());
    for (const testsupport::TemplateScreen& screen : screens) {
        for (int32_t language = 0; language < 6; ++language) {
            const std::string file = testsupport::TemplateContent::LayoutFile(screen.kind, language);
            ASSERT_FALSE(file.empty()) << screen.kind;
            const qmgl::scl::CLayout* layout = reader.Read(ReadFile(folder.Path() + "/" + file));
            if (layout == nullptr) {
                ADD_FAILURE() << file << ": refused";
                continue;
            }
            EXPECT_TRUE(layout->AreResourcesBound()) << file;
            std::set<std::string> seen;
            ExpectTree(layout, screen.root, nullptr, &seen, file);
            ExpectAnimations(layout, screen.animations, file);
        }
    }
}

// The writer's named groups hold the panes they name, and an animation over
// a named group plays that group, not the whole tree.
TEST(LayoutPackageWriter, NamedGroupsAndTheAnimationsOverThem)
{
    testsupport::ArenaScope arenas;
    PaneSpec root = testsupport::MakeGroup(
        "root", {testsupport::MakePane("a", 1), testsupport::MakePane("b", 2, 300, 30), testsupport::MakePane("c", 0)});
    const std::vector<uint8_t> bytes = testsupport::WriteLayoutPackage(
        root, {{"ab", {"a", "b"}}, {"c_only", {"c"}}},
        {{"OVER_AB", 0, 6, 0, {"ab"}}, {"WHOLE", 2, 9, 0, {}}});
    PackageReader reader;
    const qmgl::scl::CLayout* layout = reader.Read(bytes);
    ASSERT_NE(layout, nullptr);
    const qmgl::scl::CPaneGroup* ab = layout->FindGroup("ab");
    ASSERT_NE(ab, nullptr);
    ASSERT_EQ(ab->GetPaneCount(), 2u);
    EXPECT_TRUE(ab->GetPane(0)->HasName("a"));
    EXPECT_TRUE(ab->GetPane(1)->HasName("b"));
    ASSERT_NE(layout->FindGroup("c_only"), nullptr);
    const qmgl::scl::CAnimationData* over = layout->FindAnimationResource("OVER_AB");
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->GetGroupCount(), 1u);
    EXPECT_EQ(over->GetGroup(0), ab);
    const qmgl::scl::CAnimationData* whole = layout->FindAnimationResource("WHOLE");
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->GetGroupCount(), 1u);
    EXPECT_EQ(whole->GetGroup(0)->GetPane(0), layout->GetRootPane());
    EXPECT_EQ(whole->GetFirstFrame(), 2);
    EXPECT_EQ(whole->GetLastFrame(), 9);
}

class TemplateFinderTest : public findertest::MainFinderFixture {};

// The HUD of each mission kind over the set's package has every part it has
// over the built tree (twelve, five in the hide mode).
TEST_F(TemplateFinderTest, EachMissionKindsHudFindsEveryPartInTheSet)
{
    testsupport::TemplateContent content(temp.Path());
    content.WriteIngameScreens();
    for (const auto& [missionKind, count] : {std::pair{0, 12u}, std::pair{1, 12u}, std::pair{2, 12u}, std::pair{3, 5u}}) {
        SCOPED_TRACE(missionKind);
        const std::vector<std::string> built = findertest::ExistingParts(*Make(missionKind));
        EXPECT_EQ(built.size(), count);
        const std::string file = testsupport::TemplateContent::LayoutFile(findertest::FinderKindOf(missionKind), 0);
        Layout::MainFinderLayout* hud = MakeFrom(missionKind, ReadFile(temp.Path() + "/" + file));
        ASSERT_NE(rig->Instance()->GetLayout(), nullptr) << file;
        EXPECT_EQ(findertest::ExistingParts(*hud), built) << file;
    }
}

}  // namespace
