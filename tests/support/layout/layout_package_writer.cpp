#include "support/layout/layout_package_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

constexpr std::string_view kVersion = "0055";
constexpr uint16_t kNoLink = 0xFFFF;
// Every option and sub-track bit of an animation record.
constexpr uint32_t kAllAnimationFlags = 0x1FFFF;
constexpr uint16_t kNoGroups = 0xFFFF;

struct PaneWalk {
    QsclSection* section;
    QsclCounts* counts;
    std::map<std::string, uint16_t> indices;
};

// Parent first, children in order: the pane list order of the package.
void AddPanes(PaneWalk* walk, const PaneSpec& spec, uint16_t parent)
{
    QsclPane pane;
    pane.name = spec.name;
    pane.kind = static_cast<uint8_t>(spec.kind);
    pane.width = static_cast<uint16_t>(spec.width);
    pane.height = static_cast<uint16_t>(spec.height);
    pane.translation[0] = spec.x;
    pane.translation[1] = spec.y;
    pane.links[0] = parent;
    const auto index = static_cast<uint16_t>(walk->counts->panes);
    walk->indices.emplace(spec.name, index);
    QsclAddPane(walk->section, pane, kVersion);
    ++walk->counts->panes;
    ++walk->counts->kindCounts[spec.kind];
    for (const PaneSpec& child : spec.children)
        AddPanes(walk, child, index);
}

}  // namespace

QsclBytes LayoutPackageBytes(const LayoutPackageSpec& spec)
{
    QsclWriter writer(kVersion);
    writer.Add(0);  // no resource names: the screens' textures come from their lists
    PaneWalk walk{&writer.Add(1), &writer.counts, {}};
    AddPanes(&walk, spec.root, kNoLink);

    QsclSection& groups = writer.Add(3);
    std::map<std::string, uint16_t> groupIndices;
    for (const PaneGroupSpec& group : spec.groups) {
        std::vector<uint16_t> members;
        for (const std::string& pane : group.panes) {
            const auto found = walk.indices.find(pane);
            if (found == walk.indices.end()) {
                ADD_FAILURE() << "group " << group.name << ": no pane " << pane;
                continue;
            }
            members.push_back(found->second);
        }
        if (members.empty()) {
            ADD_FAILURE() << "group " << group.name << " has no pane";
            continue;
        }
        groupIndices.emplace(group.name, static_cast<uint16_t>(groupIndices.size()));
        groups.AddRecord(QsclGroupRecord(groups.AddString(7, group.name), groups.AddList(8, members)));
    }
    writer.counts.groups = static_cast<uint16_t>(groups.records.size());

    QsclSection& animations = writer.Add(4);
    for (const AnimationSpec& animation : spec.animations) {
        std::vector<uint16_t> list;
        for (const std::string& group : animation.groups) {
            const auto found = groupIndices.find(group);
            if (found == groupIndices.end()) {
                ADD_FAILURE() << "animation " << animation.name << ": no group " << group;
                continue;
            }
            list.push_back(found->second);
        }
        const uint16_t listItem = list.empty() ? kNoGroups : animations.AddList(10, list);
        animations.AddRecord(QsclAnimationRecord(animations.AddString(9, animation.name), listItem,
                                                 kAllAnimationFlags, animation.firstFrame, animation.lastFrame));
    }
    writer.counts.animations = static_cast<uint16_t>(animations.records.size());
    writer.Add(5).AddRecord(QsclSettingsRecord(0, 0, 0));
    return writer.Build();
}

}  // namespace testsupport
