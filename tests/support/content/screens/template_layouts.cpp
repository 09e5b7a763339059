#include "support/content/screens/template_layouts.h"

#include <set>
#include <string_view>
#include <utility>

#include "layout/layout_kinds.h"
#include "layout/resource/layout_paths.h"
#include "support/content/template_content.h"
#include "support/content/screens/template_layout_pictures.h"

namespace testsupport {
namespace {

constexpr int32_t kTextLanguageCount = 6;
constexpr int32_t kRootPaneKind = 0;
constexpr size_t kPathCapacity = 256;
constexpr std::string_view kPackageSuffix = ".qscl";
// The common texture list: one small picture (the screens' packages name
// none of it, so the list only has to be there and readable).
constexpr const char* kCommonTextureFile = "layout/common_texture/SLECommonTextures.qslt";
constexpr const char* kCommonPicture = "cmn_white";
// The texture lists screens bind whole over their layouts, outside the
// layout packages: photo mode's settings panel and the system layout's key
// pictures (one list per keyboard layout). Each holds one small pattern
// named after its file, in that name's colour.
constexpr const char* kExternalTextureLists[] = {
    "layout/ex_texture/photo_mode/photo_mode_setting.qslt",
    "layout/ex_texture/system_layout/system_layout_pc_key.qslt",
    "layout/ex_texture/system_layout/system_layout_pc_key_fr.qslt",
    "layout/ex_texture/system_layout/system_layout_pc_key_ge.qslt",
    "layout/ex_texture/system_layout/system_layout_pc_key_ukus.qslt",
};

constexpr int32_t kPicturePaneKind = 1;

bool HasPicture(const PaneSpec& pane)
{
    if (pane.kind == kPicturePaneKind)
        return true;
    for (const PaneSpec& child : pane.children)
        if (HasPicture(child))
            return true;
    return false;
}

// `into` gains every pane of `from` it lacks (by name, at the same parent).
void MergePanes(PaneSpec* into, const PaneSpec& from)
{
    for (const PaneSpec& child : from.children) {
        bool merged = false;
        for (PaneSpec& have : into->children) {
            if (have.name == child.name) {
                MergePanes(&have, child);
                merged = true;
                break;
            }
        }
        if (!merged)
            into->children.push_back(child);
    }
}

void MergeAnimations(std::vector<AnimationSpec>* into, const std::vector<AnimationSpec>& from)
{
    for (const AnimationSpec& animation : from) {
        bool present = false;
        for (const AnimationSpec& have : *into)
            present = present || have.name == animation.name;
        if (!present)
            into->push_back(animation);
    }
}

}  // namespace

void TemplateLayouts::Add(const std::string& stem, const LayoutPackageSpec& spec)
{
    for (Entry& entry : m_entries) {
        if (entry.stem == stem) {
            MergePanes(&entry.spec.root, spec.root);
            MergeAnimations(&entry.spec.animations, spec.animations);
            return;
        }
    }
    m_entries.push_back({stem, spec});
}

void TemplateLayouts::AddKind(int32_t kind, const LayoutPackageSpec& spec)
{
    // Every file the game may ask for: a kind whose file differs by edition
    // has a plain, a European and a regional form.
    std::set<std::string> stems;
    for (int32_t language = 0; language < kTextLanguageCount; ++language) {
        for (const bool regional : {false, true}) {
            char path[kPathCapacity];
            if (!Layout::BuildLayoutPath(kind, language, regional, path, sizeof(path)))
                continue;
            std::string file(path);
            file = file.substr(file.rfind('/') + 1);
            if (file.size() > kPackageSuffix.size() &&
                file.compare(file.size() - kPackageSuffix.size(), kPackageSuffix.size(), kPackageSuffix) == 0)
                stems.insert(file.substr(0, file.size() - kPackageSuffix.size()));
        }
    }
    if (stems.empty())
        return;
    for (const std::string& stem : stems)
        Add(stem, spec);
    m_kinds.push_back({kind, spec});
}

void TemplateLayouts::AddParts(int32_t parent, const std::vector<PaneSpec>& parts,
                               const std::vector<AnimationSpec>& animations)
{
    const Layout::LayoutPartList* list = Layout::FindLayoutPartList(parent);
    for (int32_t i = 0; list != nullptr && i < list->count && i < static_cast<int32_t>(parts.size()); ++i)
        AddKind(list->parts[i], {parts[static_cast<size_t>(i)], {}, animations});
}

LayoutPackageSpec TemplateLayouts::FileSpec(const std::string& stem, const LayoutPackageSpec& spec)
{
    LayoutPackageSpec file = spec;
    // A file with pictures carries their texture in its own list (an image
    // layout's list is its texture already), a few as a sprite sheet.
    if (file.textureList.empty() && HasPicture(file.root)) {
        file.pictureTexture = TemplatePictureName(stem);
        file.textureList =
            TemplatePictureList(file.pictureTexture, TemplatePictureInk(stem), FindTemplatePictureSheet(stem));
    }
    return file;
}

void TemplateLayouts::WriteAll(const TemplateContent& content) const
{
    for (const Entry& entry : m_entries) {
        const QsclBytes bytes = LayoutPackageBytes(FileSpec(entry.stem, entry.spec));
        for (int32_t language = 0; language < kTextLanguageCount; ++language)
            content.Write(std::string("layout/") + Layout::GetLayoutLanguageFolder(language) + "/" + entry.stem +
                              std::string(kPackageSuffix),
                          bytes);
    }
}

std::vector<uint8_t> TemplateTextureList(const std::string& name)
{
    return TemplatePictureList(name, TemplatePictureInk(name));
}

TemplateLayouts AllTemplateLayouts()
{
    TemplateLayouts layouts;
    AddOutgameMenuLayouts(&layouts);
    AddArtBookLayouts(&layouts);
    AddIngameLayouts(&layouts);
    return layouts;
}

// One gathering for every screen: the part files the out-game and in-game
// screens share (captions, message windows, scroll bars) hold both's names.
void TemplateContent::WriteScreens()
{
    AllTemplateLayouts().WriteAll(*this);
    Write(kCommonTextureFile, TemplateTextureList(kCommonPicture));
    for (const char* path : kExternalTextureLists) {
        std::string name(path);
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
        Write(path, TemplateTextureList(name));
    }
}

PaneSpec TemplateScreenRoot(std::vector<PaneSpec> children)
{
    return MakeGroup("root", std::move(children), kRootPaneKind, 1280, 720);
}

}  // namespace testsupport
