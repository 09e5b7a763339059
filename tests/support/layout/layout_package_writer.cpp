#include "support/layout/layout_package_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/scl/qscl_body_writer.h"

namespace testsupport {
namespace {

constexpr std::string_view kVersion = "0055";
constexpr uint16_t kNoLink = 0xFFFF;
// Every option and sub-track bit of an animation record.
constexpr uint32_t kAllAnimationFlags = 0x1FFFF;
constexpr uint16_t kNoGroups = 0xFFFF;
constexpr uint32_t kTextureListSection = 256;
// The dictionary kind of a key curve's stored keys.
constexpr uint32_t kKeyItemKind = 3;
constexpr uint8_t kPictureKind = 1;
constexpr uint8_t kTextBoxKind = 2;
constexpr uint8_t kWindowKind = 3;
// Where a picture's and a text box's blocks sit in their bodies.
constexpr uint32_t kPictureColours = 64;
constexpr uint32_t kPictureState = 80;
constexpr uint32_t kPictureLayers = 104;
constexpr uint32_t kPictureShader = 116;
constexpr uint32_t kTextBoxState = 64;
constexpr uint32_t kTextBoxShader = 88;
constexpr uint32_t kTextBoxSettings = 116;
// A window: its corner colours, then a render state for each of its ten
// materials and shader parameters for each of its nine parts.
constexpr uint32_t kWindowColours = 64;
constexpr uint32_t kWindowStates = 80;
constexpr uint32_t kWindowStateStride = 24;
constexpr uint32_t kWindowMaterials = 10;
constexpr uint32_t kWindowShaders = 428;
constexpr uint32_t kWindowShaderStride = 28;
constexpr uint32_t kWindowParts = 9;
constexpr uint8_t kBlurKind = 6;
// A blur pane's amount sits first after its pane record; it blurs by the
// amount the pane is made with (a body of 0 would draw nothing).
constexpr uint32_t kBlurAmount = 64;
constexpr float kBlurPaneAmount = 50.0f;
// A scrolling text box's settings: the scroller bit of the flag word, then
// its speed, delay, direction, loop and gap further on.
constexpr uint32_t kTextScrollerFlag = 0x8;
constexpr uint32_t kTextScrollerSpeed = kTextBoxSettings + 72;
constexpr uint32_t kTextScrollerDelay = kTextBoxSettings + 78;
constexpr uint32_t kTextScrollerDirection = kTextBoxSettings + 80;
constexpr uint32_t kTextScrollerLoop = kTextBoxSettings + 81;
constexpr uint32_t kTextScrollerGap = kTextBoxSettings + 82;
// A text box's shadow and outline bits of the flag word, its wrap mode, and
// what they draw with: a black shadow two pixels right and down, a black
// outline a pixel wide.
constexpr uint32_t kTextShadowFlag = 0x1;
constexpr uint32_t kTextOutlineFlag = 0x2;
// A text box that fits a short text and scrolls a long one (its threshold
// 0: any text wider than the box scrolls).
constexpr uint32_t kTextFitOrScrollFlag = 0x10;
constexpr uint32_t kTextWrapMode = kTextBoxSettings + 39;
constexpr uint32_t kTextShadowOffset = kTextBoxSettings + 40;
constexpr uint32_t kTextShadowColours = kTextBoxSettings + 44;
constexpr uint32_t kTextOutlineWidth = kTextBoxSettings + 60;
constexpr uint32_t kTextOutlineColour = kTextBoxSettings + 64;
constexpr uint32_t kBlack = 0xFF000000;
constexpr int16_t kShadowOffsetX = 2;
constexpr int16_t kShadowOffsetY = -2;
constexpr float kOutlineWidth = 1.0f;
// A ticker: leftwards, again and again, the text re-entering this far
// behind its end; standing until the screen gives it a speed.
constexpr uint8_t kScrollLeftwards = 0;
constexpr uint8_t kScrollLoops = 1;
constexpr uint16_t kScrollGap = PaneTreeBuilder::kTickerGap;
constexpr uint16_t kScrollDelay = 0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The base size of a text box's characters, so that text measures.
constexpr uint16_t kTextBaseSize = 24;
constexpr uint16_t kNoText = 0xFFFF;
// Resource names are stored with a file extension, which the reader drops.
constexpr const char* kResourceExtension = ".tga";

// A text box's settings up to its text item: no options (or the scroller's
// bit), white, unscaled, no spacing, the base size and no initial text (the
// screens write theirs).
QsclBytes TextSettings(const PaneSpec& spec)
{
    const uint32_t flags = (spec.scrolls ? kTextScrollerFlag : 0u) | (spec.textShadow ? kTextShadowFlag : 0u) |
                           (spec.textOutline ? kTextOutlineFlag : 0u) | (spec.fitsOrScrolls ? kTextFitOrScrollFlag : 0u);
    QsclBytes bytes = QsclWords({flags, kWhite, kWhite, kWhite, kWhite});
    const QsclBytes scale = QsclFloats({1.0f, 1.0f});
    bytes.insert(bytes.end(), scale.begin(), scale.end());
    for (const uint16_t half : {uint16_t{0}, kTextBaseSize, kNoText}) {
        bytes.push_back(static_cast<uint8_t>(half));
        bytes.push_back(static_cast<uint8_t>(half >> 8));
    }
    return bytes;
}

// A little-endian 16-bit field.
QsclBytes Half(uint16_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// Pictures, text boxes and windows are drawn as the pane records' defaults
// give a null pane: opaque and in white; a textured picture's one layer
// shows resource 0 over the whole pane. A blur pane blurs by its own
// default amount.
void PutDrawnBody(QsclSection* section, QsclPane* pane, bool texturedPictures, const PaneSpec& spec)
{
    const QsclBytes state = QsclStateBlock(pane->stateFlags, pane->blendWord, pane->alpha, pane->compare,
                                           pane->secondByte);
    const QsclBytes shader = QsclShaderBlock(kWhite, kWhite, 1.0f, 1.0f);
    if (pane->kind == kPictureKind) {
        pane->Put(kPictureColours, QsclWords({kWhite, kWhite, kWhite, kWhite}));
        pane->Put(kPictureState, state);
        pane->Put(kPictureLayers, QsclLayerReference(section, texturedPictures ? std::vector<QsclLayer>(1)
                                                                               : std::vector<QsclLayer>{}));
        pane->Put(kPictureShader, shader);
    } else if (pane->kind == kTextBoxKind) {
        pane->Put(kTextBoxState, state);
        pane->Put(kTextBoxShader, shader);
        pane->Put(kTextBoxSettings, TextSettings(spec));
        pane->Put(kTextWrapMode, {static_cast<uint8_t>(spec.textWrap)});
        if (spec.textShadow) {
            pane->Put(kTextShadowOffset, Half(static_cast<uint16_t>(kShadowOffsetX)));
            pane->Put(kTextShadowOffset + 2, Half(static_cast<uint16_t>(kShadowOffsetY)));
            pane->Put(kTextShadowColours, QsclWords({kBlack, kBlack, kBlack, kBlack}));
        }
        if (spec.textOutline) {
            pane->Put(kTextOutlineWidth, QsclFloats({kOutlineWidth}));
            pane->Put(kTextOutlineColour, QsclWords({kBlack}));
        }
        if (spec.scrolls) {
            pane->Put(kTextScrollerSpeed, QsclFloats({0.0f}));
            pane->Put(kTextScrollerDelay, Half(kScrollDelay));
            pane->Put(kTextScrollerDirection, {kScrollLeftwards});
            pane->Put(kTextScrollerLoop, {kScrollLoops});
            pane->Put(kTextScrollerGap, Half(kScrollGap));
        }
    } else if (pane->kind == kBlurKind) {
        pane->Put(kBlurAmount, QsclFloats({kBlurPaneAmount}));
    } else if (pane->kind == kWindowKind) {
        pane->Put(kWindowColours, QsclWords({kWhite, kWhite, kWhite, kWhite}));
        for (uint32_t material = 0; material < kWindowMaterials; ++material)
            pane->Put(kWindowStates + kWindowStateStride * material, state);
        for (uint32_t part = 0; part < kWindowParts; ++part)
            pane->Put(kWindowShaders + kWindowShaderStride * part, shader);
    }
}

struct PaneWalk {
    QsclSection* section;
    QsclCounts* counts;
    bool texturedPictures;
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
    PutDrawnBody(walk->section, &pane, walk->texturedPictures, spec);
    const auto index = static_cast<uint16_t>(walk->counts->panes);
    walk->indices.emplace(spec.name, index);
    QsclAddPane(walk->section, pane, kVersion);
    ++walk->counts->panes;
    ++walk->counts->kindCounts[spec.kind];
    for (const PaneSpec& child : spec.children)
        AddPanes(walk, child, index);
}

// The key curves (each its own list of keys) and their bindings, after the
// settings as the package form of '0055' has them.
void AddCurves(QsclWriter* writer, const std::vector<CurveSpec>& curves, const std::map<std::string, uint16_t>& panes)
{
    std::vector<std::pair<const CurveSpec*, uint16_t>> bound;
    for (const CurveSpec& curve : curves) {
        const auto found = panes.find(curve.pane);
        if (found == panes.end() || curve.keys.empty()) {
            ADD_FAILURE() << "curve of property " << int{curve.property} << ": no pane " << curve.pane << " or no key";
            continue;
        }
        bound.emplace_back(&curve, found->second);
    }
    if (bound.empty())
        return;
    QsclSection& section = writer->Add(9);
    uint32_t keyCount = 0;
    for (const auto& [curve, pane] : bound) {
        const uint16_t keys = section.AddItem(kKeyItemKind, QsclKeys(curve->keys));
        section.AddRecord(QsclCurveRecord(0.0, curve->minimum, curve->maximum, keys));
        keyCount += static_cast<uint32_t>(curve->keys.size());
    }
    QsclSection& bindings = writer->Add(2);
    for (uint32_t n = 0; n < bound.size(); ++n)
        bindings.AddRecord(QsclBindingRecord(n, bound[n].second, bound[n].first->property, bound[n].first->target));
    writer->counts.keyCurves = static_cast<uint16_t>(bound.size());
    writer->counts.section2 = static_cast<uint16_t>(bound.size());
    writer->counts.curveKeys = keyCount;
}

}  // namespace

QsclBytes LayoutPackageBytes(const LayoutPackageSpec& spec)
{
    QsclWriter writer(kVersion);
    // The pictures' texture is the one resource name; the screens' other
    // textures come from the lists they bind themselves.
    QsclSection& names = writer.Add(0);
    const bool textured = !spec.pictureTexture.empty();
    if (textured) {
        names.AddRecord(QsclResourceRecord(names.AddString(0, spec.pictureTexture + kResourceExtension), 0));
        writer.counts.resourceNames = 1;
    }
    PaneWalk walk{&writer.Add(1), &writer.counts, textured, {}};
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
    AddCurves(&writer, spec.curves, walk.indices);
    if (!spec.textureList.empty())
        writer.Add(kTextureListSection).data = spec.textureList;
    return writer.Build();
}

}  // namespace testsupport
