// The art book's screen layouts built in memory over PaneTreeBuilder, with
// the pane, texture-entry and animation names the art book layout classes
// use. Every once-animation runs over frames 0..kArtBookAnimationFrames
// and every loop over 0..kArtBookLoopFrames. This file has the helpers all
// art book builders share and the top screens: the caption strip (kind
// 153), the top shelf (154) and the chapter cover (155); the art work and
// sound track kinds have builder files of their own.
//
// Texture entries need a built layout: AddArtBookTextures binds each entry
// name to a placeholder in the layout's dictionary and gives the named
// picture panes a texture slot, and ArtBookPaneTexture reads back which
// entry a pane shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace qmgl::scl {
class CLayout;
class CPane;
}  // namespace qmgl::scl

namespace testsupport {

constexpr int32_t kArtBookNullPane = 0;
constexpr int32_t kArtBookPicturePane = 1;
constexpr int32_t kArtBookTextPane = 2;
constexpr int32_t kArtBookWindowPane = 3;
// The frosted backdrop behind the enlarged view: what lies beneath, blurred.
constexpr int32_t kArtBookBlurPane = 6;
// Last frame of every once-animation and of every loop.
constexpr uint16_t kArtBookAnimationFrames = 6;
constexpr uint16_t kArtBookLoopFrames = 20;
constexpr int32_t kArtBookLoopMode = 1;
// Update steps (one frame each at speed 1) after which a once-animation
// has stopped playing.
constexpr int32_t kArtBookAnimationSteps = 2 * kArtBookAnimationFrames + 1;
constexpr int16_t kArtBookScreenWidth = 1920;
constexpr int16_t kArtBookScreenHeight = 1080;

std::vector<AnimationSpec> ArtBookAnimations(const std::vector<std::string>& once,
                                             const std::vector<std::string>& loops = {});
// The screen-sized root null pane "root" over `children`.
PaneSpec ArtBookRoot(std::vector<PaneSpec> children);
PaneSpec ArtBookTextPane(std::string name);
// "<prefix>%02d<suffix>" for n = first..last.
std::vector<std::string> ArtBookNumbered(const char* prefix, int32_t first, int32_t last, const char* suffix = "");

void AddArtBookTextures(qmgl::scl::CLayout* layout, const std::vector<std::string>& entries,
                        const std::vector<std::string>& panes);
// The entry of `entries` held by the pane's texture slot 0; "" for none,
// "?" for one not among them.
std::string ArtBookPaneTexture(const qmgl::scl::CLayout* layout, const char* pane,
                               const std::vector<std::string>& entries);
// The text a text pane shows ("" without the pane or a text).
std::u16string ArtBookPaneText(const qmgl::scl::CLayout* layout, const char* pane);
// The pane's own hidden flag is clear (its parents aside).
bool ArtBookPaneShown(const qmgl::scl::CLayout* layout, const char* pane);

// ---- caption strip (kind 153) ----
PaneSpec ArtBookCaptionPanes();
std::vector<AnimationSpec> ArtBookCaptionAnimations();

// ---- top shelf (kind 154) ----
PaneSpec ArtBookTopPanes();
std::vector<AnimationSpec> ArtBookTopAnimations();

// ---- chapter cover (kind 155) ----
PaneSpec ArtBookChapterCoverPanes();
std::vector<AnimationSpec> ArtBookChapterCoverAnimations();
// The twelve cover textures and the four English logo textures.
std::vector<std::string> ArtBookChapterCoverTextures();
// The picture panes that take a texture: the main images and the logos.
std::vector<std::string> ArtBookChapterCoverTexturePanes();

}  // namespace testsupport
