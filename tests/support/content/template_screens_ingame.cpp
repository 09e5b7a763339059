// The in-game screens of the template game: one layout package per screen
// kind (the Finder in its three forms, the button captions of the system
// layout, the in-game window, the pause screen, the inventory's top,
// ghost list, item and camera pages, the whole-world map, the album page,
// the photo rating, the mission result and the two game over layouts), each
// with the panes, groups and animation names its screen class looks up. The
// trees are the ones the screen tests prove each class on, so a name a
// screen gains is given to the game by the same change. Every text-language
// folder has its copy: the game reads the folder of the language it runs in.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/layout_kinds.h"
#include "layout/resource/layout_paths.h"
#include "support/content/template_content.h"
#include "support/layout/album_layout_builder.h"
#include "support/layout/finder_layout_builder.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/ingame_window_layout_builder.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/layout_package_writer.h"
#include "support/layout/map_overview_layout_builder.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/mission_end_layout_builder.h"
#include "support/layout/photo_rating_layout_builder.h"

namespace testsupport {
namespace {

constexpr int32_t kTextLanguageCount = 6;
constexpr size_t kPathCapacity = 256;

}  // namespace

std::vector<TemplateScreen> TemplateContent::IngameScreens()
{
    return {
        {kFinderLayoutKind, FinderLayoutSpec(kFinderLayoutKind), FinderLayoutAnimations()},
        {kTwoLensFinderLayoutKind, FinderLayoutSpec(kTwoLensFinderLayoutKind), FinderLayoutAnimations()},
        {kHideFinderLayoutKind, FinderLayoutSpec(kHideFinderLayoutKind), FinderLayoutAnimations()},
        {3, CaptionLayoutPanes(), {}},
        {20, IngameWindowPanes(), {}},
        {28, PausePanes(), PauseAnimations()},
        {10, InventoryTopPanes(), InventoryTopAnimations()},
        {19, GhostListPanes(), GhostListAnimations()},
        {16, ItemPanes(), ItemAnimations()},
        {17, InventoryCameraPanes(), InventoryCameraAnimations()},
        {11, MapOverviewPanes(), MapOverviewAnimations()},
        {18, AlbumPanes(), AlbumAnimations()},
        {35, PhotoRatingPanes(), PhotoRatingAnimations()},
        {34, ResultPanes(), ResultAnimations()},
        {29, GameoverFontPanes(), GameoverFontAnimations()},
        {30, GameoverPanes(), GameoverAnimations()},
    };
}

std::string TemplateContent::LayoutFile(int32_t kind, int32_t textLanguage)
{
    char path[kPathCapacity] = {};
    if (!Layout::BuildLayoutPath(kind, textLanguage, false, path, sizeof(path)))
        return {};
    // The set's paths are below the resource folder: drop "RES:/".
    const std::string full(path);
    const std::string root = std::string(Layout::kLayoutRoot) + "/";
    return full.rfind(root, 0) == 0 ? full.substr(root.size()) : full;
}

void TemplateContent::WriteIngameScreens()
{
    for (const TemplateScreen& screen : IngameScreens()) {
        const std::vector<uint8_t> package = WriteLayoutPackage(screen.root, {}, screen.animations);
        for (int32_t language = 0; language < kTextLanguageCount; ++language)
            Write(LayoutFile(screen.kind, language), package);
    }
}

}  // namespace testsupport
