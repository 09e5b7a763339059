// The engine camera: eye, target, up, roll and projection values, with the
// view, projection and view-projection matrices recomputed lazily by Update.
// It answers the attachment interface with its world matrix, so that effects
// and models attach to it like to a joint (the index is ignored).
//
// Conventions: row vectors, row-major matrices with translation in row 3, a
// right-handed view looking along -Z, angles in radians.
//
// Thread rules: a camera belongs to one thread at a time. The projection
// mode and the world up vector are process-wide and set before drawing
// starts; CCameraSettingsScope saves and restores both for tests.
#pragma once
#include <cstdint>

#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {

class CFrameAnimation;
class CG1AAnimation;

// Flag bits of S_CAMERA::flags.
constexpr uint32_t kCameraOrthographic = 1u << 0;
constexpr uint32_t kCameraReversedDepth = 1u << 1;  // near and far swap places

// Projection mode bit 1: clip depth runs 0..1 instead of -1..1.
constexpr int32_t kProjectionModeZeroToOne = 1 << 1;
int32_t GetProjectionMode();
void SetProjectionMode(int32_t mode);

class CCamera : public IModelAttachment, public S_CAMERA {
public:
    // Clears the flags word only: the caller must Setup or Set before use.
    CCamera() : S_CAMERA() { flags = 0; }
    explicit CCamera(const S_CAMERA& parameters);

    // Stores everything, orthographic scale 1, and updates. Flags stay.
    void Setup(const Math::Vector4& eyePosition, const Math::Vector4& targetPosition, const Math::Vector4& upVector,
               float rollAngle, float fov, float nearDistance, float farDistance, float aspectRatio,
               float additional);
    // The same stores without scale, additional value and update.
    void Set(const Math::Vector4& eyePosition, const Math::Vector4& targetPosition, const Math::Vector4& upVector,
             float rollAngle, float fov, float nearDistance, float farDistance, float aspectRatio);

    // Setters store and mark; nothing is recomputed until Update.
    void SetEye(const Math::Vector4& v) { eye = v, m_viewDirty = 1; }
    void SetTarget(const Math::Vector4& v) { target = v, m_viewDirty = 1; }
    void SetUp(const Math::Vector4& v) { up = v, m_viewDirty = 1; }
    void SetRoll(float v) { roll = v, m_viewDirty = 1; }
    void SetView(const Math::Vector4& e, const Math::Vector4& t, const Math::Vector4& u, float r);
    void SetFieldOfView(float v) { fieldOfView = v, m_projectionDirty = 1; }
    void SetAspect(float v) { aspect = v, m_projectionDirty = 1; }
    void SetClipPlanes(float nearDistance, float farDistance);
    void SetOrthographicScale(float v) { orthographicScale = v, m_projectionDirty = 1; }
    void SetOrthographic(bool on);

    // Recomputes what is dirty or forced; the view-projection follows when
    // either part was recomputed.
    void Update(bool forceView, bool forceProjection);
    // One part alone, unconditionally; flags and view-projection untouched.
    void BuildView();
    void BuildProjection();
    // Clip depth of the near and far planes under the projection mode;
    // answers the reversed-depth flag.
    bool GetDepthRange(float* nearValue, float* farValue) const;

    // Movement: each updates first and marks the view dirty after.
    void Pan(float dx, float dy);
    // The target moves along too when the step reaches past it.
    void MoveForward(float distance);
    void LookAround(float angleX, float angleY);
    // The eye rotates about the target (the mode flag is not used).
    void Orbit(float angleX, float angleY, int32_t mode);

    // Camera track `entry` of `group` at `time` clamped into the duration.
    void ApplyG1AAnimation(uint32_t group, const CG1AAnimation* animation, uint32_t entry, float time);
    // The same for a frame-based animation: the frame position is
    // max(time, 0) x rate x 65536 (16.16), at most frame count x 65536.
    void ApplyFrameAnimation(uint32_t entry, const CFrameAnimation* animation, uint32_t index, float time);

    bool IsViewDirty() const { return m_viewDirty != 0; }
    bool IsProjectionDirty() const { return m_projectionDirty != 0; }
    const S_CAMERA& Parameters() const { return *this; }

    // --- attachment interface ---
    // Rows 0-2: the rolled view's 3x3 transposed (w 0); row 3: the eye.
    void GetMatrix(int32_t index, Math::Matrix44* out) const override;
    // The rolled view.
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override;
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override;
    void GetTransform(int32_t index, Math::Matrix44* out) const override { GetMatrix(index, out); }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }

private:
    uint8_t m_viewDirty = 0;
    uint8_t m_projectionDirty = 0;
};

// m x RotationX(angleX) x RotationY(angleY); the fourth column of m is kept.
Math::Matrix44 RotateMatrixXY(const Math::Matrix44& m, float angleX, float angleY);

// Saves the projection mode and the world up vector, restores them at exit.
class CCameraSettingsScope {
public:
    CCameraSettingsScope();
    ~CCameraSettingsScope();
    CCameraSettingsScope(const CCameraSettingsScope&) = delete;
    CCameraSettingsScope& operator=(const CCameraSettingsScope&) = delete;

private:
    int32_t m_mode;
    Math::Vector4 m_up;
};

}  // namespace qmgl
