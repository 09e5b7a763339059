#include "qmgl/scl/pane_kind_sizes.h"

#include "qmgl/scl/null_pane.h"

namespace qmgl::scl {

namespace {

using SizeFunction = uint64_t (*)(const char* name, const char* userString);

// One entry per kind (0-14); the stubs stand for kinds still to be built.
constexpr SizeFunction kSizeFunctions[kPaneKindCount] = {
    &CNullPane::GetAllocationSize,  // 0 null pane
    &CNullPane::GetAllocationSize,  // 1 picture (stub)
    &CNullPane::GetAllocationSize,  // 2 text box (stub)
    &CNullPane::GetAllocationSize,  // 3 window (stub)
    &CNullPane::GetAllocationSize,  // 4 attachment (stub)
    &CNullPane::GetAllocationSize,  // 5 text (stub)
    &CNullPane::GetAllocationSize,  // 6 blur (stub)
    &CNullPane::GetAllocationSize,  // 7 cylinder (stub)
    &CNullPane::GetAllocationSize,  // 8 mesh (stub)
    &CNullPane::GetAllocationSize,  // 9 canvas (stub)
    &CNullPane::GetAllocationSize,  // 10 effect picture (stub)
    &CNullPane::GetAllocationSize,  // 11 screen filter A (stub)
    &CNullPane::GetAllocationSize,  // 12 screen filter B (stub)
    &CNullPane::GetAllocationSize,  // 13 screen filter C (stub)
    &CNullPane::GetAllocationSize,  // 14 (stub)
};

}  // namespace

uint64_t GetPaneKindAllocationSize(int32_t kind, const char* name, const char* userString)
{
    if (kind < 0 || kind >= kPaneKindCount)
        return 0;
    return kSizeFunctions[kind](name, userString);
}

}  // namespace qmgl::scl
