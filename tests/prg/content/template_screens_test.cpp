// The screens of the template set: the package of every layout kind a
// screen is given, in every text-language folder and at the path the game
// builds for it, is read by the layout system's package reader and holds
// the tree that screen is proven on (every pane by name, under the same
// parent, of the same kind and width, every animation record by name with
// its frame range), so that none of the screen's look-ups by name fails
// on the set, also where several screens share a part's file. The Finder
// HUD is then opened over the set's package of each mission kind and must
// find every part it binds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layout/resource/layout_paths.h"
#include "prg/layout/finder/main_finder_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"
#include "support/arena_scope.h"
#include "support/content/template_content.h"
#include "support/content/screens/template_layouts.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

using testsupport::AnimationSpec;
using testsupport::PaneSpec;

constexpr int32_t kTextLanguageCount = 6;
constexpr size_t kPathCapacity = 256;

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

// The package of a layout kind in a text language, below the resource
// folder, where the game's layout loader asks for it; empty for none.
std::string LayoutFile(int32_t kind, int32_t textLanguage)
{
    char path[kPathCapacity] = {};
    if (!Layout::BuildLayoutPath(kind, textLanguage, false, path, sizeof(path)))
        return {};
    const std::string full(path);
    const std::string root = std::string(Layout::kLayoutRoot) + "/";
    return full.rfind(root, 0) == 0 ? full.substr(root.size()) : full;
}

// The file of a stem several kinds share (a part several screens use)
// holds the panes of them all: the first screen's tree gives each pane its
// place, size and frame ranges, and the others' panes of the same name keep
// only their kind (a text a screen writes must be a text box).
struct Check {
    const qmgl::scl::CLayout* layout;
    bool shared;
    std::string where;
    const std::vector<testsupport::CurveSpec>* curves;
};

// A pane whose width a key curve animates stands, once read, where the
// curve's first key puts it (the reader poses the layout at its first
// frame); any other at its own width.
int16_t ReadWidth(const Check& check, const PaneSpec& spec)
{
    for (const testsupport::CurveSpec& curve : *check.curves)
        if (curve.pane == spec.name && curve.property == testsupport::curve_property::kWidth && !curve.keys.empty())
            return static_cast<int16_t>(curve.keys.front().outValue);
    return spec.width;
}

// The pane is below `ancestor`: its parent where the file is one screen's.
bool IsBelow(const qmgl::scl::CPane* pane, const std::string& ancestor, bool anyLevel)
{
    for (const qmgl::scl::CPane* up = pane->GetParent(); up != nullptr; up = anyLevel ? up->GetParent() : nullptr)
        if (up->HasName(ancestor.c_str()))
            return true;
    return false;
}

// Every pane of the tree is in the layout under its parent (the first pane
// of a name is the one a look-up finds, so later namesakes are skipped).
void ExpectTree(const Check& check, const PaneSpec& spec, const PaneSpec* parent, std::set<std::string>* seen)
{
    if (seen->insert(spec.name).second) {
        const qmgl::scl::CPane* pane = check.layout->FindPane(spec.name.c_str());
        if (pane == nullptr) {
            ADD_FAILURE() << check.where << ": no pane " << spec.name;
        } else {
            EXPECT_EQ(pane->GetKindCode(), spec.kind) << check.where << ": " << spec.name;
            if (!check.shared) {
                EXPECT_EQ(pane->GetWidth(), ReadWidth(check, spec)) << check.where << ": " << spec.name;
            }
            if (parent == nullptr)
                EXPECT_EQ(pane->GetParent(), nullptr) << check.where << ": " << spec.name;
            else
                EXPECT_TRUE(IsBelow(pane, parent->name, check.shared))
                    << check.where << ": " << spec.name << " not under " << parent->name;
        }
    }
    for (const PaneSpec& child : spec.children)
        ExpectTree(check, child, &spec, seen);
}

void ExpectAnimations(const Check& check, const std::vector<AnimationSpec>& animations)
{
    for (const AnimationSpec& animation : animations) {
        const qmgl::scl::CAnimationData* data = check.layout->FindAnimationResource(animation.name.c_str());
        if (data == nullptr) {
            ADD_FAILURE() << check.where << ": no animation " << animation.name;
            continue;
        }
        if (check.shared)
            continue;
        EXPECT_EQ(data->GetFirstFrame(), animation.firstFrame) << check.where << ": " << animation.name;
        EXPECT_EQ(data->GetLastFrame(), animation.lastFrame) << check.where << ": " << animation.name;
    }
}

// How many of the given kinds each file stem holds.
std::map<std::string, int32_t> KindsByFile(const std::vector<testsupport::TemplateLayouts::KindLayout>& kinds)
{
    std::map<std::string, int32_t> count;
    for (const testsupport::TemplateLayouts::KindLayout& screen : kinds)
        ++count[LayoutFile(screen.kind, 0)];
    return count;
}

TEST(TemplateScreens, EveryKindsPackageHoldsItsScreensTreeInEveryLanguage)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteScreens();
    PackageReader reader;
    const testsupport::TemplateLayouts layouts = testsupport::AllTemplateLayouts();
    ASSERT_FALSE(layouts.Kinds().empty());
    const std::map<std::string, int32_t> kindsByFile = KindsByFile(layouts.Kinds());
    for (const testsupport::TemplateLayouts::KindLayout& screen : layouts.Kinds()) {
        const bool shared = kindsByFile.at(LayoutFile(screen.kind, 0)) > 1;
        for (int32_t language = 0; language < kTextLanguageCount; ++language) {
            const std::string file = LayoutFile(screen.kind, language);
            ASSERT_FALSE(file.empty()) << screen.kind;
            const std::string where = file + " (kind " + std::to_string(screen.kind) + ")";
            const qmgl::scl::CLayout* layout = reader.Read(ReadFile(folder.Path() + "/" + file));
            if (layout == nullptr) {
                ADD_FAILURE() << where << ": refused";
                continue;
            }
            const Check check{layout, shared, where, &screen.spec.curves};
            std::set<std::string> seen;
            ExpectTree(check, screen.spec.root, nullptr, &seen);
            ExpectAnimations(check, screen.spec.animations);
        }
    }
}

class TemplateFinderTest : public findertest::MainFinderFixture {};

// The HUD of each mission kind over the set's package has every part it has
// over the built tree (twelve, five in the hide mode).
TEST_F(TemplateFinderTest, EachMissionKindsHudFindsEveryPartInTheSet)
{
    testsupport::TemplateContent content(temp.Path());
    content.WriteScreens();
    for (const auto& [missionKind, count] : {std::pair{0, 12u}, std::pair{1, 12u}, std::pair{2, 12u}, std::pair{3, 5u}}) {
        SCOPED_TRACE(missionKind);
        const std::vector<std::string> built = findertest::ExistingParts(*Make(missionKind));
        EXPECT_EQ(built.size(), count);
        const std::string file = LayoutFile(findertest::FinderKindOf(missionKind), 0);
        Layout::MainFinderLayout* hud = MakeFrom(missionKind, ReadFile(temp.Path() + "/" + file));
        ASSERT_NE(rig->Instance()->GetLayout(), nullptr) << file;
        EXPECT_EQ(findertest::ExistingParts(*hud), built) << file;
    }
}

}  // namespace
