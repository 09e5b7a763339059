#include "game/camera/camera_tuning_pages.h"

#include <cstring>

#include "game/debug/debug_menu_item.h"
#include "game/debug/debug_menu_value_property.h"
#include "game/camera/camera_tuning.h"

namespace Game::Camera {
namespace {

using FloatProperty = Debug::DebugMenuValueProperty<float>;
using IntProperty = Debug::DebugMenuValueProperty<int32_t>;

// The labels of the y and z entries under an x label of that width.
constexpr const char* kLookAtY = "                   y";
constexpr const char* kLookAtZ = "                   z";
constexpr const char* kCenterY = "                  y";
constexpr const char* kCenterZ = "                  z";
constexpr const char* kGraspEyeY = "               y";
constexpr const char* kGraspEyeZ = "               z";
constexpr const char* kStandHeightPageNames[kStandHeightRateCount] = {"VOZI", "DIZ", "VUD", "ZAVURO"};

template <class T>
void SetStep(Debug::DebugMenuValueProperty<T>* p, T v)
{
    p->SetStep(v);
}
template <class T>
void SetMinimum(Debug::DebugMenuValueProperty<T>* p, T v)
{
    p->SetMinimum(v);
}
template <class T>
void SetMaximum(Debug::DebugMenuValueProperty<T>* p, T v)
{
    p->SetMaximum(v);
}

template <class T>
Debug::DebugMenuEntryDescriptor<T> Entry(const char* label, T step, T minimum, T maximum)
{
    return Debug::DebugMenuEntryDescriptor<T>{
        label, std::strlen(label), {{&SetStep<T>, step}, {&SetMinimum<T>, minimum}, {&SetMaximum<T>, maximum}}};
}

class PageWriter {
public:
    explicit PageWriter(Debug::DebugMenu* page) : m_page(page) {}

