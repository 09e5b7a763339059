#include "qmgl/scl/render/camera_tracker.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/camera.h"

namespace qmgl::scl {

void S_CAMERA_TRACKER::InitShort()
{
    camera = nullptr;
    width = 1280;
    height = 720;
    offset.w = 0.0f;
    zoom = 1.0f;
    orthographic = 0;
    std::memset(static_cast<void*>(&saved), 0, sizeof(saved));
}

void S_CAMERA_TRACKER::Init()
{
    offset = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    InitShort();
}

bool S_CAMERA_TRACKER::Attach(CCamera* tracked)
{
    camera = tracked;
    offset = tracked->eye - tracked->target;
    orthographic = (tracked->flags & kCameraOrthographic) != 0 ? 1 : 0;
    saved = tracked->Parameters();
    return true;
}

void S_CAMERA_TRACKER::Update(bool restore)
{
    if (camera == nullptr)
        return;
    if ((camera->flags & kCameraOrthographic) != 0) {
        zoom = camera->orthographicScale;
        orthographic = 1;
    } else {
        const Math::Vector4 old = offset;
        offset = camera->eye - camera->target;
        if (orthographic != 0) {
            zoom = 1.0f;
            orthographic = 0;
        } else {
            const float before = std::sqrt(Math::Vector3LengthSquared(old));
            // A zero-length old offset would make the ratio infinite: keep the zoom.
            if (before > 0.0f)
                zoom = zoom * std::sqrt(Math::Vector3LengthSquared(offset)) / before;
        }
    }
    if (restore)
        static_cast<S_CAMERA&>(*camera) = saved;
}

void S_CAMERA_TRACKER::Restore()
{
    if (camera == nullptr)
        return;
    static_cast<S_CAMERA&>(*camera) = saved;
    offset = camera->eye - camera->target;
    zoom = 1.0f;
    camera->SetOrthographicScale(1.0f);
    camera->Update(true, true);
}

}  // namespace qmgl::scl
