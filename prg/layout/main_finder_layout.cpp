#include "layout/main_finder_layout.h"

namespace Layout {
namespace {

constexpr int32_t kFinderDisplayModeCount = 4;
int32_t g_finderDisplayMode = 0;
MainFinderLayout* g_kind3FinderLayout = nullptr;

}  // namespace

void SetFinderDisplayMode(int32_t mode)
{
    if (mode >= 0 && mode < kFinderDisplayModeCount)
        g_finderDisplayMode = mode;
}

int32_t GetFinderDisplayMode() { return g_finderDisplayMode; }

MainFinderLayout* GetKind3FinderLayout() { return g_kind3FinderLayout; }
void SetKind3FinderLayout(MainFinderLayout* layout) { g_kind3FinderLayout = layout; }

}  // namespace Layout
