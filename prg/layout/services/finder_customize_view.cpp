#include "layout/services/finder_customize_view.h"

namespace Layout {
namespace {

const FinderCustomizeView g_uncustomizedFinder;
const FinderCustomizeView* g_finderCustomizeView = &g_uncustomizedFinder;

}  // namespace

void SetFinderCustomizeView(const FinderCustomizeView* view)
{
    g_finderCustomizeView = view != nullptr ? view : &g_uncustomizedFinder;
}

const FinderCustomizeView* GetFinderCustomizeView()
{
    return g_finderCustomizeView;
}

}  // namespace Layout
