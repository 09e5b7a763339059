#include "layout/survey_camera_layouts.h"

namespace Layout {
namespace {

bool g_surveyCameraShown = false;
int32_t g_surveyCameraValue = 0;

}  // namespace

void ShowSurveyCameraLayouts(int32_t value)
{
    g_surveyCameraShown = true;
    g_surveyCameraValue = value;
}

void HideSurveyCameraLayouts() { g_surveyCameraShown = false; }

bool AreSurveyCameraLayoutsShown() { return g_surveyCameraShown; }

int32_t GetSurveyCameraLayoutValue() { return g_surveyCameraValue; }

}  // namespace Layout
