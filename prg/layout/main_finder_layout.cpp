#include "layout/main_finder_layout.h"

namespace Layout {
namespace {

constexpr int32_t kFinderDisplayModeCount = 4;
int32_t g_finderDisplayMode = 0;

}  // namespace

void SetFinderDisplayMode(int32_t mode)
{
    if (mode >= 0 && mode < kFinderDisplayModeCount)
        g_finderDisplayMode = mode;
}

int32_t GetFinderDisplayMode() { return g_finderDisplayMode; }

}  // namespace Layout
