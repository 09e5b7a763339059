// Writes a screen layout given as a pane tree (PaneSpec, the form the
// in-memory layout builders use) as a layout package file (".qscl", the
// form the game loads): every pane with its parent link, kind, size and
// position, the groups over named panes and the animation records over
// named groups, so that a screen finds by name in the loaded file what its
// in-memory builder gives. Pictures, text boxes and windows are opaque and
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
};

// The package bytes; a group or animation naming a pane or group that is
// not in the layout fails the calling test (and is left out).
QsclBytes LayoutPackageBytes(const LayoutPackageSpec& spec);

}  // namespace testsupport
