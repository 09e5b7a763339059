// The screen layouts of the template content, gathered by package file
// stem and written as layout packages into every text-language folder (the
// game reads the folder of the player's text language). A stem given twice
// (a part file shared by several screens) holds the panes and animations of
// both, so each screen finds what it looks up.
//
// Thread rules: one thread at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/layout_package_writer.h"

namespace testsupport {

class TemplateContent;

class TemplateLayouts {
public:
    void Add(const std::string& stem, const LayoutPackageSpec& spec);
    // The file of layout kind `kind` (nothing for a kind without one), in
    // every edition's form the game may ask for.
    void AddKind(int32_t kind, const LayoutPackageSpec& spec);
    // The part layouts of the screen `parent`, in the order of its part
    // list, each with `animations`.
    void AddParts(int32_t parent, const std::vector<PaneSpec>& parts, const std::vector<AnimationSpec>& animations);
    void WriteAll(const TemplateContent& content) const;
    // What the file of `stem` is written from: `spec`, and when it has
    // pictures and no texture list of its own, the one texture they show
    // (TemplatePictureName of the stem) in a list of its own.
    static LayoutPackageSpec FileSpec(const std::string& stem, const LayoutPackageSpec& spec);

    // What each kind was given (parts included), in the order added; the
    // file of a stem several kinds share holds all of theirs.
    struct KindLayout {
        int32_t kind;
        LayoutPackageSpec spec;
    };
    const std::vector<KindLayout>& Kinds() const { return m_kinds; }

private:
    struct Entry {
        std::string stem;
        LayoutPackageSpec spec;
    };
    std::vector<Entry> m_entries;
    std::vector<KindLayout> m_kinds;
};

// A texture list of one small picture named `name`, in the name's own colour
// (template_layout_pictures.h).
std::vector<uint8_t> TemplateTextureList(const std::string& name);

// The screen-sized root null pane "root" over `children`.
PaneSpec TemplateScreenRoot(std::vector<PaneSpec> children);

// The areas' layouts (template_screens_outgame.cpp, template_screens_art_book.cpp,
// template_screens_ingame.cpp).
void AddOutgameMenuLayouts(TemplateLayouts* layouts);
void AddArtBookLayouts(TemplateLayouts* layouts);
void AddIngameLayouts(TemplateLayouts* layouts);
// Every area's layouts, as the set writes them.
TemplateLayouts AllTemplateLayouts();

}  // namespace testsupport
