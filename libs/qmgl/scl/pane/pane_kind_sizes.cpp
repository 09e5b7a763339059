#include "qmgl/scl/pane/pane_kind_sizes.h"

#include "qmgl/scl/pane/attachment_pane.h"
#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/text/canvas_pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/cylinder_pane.h"
#include "qmgl/scl/pane/mesh_pane.h"
#include "qmgl/scl/pane/null_pane.h"
#include "qmgl/scl/pane/picture_pane.h"
#include "qmgl/scl/pane/render_target_pane.h"
#include "qmgl/scl/pane/screen_filter_pane.h"
#include "qmgl/scl/pane/text/text_pane.h"
#include "qmgl/scl/pane/window_pane.h"

namespace qmgl::scl {

namespace {

using SizeFunction = uint64_t (*)(const char* name, const char* userString);

// A mesh pane without its arrays: the reader's pre-count does not know the
// counts here, and the arena falls back to its allocator for the rest.
uint64_t MeshBaseSize(const char* name, const char* userString)
{
    return CMeshPane::GetAllocationSize(name, userString, 0, 0);
}

// One entry per kind (0-14).
constexpr SizeFunction kSizeFunctions[kPaneKindCount] = {
    &CNullPane::GetAllocationSize,  // 0 null pane
    &CPicturePane::GetAllocationSize,  // 1 picture
    &CTextBoxPane::GetAllocationSize,  // 2 text box
    &CWindowPane::GetAllocationSize,  // 3 window
    &CAttachmentPane::GetAllocationSize,  // 4 attachment
    &CTextPane::GetBlockSize,  // 5 text
    &CBlurPane::GetAllocationSize,  // 6 blur
    &CCylinderPane::GetAllocationSize,  // 7 cylinder
    &MeshBaseSize,  // 8 mesh
    &CCanvasPane::GetBlockSize,  // 9 canvas
    &CEffectPicturePane::GetAllocationSize,  // 10 effect picture
    &CScreenFilterPaneA::GetAllocationSize,  // 11 screen filter A
    &CScreenFilterPaneB::GetAllocationSize,  // 12 screen filter B
    &CScreenFilterPaneC::GetAllocationSize,  // 13 screen filter C
    &CRenderTargetPane::GetAllocationSize,  // 14 render target
};

}  // namespace

uint64_t GetPaneKindAllocationSize(int32_t kind, const char* name, const char* userString)
{
    if (kind < 0 || kind >= kPaneKindCount)
        return 0;
    return kSizeFunctions[kind](name, userString);
}

}  // namespace qmgl::scl
