#include "support/layout/layout_package_writer.h"

#include <map>
#include <string>
#include <string_view>

#include "support/scl/qscl_body_writer.h"

namespace testsupport {
namespace {

constexpr std::string_view kDigits = "0060";
constexpr uint16_t kNoPane = 0xFFFF;
// Every animation option on, as the sample packages write it.
constexpr uint32_t kAnimationFlags = 0x1FFFF;
constexpr uint32_t kPicturePane = 1;
constexpr uint32_t kTextPane = 2;

// The text-box settings block: colours, sizes and the text item (an empty
// text of one space, so the box has storage to be written into).
QsclBytes TextSettings(QsclSection* panes)
{
    const uint16_t text = panes->AddItem(6, {' ', 0});
    QsclBytes bytes = QsclWords({0x3B, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    const QsclBytes rest = QsclFloats({1.0f, 1.0f});
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    for (const uint16_t half : {uint16_t{0}, uint16_t{24}, text}) {
        bytes.push_back(static_cast<uint8_t>(half));
        bytes.push_back(static_cast<uint8_t>(half >> 8));
    }
    return bytes;
}

struct PackageBuilder {
    QsclSection* panes;
    QsclCounts* counts;
    // The first pane of each name (the one a look-up by name finds).
    std::map<std::string, uint16_t> indices;
    uint16_t count = 0;

    void Add(const PaneSpec& spec, uint16_t parent)
    {
        QsclPane pane;
        pane.name = spec.name;
        pane.kind = static_cast<uint8_t>(spec.kind);
        pane.width = static_cast<uint16_t>(spec.width);
        pane.height = static_cast<uint16_t>(spec.height);
        pane.translation[0] = spec.x;
        pane.translation[1] = spec.y;
        pane.links[0] = parent;
        const QsclBytes state = QsclStateBlock(0, 0x00554400, 1.0f, 7, 0);
        const QsclBytes shader = QsclShaderBlock(0xFFFFFFFF, 0xFFFFFFFF, 1.0f, 1.0f);
        if (pane.kind == kPicturePane) {
            pane.Put(64, QsclWords({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
            pane.Put(80, state);
            pane.Put(104, QsclLayerReference(panes, {}));
            pane.Put(116, shader);
        } else if (pane.kind == kTextPane) {
            pane.Put(64, state);
            pane.Put(88, shader);
            pane.Put(116, TextSettings(panes));
        }
        const uint16_t index = count++;
        indices.emplace(spec.name, index);
        QsclAddPane(panes, pane, kDigits);
        ++counts->panes;
        ++counts->kindCounts[pane.kind];
        for (const PaneSpec& child : spec.children)
            Add(child, index);
    }
};

}  // namespace

QsclBytes WriteLayoutPackage(const PaneSpec& root, const std::vector<PaneGroupSpec>& groups,
                             const std::vector<AnimationSpec>& animations)
{
    QsclWriter writer(kDigits);
    // The sections are held by reference while later ones are added.
    writer.sections.reserve(5);
    writer.Add(0);
    QsclSection& paneSection = writer.Add(1);
    PackageBuilder builder{&paneSection, &writer.counts, {}, 0};
    builder.Add(root, kNoPane);

    // Group 0 is the whole tree (the root); the named groups follow.
    QsclSection& groupSection = writer.Add(3);
    std::map<std::string, uint16_t> groupIndices;
    groupSection.AddRecord(QsclGroupRecord(groupSection.AddString(7, root.name + "_all"), groupSection.AddList(8, {0})));
    for (const PaneGroupSpec& group : groups) {
        std::vector<uint16_t> members;
        for (const std::string& pane : group.panes) {
            const auto found = builder.indices.find(pane);
            if (found != builder.indices.end())
                members.push_back(found->second);
        }
        groupIndices.emplace(group.name, static_cast<uint16_t>(groupSection.records.size()));
        groupSection.AddRecord(QsclGroupRecord(groupSection.AddString(7, group.name), groupSection.AddList(8, members)));
    }
    QsclSection& animationSection = writer.Add(4);
    for (const AnimationSpec& animation : animations) {
        std::vector<uint16_t> over;
        for (const std::string& group : animation.groups) {
            const auto found = groupIndices.find(group);
            if (found != groupIndices.end())
                over.push_back(found->second);
        }
        if (over.empty())
            over.push_back(0);
        animationSection.AddRecord(QsclAnimationRecord(animationSection.AddString(9, animation.name),
                                                       animationSection.AddList(10, over), kAnimationFlags,
                                                       animation.firstFrame, animation.lastFrame));
    }
    writer.Add(5).AddRecord(QsclSettingsRecord(0, 0, 0));
    writer.counts.groups = static_cast<uint16_t>(groupSection.records.size());
    writer.counts.animations = static_cast<uint16_t>(animationSection.records.size());
    return writer.Build();
}

}  // namespace testsupport
