// Writes a screen layout as a layout package (".qscl", the newest form) from
// the same pane trees, groups and animation records the in-memory builder
// takes, so that a screen the tests prove on a built tree can be given to the
// running game as a file. Panes keep their names, kinds (null, picture, text
// box), sizes and positions; pictures have no texture layers and text boxes
// an empty text. Groups name their panes; an animation over no named group
// runs over the whole tree (a group of the root) with its frame range; the
// package has no field for the play mode (the screens play with their own).
//
// Thread rules: pure; any thread.
#pragma once
#include <vector>

#include "support/layout/pane_tree_builder.h"
#include "support/scl/qscl_writer.h"

namespace testsupport {

QsclBytes WriteLayoutPackage(const PaneSpec& root, const std::vector<PaneGroupSpec>& groups = {},
                             const std::vector<AnimationSpec>& animations = {});

}  // namespace testsupport