    FloatProperty* F(const char* label, float* v, float step, float minimum, float maximum)
    {
        return m_page->AddFloatProperty(Entry(label, step, minimum, maximum), v);
    }
    IntProperty* I(const char* label, int32_t* v, int32_t step, int32_t minimum, int32_t maximum)
    {
        return m_page->AddIntProperty(Entry(label, step, minimum, maximum), v);
    }
    void Vec(const char* x, const char* y, const char* z, Math::Vector4* v, float step, float minimum, float maximum)
    {
        F(x, &v->x, step, minimum, maximum);
        F(y, &v->y, step, minimum, maximum);
        F(z, &v->z, step, minimum, maximum);
    }
    // The angle and speed entries that the first-person records share.
    void FovEntries(float* fov, float* lockonFov, float* fovSpeed, FloatProperty** lockonProperty,
                    FloatProperty** speedProperty)
    {
        F("fov(DEG)", fov, 0.1f, 0.1f, 90.0f);
        Keep(F("lockon fov(DEG)", lockonFov, 0.1f, 0.1f, 90.0f), lockonProperty);
        Keep(F("fov speed(DEG/f)", fovSpeed, 0.01f, 0.01f, 100.0f), speedProperty);
    }
    static void Keep(FloatProperty* property, FloatProperty** slot)
    {
        if (slot == nullptr)
            return;
        // A failed entry leaves the record without a property.
        if (property != nullptr)
            property->KeepPointerIn(slot);
        else
            *slot = nullptr;
    }

private:
    Debug::DebugMenu* m_page;
};

template <int32_t N>
void FpsFactory(Debug::DebugMenu* page)
{
    BuildFpsTuningPage(&GetFpsCameraParam(N), page);
}
template <int32_t N>
void DownFpsFactory(Debug::DebugMenu* page)
{
    BuildDownFpsTuningPage(&GetDownFpsCameraParam(N), page);
}
void GraspFpsFactory(Debug::DebugMenu* page)
{
    BuildGraspFpsTuningPage(&GetGraspFpsCameraParam(), page);
}
template <int32_t N>
void LookatFactory(Debug::DebugMenu* page)
{
    BuildLookatTuningPage(&GetLookatCameraParam(N), page);
}
template <int32_t N>
void RunFactory(Debug::DebugMenu* page)
{
    BuildRunTuningPage(&GetRunCameraParam(N), page);
}
template <int32_t N>
void WalkFactory(Debug::DebugMenu* page)
{
    BuildWalkTuningPage(&GetWalkCameraParam(N), page);
}

constexpr TuningPageFactory kTuningPageFactories[kTuningPageFactoryCount] = {
    &FpsFactory<0>,     &FpsFactory<1>,     &FpsFactory<2>,     &DownFpsFactory<0>, &DownFpsFactory<1>,
    &DownFpsFactory<2>, &DownFpsFactory<3>, &GraspFpsFactory,   &LookatFactory<0>,  &LookatFactory<1>,
    &LookatFactory<2>,  &LookatFactory<3>,  &RunFactory<0>,     &RunFactory<1>,     &RunFactory<2>,
    &WalkFactory<0>,    &WalkFactory<1>,    &WalkFactory<2>,    &WalkFactory<3>,    &WalkFactory<4>,
    &WalkFactory<5>,    &WalkFactory<6>,    &WalkFactory<7>,    &BuildStandHeightPages,
};

}  // namespace

void BuildFpsTuningPage(FpsCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    w.Vec("look at offset(cm) x", kLookAtY, kLookAtZ, &r->lookAtOffset, 1.0f, -300.0f, 1000.0f);
    w.Vec("joint offset(cm)   x", kLookAtY, kLookAtZ, &r->jointOffset, 1.0f, -300.0f, 300.0f);
    w.Vec("eye offset(cm)     x", kLookAtY, kLookAtZ, &r->eyeOffset, 1.0f, -300.0f, 300.0f);
    w.FovEntries(&r->fov, &r->lockonFov, &r->fovSpeed, &r->lockonFovProperty, &r->fovSpeedProperty);
    w.F("pitch speed(DEG/f)", &r->pitchSpeed, 0.1f, 0.0f, 10.0f);
    w.F("yaw speed(DEG/f)", &r->yawSpeed, 0.1f, 0.0f, 10.0f);
    w.F("high speed rate", &r->highSpeedRate, 0.1f, 0.0f, 5.0f);
    w.F("accel rate 1", &r->accelRate1, 0.005f, 0.01f, 1.0f);
    w.F("accel rate 2", &r->accelRate2, 0.005f, 0.01f, 1.0f);
    w.I("accel change frame", &r->accelChangeFrame, 1, 0, 100);
    w.F("roll speed(DEG/f)", &r->rollSpeed, 0.1f, 0.0f, 90.0f);
    w.F("pitch max(DEG)", &r->pitchMax, 0.1f, 0.0f, 180.0f);
    w.F("roll max(DEG)", &r->rollMax, 0.1f, 0.0f, 180.0f);
}

void BuildDownFpsTuningPage(DownFpsCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    w.Vec("look at offset(cm) x", kLookAtY, kLookAtZ, &r->lookAtOffset, 1.0f, -300.0f, 1000.0f);
    w.Vec("eye offset(cm)     x", kLookAtY, kLookAtZ, &r->eyeOffset, 1.0f, -300.0f, 300.0f);
    w.FovEntries(&r->fov, &r->lockonFov, &r->fovSpeed, nullptr, nullptr);
    w.F("pitch speed(DEG/f)", &r->pitchSpeed, 0.1f, 0.0f, 10.0f);
    w.F("yaw speed(DEG/f)", &r->yawSpeed, 0.1f, 0.0f, 10.0f);
    w.F("high speed rate", &r->highSpeedRate, 0.1f, 0.0f, 5.0f);
    w.F("accel rate 1", &r->accelRate1, 0.005f, 0.01f, 1.0f);
    w.F("accel rate 2", &r->accelRate2, 0.005f, 0.01f, 1.0f);
    w.I("accel change frame", &r->accelChangeFrame, 1, 0, 100);
    w.F("roll speed(DEG/f)", &r->rollSpeed, 0.1f, 0.0f, 90.0f);
    w.F("pitch max(DEG)", &r->pitchMax, 0.1f, 0.0f, 180.0f);
    w.F("yaw max(DEG)", &r->yawMax, 0.1f, 0.0f, 180.0f);
    w.F("roll max(DEG)", &r->rollMax, 0.1f, 0.0f, 180.0f);
}

void BuildGraspFpsTuningPage(GraspFpsCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    // The grasp fields are shown unbound: the camera overwrites the record
    // every grasped frame, and SyncGraspFpsTuningPage carries edits over.
    if (IntProperty* oid = w.I("look at oid", nullptr, 1, -1, 24))
        oid->KeepPointerIn(&r->lookAtObjectIdProperty);
    else
        r->lookAtObjectIdProperty = nullptr;
    const char* labels[kGraspOffsetPropertyCount] = {"look at offset(cm) x", kLookAtY,   kLookAtZ,
                                                     "eye offset(cm) x",     kGraspEyeY, kGraspEyeZ};
    for (int32_t i = 0; i < kGraspOffsetPropertyCount; ++i)
        PageWriter::Keep(w.F(labels[i], nullptr, 0.1f, -300.0f, 300.0f), &r->offsetProperties[i]);
    w.F("fov(DEG)", &r->fov, 0.1f, 0.1f, 90.0f);
    w.F("lockon fov(DEG)", &r->lockonFov, 0.1f, 0.1f, 90.0f);
    w.F("fov speed(DEG/f)", &r->fovSpeed, 0.01f, 0.01f, 100.0f);
    w.F("roll speed(DEG/f)", &r->rollSpeed, 0.1f, 0.0f, 90.0f);
    w.F("roll max(DEG)", &r->rollMax, 0.1f, 0.0f, 180.0f);
}

void BuildLookatTuningPage(LookatCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    w.Vec("look at offset(cm) x", kLookAtY, kLookAtZ, &r->lookAtOffset, 1.0f, -500.0f, 500.0f);
    w.Vec("center offset(cm) x", kCenterY, kCenterZ, &r->centerOffset, 1.0f, 0.0f, 500.0f);
    w.F("offset horizon(cm)", &r->offsetHorizon, 1.0f, 0.0f, 300.0f);
    w.F("camera radius(cm)", &r->cameraRadius, 1.0f, 1.0f, 1000.0f);
    w.F("yaw speed(DEG/f)", &r->yawSpeed, 0.1f, 0.0f, 10.0f);
    w.F("yaw offset max(DEG)", &r->yawOffsetMax, 0.1f, 0.0f, 179.9f);
    w.F("pitch speed(DEG/f)", &r->pitchSpeed, 0.1f, 0.0f, 10.0f);
    w.F("pitch max(DEG)", &r->pitchMax, 0.1f, 0.0f, 89.9f);
    w.F("pitch default(DEG)", &r->pitchDefault, 0.1f, -89.9f, 89.9f);
    w.F("fov(DEG)", &r->fov, 0.1f, 0.1f, 90.0f);
    w.F("reset speed(DEG/f)", &r->resetSpeed, 0.1f, 0.0f, 180.0f);
    w.F("interpolate eye limit(cm)", &r->interpolateEyeLimit, 1.0f, 0.0f, 30.0f);
    w.F("interpolate at limit(cm)", &r->interpolateAtLimit, 1.0f, 0.0f, 30.0f);
    w.F("interpolate eye div", &r->interpolateEyeDiv, 0.1f, 1.0f, 30.0f);
    w.F("interpolate at div", &r->interpolateAtDiv, 0.1f, 1.0f, 30.0f);
}

namespace {

// The follow-camera fields Walk and Run share, up to the pitch speed.
template <class R>
void FollowHead(PageWriter& w, R* r)
{
    w.Vec("center offset(cm) x", kCenterY, kCenterZ, &r->centerOffset, 1.0f, 0.0f, 500.0f);
    w.F("pitch pos offset(cm) up", &r->pitchPosOffsetUp, 1.0f, -500.0f, 500.0f);
    w.F("pitch pos offset(cm) dw", &r->pitchPosOffsetDown, 1.0f, -500.0f, 500.0f);
    w.F("offset horizon(cm)", &r->offsetHorizon, 1.0f, 0.0f, 300.0f);
    w.F("offset horizon up(cm)", &r->offsetHorizonUp, 1.0f, 0.0f, 300.0f);
    w.F("offset horizon dw(cm)", &r->offsetHorizonDown, 1.0f, 0.0f, 300.0f);
    w.F("camera radius(cm)", &r->cameraRadius, 1.0f, 1.0f, 1000.0f);
    w.F("camera radius up(cm)", &r->cameraRadiusUp, 1.0f, 1.0f, 1000.0f);
    w.F("camera radius dw(cm)", &r->cameraRadiusDown, 1.0f, 1.0f, 1000.0f);
    w.F("yaw speed(DEG/f)", &r->yawSpeed, 0.1f, 0.0f, 10.0f);
    w.F("pitch speed(DEG/f)", &r->pitchSpeed, 0.1f, 0.0f, 10.0f);
}

template <class R>
void FollowPitches(PageWriter& w, R* r, float yawRevisionMax)
{
    w.F("pitch max(DEG)", &r->pitchMax, 0.1f, 0.0f, 89.9f);
    w.F("pitch min(DEG)", &r->pitchMin, 0.1f, -89.9f, 0.0f);
    w.F("pitch default(DEG)", &r->pitchDefault, 0.1f, -89.9f, 89.9f);
    w.F("pitch def(+ofs) max(DEG)", &r->pitchDefaultOffsetMax, 0.1f, -89.9f, 89.9f);
    w.F("pitch def(+ofs) min(DEG)", &r->pitchDefaultOffsetMin, 0.1f, -89.9f, 89.9f);
    w.F("yaw rivision", &r->yawRevision, 0.001f, 0.0f, yawRevisionMax);
    w.F("fov(DEG)", &r->fov, 0.1f, 0.1f, 90.0f);
}

template <class R>
void FollowTail(PageWriter& w, R* r)
{
    w.F("interpolate eye limit(cm)", &r->interpolateEyeLimit, 1.0f, 0.0f, 30.0f);
    w.F("interpolate at limit(cm)", &r->interpolateAtLimit, 1.0f, 0.0f, 30.0f);
    w.F("interpolate eye div", &r->interpolateEyeDiv, 0.1f, 1.0f, 30.0f);
    w.F("interpolate at div", &r->interpolateAtDiv, 0.1f, 1.0f, 30.0f);
    w.F("move up -> pitch offset", &r->moveUpPitchOffset, 0.1f, -900.0f, 900.0f);
    w.F("move down -> pitch offset", &r->moveDownPitchOffset, 0.1f, -900.0f, 900.0f);
}

}  // namespace

void BuildWalkTuningPage(WalkCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    FollowHead(w, r);
    w.F("accel rate 1", &r->accelRate1, 0.005f, 0.01f, 1.0f);
    w.F("accel rate 2", &r->accelRate2, 0.005f, 0.01f, 1.0f);
    w.I("accel change frame", &r->accelChangeFrame, 1, 0, 100);
    FollowPitches(w, r, 1.0f);
    w.F("reset speed(DEG/f)", &r->resetSpeed, 0.1f, 0.0f, 180.0f);
    FollowTail(w, r);
}

void BuildRunTuningPage(RunCameraParam* r, Debug::DebugMenu* page)
{
    PageWriter w(page);
    FollowHead(w, r);
    FollowPitches(w, r, 0.1f);
    FollowTail(w, r);
}

void BuildStandHeightPages(Debug::DebugMenu* page)
{
    for (int32_t i = 0; i < kStandHeightRateCount; ++i) {
        Debug::DebugMenu* sub = page->AddSubMenu(kStandHeightPageNames[i]);
        if (sub == nullptr)
            continue;
        PageWriter(sub).F("stand height rate", &GetStandHeightRateEntry(i).rate, 0.01f, 0.0f, 2.0f);
    }
}

TuningPageFactory GetTuningPageFactory(int32_t index)
{
    if (index < 0 || index >= kTuningPageFactoryCount)
        return nullptr;
    return kTuningPageFactories[index];
}

void SetFpsLockonFov(float degrees)
{
    FpsCameraParam& r = GetFpsCameraParam(0);
    r.lockonFov = degrees;
    if (r.lockonFovProperty != nullptr)
        r.lockonFovProperty->SetValue(degrees);
}

void SetFpsFovSpeed(float degrees)
{
    FpsCameraParam& r = GetFpsCameraParam(0);
    r.fovSpeed = degrees;
    if (r.fovSpeedProperty != nullptr)
        r.fovSpeedProperty->SetValue(degrees);
}

namespace {

template <class T>
void SyncField(T* field, Debug::DebugMenuValueProperty<T>* property)
{
    if (property == nullptr)
        return;
    if ((property->flags & Debug::DebugMenuValueProperty<T>::kEdited) != 0)
        *field = property->value;
    else if (!(*field == property->value))
        property->SetValueSilently(*field);
}

}  // namespace

void SyncGraspFpsTuningPage()
{
    GraspFpsCameraParam& r = GetGraspFpsCameraParam();
    SyncField(&r.lookAtObjectId, r.lookAtObjectIdProperty);
    float* fields[kGraspOffsetPropertyCount] = {&r.lookAtOffset.x, &r.lookAtOffset.y, &r.lookAtOffset.z,
                                                &r.eyeOffset.x,    &r.eyeOffset.y,    &r.eyeOffset.z};
    for (int32_t i = 0; i < kGraspOffsetPropertyCount; ++i)
        SyncField(fields[i], r.offsetProperties[i]);
}

}  // namespace Game::Camera
