// The kind bodies of a layout package's panes: what each pane kind carries
// behind its pane record (qscl_pane_reader.cpp), and how it reaches the
// pane. Offsets count from the first byte of the body (the record is its
// first 64 bytes); the layouts are given in qscl_pane_bodies.cpp.
//
// A body is applied in two steps. Right after the pane is created, every
// field that lives in the pane itself is written (corner colours, render
// states, shader parameters, texture scales, the kind's own values, a text
// box's style and text) and the texture layers are read and staged. Once
// the pane has its storage and the layout its resource names, the panes
// are linked: each staged layer reaches its texture map (coordinates,
// sampler bytes, fit, pattern list and texture), and a text box's
// scroller and fit-or-scroll settings are applied.
//
// Thread rules: the thread of the build.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/scl/layout_values.h"

namespace qmgl::scl {
class CLayout;
class CPane;
struct S_PANE_CREATE_PARAMS;
namespace prvt {
class CQSCLFileReaderTemplate;
}
}  // namespace qmgl::scl

namespace qmgl::scl::qscl {

// One texture layer of a pane as its body gives it.
struct S_PACKAGE_LAYER {
    int32_t material;
    int32_t layer;
    S_TEXCOORD texCoords[4];
    uint16_t resource;      // index into the layout's resource names (section 0 order)
    uint8_t options[4];     // the slot's three sampler bytes, then its fit mode
    uint32_t values[2];     // the fit size, as the bits of two floats
    uint32_t firstPattern;  // the extra resource list, in the pattern store
    uint32_t patternCount;
};

// Bits of the text-box settings' flag word.
enum TextBoxSettingsFlag : uint32_t {
    kTextBoxShadow = 0x1,            // also the first creation value
    kTextBoxOutline = 0x2,           // also the second creation value
    kTextBoxFixedLineHeight = 0x4,
    kTextBoxScroller = 0x8,
    kTextBoxFitOrScroll = 0x10,
    kTextBoxLengthCheck = 0x20,      // the scroller's
    kTextBoxSpacingScales = 0x40,
    kTextBoxSizeScales = 0x80,
};

// A text box's scroller and fit-or-scroll settings, applied when the panes
// are linked (a scroller measures the text through the layout).
struct S_PACKAGE_TEXT_SETTINGS {
    uint32_t flags;  // the text-box settings' flag word
    float speed;
    uint16_t threshold;
    uint16_t delay;
    uint16_t gap;
    int8_t direction;
    int8_t loop;
};

// What applying a body leaves for the link step and for sizing the
// layout's second arena.
struct S_PANE_BODY_RESULT {
    uint32_t mapCount = 0;       // texture maps the pane's storage will hold
    uint32_t meshHandles = 0;    // handle slots of a mesh pane's storage
    uint32_t patternLists = 0;
    uint32_t patternEntries = 0;
    bool hasTextSettings = false;
    S_PACKAGE_TEXT_SETTINGS textSettings{};
};

struct S_PANE_BODY_CONTEXT {
    const prvt::CQSCLFileReaderTemplate* file;  // the loaded section 1 (its dictionary)
    uint32_t version;
    std::vector<S_PACKAGE_LAYER>* layers;  // staged layers are appended
    std::vector<uint16_t>* patterns;       // and their extra resource lists
};

// What a kind's creator takes from its body: a text box's two creation
// values (flag bits 0 and 1 of its settings) go to bytes 4 and 5.
void SetCreationValues(int32_t kind, const uint8_t* body, S_PANE_CREATE_PARAMS* params);

// Writes the body of `kind` into `pane`, just created from it, and stages
// its texture layers. False when the body cannot be applied: a float that
// is not finite, a layer count outside 0-3, or a dictionary item it names
// that is missing, empty or short. Fields a pane has no record for are
// skipped, so that any kind the kind table made for the body is safe.
bool ApplyPaneBody(CPane* pane, int32_t kind, const uint8_t* body, const S_PANE_BODY_CONTEXT& context,
                   S_PANE_BODY_RESULT* out);

// Gives layer `layer` of `pane` (whose storage is prepared) what the body
// staged for it; `patterns` is the pattern store. A resource index the
// layout has no name for leaves that texture empty. A layer the pane has
// no map for is skipped. False when the pattern list cannot be stored.
bool LinkPaneLayer(CPane* pane, const S_PACKAGE_LAYER& layer, const uint16_t* patterns, CLayout* layout);

// Creates and sets up a linked text box's scroller (flag bit 3) and its
// fit-or-scroll rule (bit 4). False when either cannot be made.
bool ApplyTextBoxSettings(CPane* pane, const S_PACKAGE_TEXT_SETTINGS& settings);

}  // namespace qmgl::scl::qscl
