// The screen layouts of a template content area, gathered by package file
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
    // The file of layout kind `kind` (nothing for a kind without one).
    void AddKind(int32_t kind, const LayoutPackageSpec& spec);
    // The part layouts of the screen `parent`, in the order of its part
    // list, each with `animations`.
    void AddParts(int32_t parent, const std::vector<PaneSpec>& parts, const std::vector<AnimationSpec>& animations);
    void WriteAll(const TemplateContent& content) const;

private:
    struct Entry {
        std::string stem;
        LayoutPackageSpec spec;
    };
    std::vector<Entry> m_entries;
};

// The screen-sized root null pane "root" over `children`.
PaneSpec TemplateScreenRoot(std::vector<PaneSpec> children);

// The areas' layouts (template_screens_outgame.cpp, template_screens_art_book.cpp).
void AddOutgameMenuLayouts(TemplateLayouts* layouts);
void AddArtBookLayouts(TemplateLayouts* layouts);

}  // namespace testsupport
