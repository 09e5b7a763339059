#include "layout/survey/survey_camera_layouts.h"

#include "layout/survey/layout_survey_camera_sub.h"
#include "layout/survey/layout_survey_camera_tv.h"

namespace Layout {
namespace {

bool g_surveyCameraShown = false;
int32_t g_surveyCameraValue = 0;

}  // namespace

void ShowSurveyCameraLayouts(int32_t value)
{
    g_surveyCameraShown = true;
    g_surveyCameraValue = value;
    if (LayoutSurveCameraTV* tv = GetSurveyCameraTVLayout())
        tv->Show(value);
    if (LayoutSurveyCameraSub* sub = GetSurveyCameraSubLayout())
        sub->Show(value);
}

void HideSurveyCameraLayouts()
{
    g_surveyCameraShown = false;
    if (LayoutSurveCameraTV* tv = GetSurveyCameraTVLayout())
        tv->Hide();
    if (LayoutSurveyCameraSub* sub = GetSurveyCameraSubLayout())
        sub->Hide();
}

bool AreSurveyCameraLayoutsShown() { return g_surveyCameraShown; }

int32_t GetSurveyCameraLayoutValue() { return g_surveyCameraValue; }

}  // namespace Layout
