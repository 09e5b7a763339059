// Writes a screen layout given as a pane tree (PaneSpec, the form the
// in-memory layout builders use) as a layout package file (".qscl", the
// form the game loads): every pane with its parent link, kind, size and
// position, the groups over named panes and the animation records over
// named groups, so that a screen finds by name in the loaded file what its
// in-memory builder gives, and the key curves bound to named panes that
// the package's animations play (the in-memory builders bind none). Pictures, text boxes and windows are opaque and
// white (boxes with no initial text); a picture has one texture layer when
// the package names a texture for its pictures, else none, and text boxes and
// windows have none; the other kinds get their kind's default body.
//
// Thread rules: pure; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"
#include "support/scl/qscl_writer.h"

namespace testsupport {

// The layout runtime's property ids that the template's curves animate.
namespace curve_property {
constexpr int8_t kTranslationY = 1;
constexpr int8_t kScaleX = 6;
constexpr int8_t kScaleY = 7;
constexpr int8_t kWidth = 8;
constexpr int8_t kAlpha = 10;
constexpr int8_t kFirstCornerChannel = 20;
constexpr int8_t kTextureTranslateU = 36;
constexpr int8_t kTextureTranslateV = 37;
constexpr int8_t kFirstPattern = 51;
}  // namespace curve_property

// A key curve bound to one animated value of a named pane (a property id of
// the layout runtime's table: 0-2 translation, 6-7 scale, 8-9 size, 10
// alpha, 20-35 corner colour channels, 36-50 texture transforms, 51-53
// texture patterns, 58-73 colour-set channels...). Every animation whose
// groups hold the pane samples it at its frame.
struct CurveSpec {
    std::string pane;
    int8_t property = 0;
    uint8_t target = 0;
    std::vector<QsclKey> keys;
    double minimum = -1.0e6;
    double maximum = 1.0e6;
};

// A whole screen layout: the pane tree, its groups and its animations.
struct LayoutPackageSpec {
    PaneSpec root;
    std::vector<PaneGroupSpec> groups;
    std::vector<AnimationSpec> animations;
    // The package's own texture list (a ".qslt" image, the section the
    // layout system binds names from that the common list lacks); empty:
    // none.
    std::vector<uint8_t> textureList = {};
    // The texture every picture pane's one layer shows: the package's one
    // resource name, which the common list or `textureList` must hold for
    // the layout to load; empty: no resource name, pictures untextured.
    std::string pictureTexture = {};
    std::vector<CurveSpec> curves = {};
};

// The package bytes; a group or animation naming a pane or group that is
// not in the layout fails the calling test (and is left out).
QsclBytes LayoutPackageBytes(const LayoutPackageSpec& spec);

}  // namespace testsupport
