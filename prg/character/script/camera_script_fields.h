// What the camera operations of the animation script
// (camera_script_operations.h) and of the touch-mode script
// (game/touch/script/touchmode_script_camera.h) have in common: their
// fields, how they read and write them, and the parts of the camera
// requests they fill alike. Each operation class of either script derives
// from its own script's operation base and from one record here, and keeps
// what differs: when it fires, what a base selector names, whom a request
// follows and where the request id goes.
//
// Read while a camera runs, the view attributes a file leaves out default
// to that camera's view: eye and target as they are, the field of view and
// the roll turned from radians into the degrees the attributes hold (a
// roll "as delivered" would reach the camera 57 times too small). Angles in
// a file are degrees, except the touch-mode CameraFixed's roll, which goes
// to the camera as read; interpolation lengths are frames; requests take
// radians and seconds.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class ICameraAnimation;
}
namespace qmx::xml {
class CElement;
}
namespace Game::Camera {
struct CameraCutPoint;
struct CameraRequest;
}  // namespace Game::Camera

namespace Animation {

constexpr float kScriptDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kScriptRadiansToDegrees = 57.295776f;
constexpr float kScriptFramesToSeconds = 1.0f / 30.0f;
// The field of view of a script camera read while no camera runs: the
// camera's default of 0.7330383 radians, in the degrees of every "Fov".
constexpr float kDefaultScriptFovDegrees = 42.0f;
// What a timed script camera does at its end unless the file says: back to
// the default camera, blended from the last view.
constexpr int32_t kScriptCameraReturnDefault = 3;

// "CameraDefault": back to the default camera.
struct ScriptCameraDefaultFields {
    int32_t initialize = 0;  // non-zero: a forced request
    int32_t inConnect = 0;

    // "Initialize" and "InConnect".
    void ReadDefault(const qmx::xml::CElement& element);
    void WriteDefault(qmx::xml::CElement element) const;
    // Posts the request; answers its id.
    int32_t PostDefault() const;
};

// The view of "CameraFixed"; its base and connect attributes are each
// script's own.
struct ScriptCameraViewFields {
    Math::Vector4 eyePosition{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 atPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float fov = kDefaultScriptFovDegrees;  // degrees
    float zrot = 0.0f;

    // "EyePosition", "AtPosition", "Fov" and "Zrot" over the running
    // camera's view; `rollInDegrees` as for InitFixedRequest.
    void ReadView(const qmx::xml::CElement& element, bool rollInDegrees);
    void WriteView(qmx::xml::CElement element) const;
    // A Fixed request with an automatic id and this view, blended when
    // `inConnect` is non-zero, depth of field off. `rollInDegrees`: the
    // animation script's "Zrot" is degrees, the touch-mode script's goes to
    // the camera as read.
    void InitFixedRequest(Game::Camera::CameraRequest* request, int32_t inConnect, bool rollInDegrees) const;
};

// How a timed camera (a motion, a cut move) joins the view before it and
// what follows its end.
struct ScriptCameraLinkFields {
    int32_t inConnect = 0;  // non-zero: blend from the previous view
    int32_t returnType = kScriptCameraReturnDefault;

    // "InConnect" and "ReturnType".
    void ReadLink(const qmx::xml::CElement& element);
    void WriteLink(qmx::xml::CElement element) const;
    // "CameraMotion": a Motion request of the default length for `motion`
    // (none still makes a request) on `base`.
    void InitMotionRequest(Game::Camera::CameraRequest* request, const qmgl::ICameraAnimation* motion,
                           const Math::Matrix44& base) const;
};

// The four moves, each one cut point eased over "InterpFrame". Only the
// link attributes and the value are written back.
struct ScriptCameraMoveFields : ScriptCameraLinkFields {
    float interpFrame = 1.0f;  // frames
    int32_t interpType = 1;

protected:
    // The link, "InterpType" and "InterpFrame".
    void ReadMove(const qmx::xml::CElement& element);
    void FillMove(Game::Camera::CameraCutPoint* cut, int32_t channel, const Math::Vector4& value) const;
    // "CameraMoveEye" and "CameraMoveAt", by cut channel: "BaseCharacter",
    // the move and the position. The animation script writes its
    // "FixType" (`fixType` not null) after "BaseCharacter".
    void ReadPoint(const qmx::xml::CElement& element, int32_t channel, int32_t* baseCharacter,
                   Math::Vector4* position);
    void WritePoint(qmx::xml::CElement element, int32_t channel, int32_t baseCharacter, const int32_t* fixType,
                    const Math::Vector4& position) const;
    // "CameraMoveFov" and "CameraMoveZrot": the move and the angle in
    // degrees, sent as radians in all four lanes.
    void ReadAngle(const qmx::xml::CElement& element, int32_t channel, float* degrees);
    void WriteAngle(qmx::xml::CElement element, int32_t channel, float degrees) const;
    void FillAngle(Game::Camera::CameraCutPoint* cut, int32_t channel, float degrees) const;
};

struct ScriptCameraMoveEyeFields : ScriptCameraMoveFields {
    int32_t baseCharacter = 0;
    Math::Vector4 eyePosition{0.0f, 0.0f, 0.0f, 0.0f};

    void ReadEye(const qmx::xml::CElement& element);
    void WriteEye(qmx::xml::CElement element, const int32_t* fixType) const;
    // Cut point 0 (the eye).
    void FillCutPoint(Game::Camera::CameraCutPoint* cut) const;
};

struct ScriptCameraMoveAtFields : ScriptCameraMoveFields {
    int32_t baseCharacter = 0;
    Math::Vector4 atPosition{0.0f, 0.0f, 0.0f, 0.0f};

    void ReadAt(const qmx::xml::CElement& element);
    void WriteAt(qmx::xml::CElement element, const int32_t* fixType) const;
    // Cut point 1 (the target).
    void FillCutPoint(Game::Camera::CameraCutPoint* cut) const;
};

struct ScriptCameraMoveFovFields : ScriptCameraMoveFields {
    float fov = kDefaultScriptFovDegrees;  // degrees

    void ReadFov(const qmx::xml::CElement& element);
    void WriteFov(qmx::xml::CElement element) const;
    // Cut point 2 (the field of view).
    void FillCutPoint(Game::Camera::CameraCutPoint* cut) const;
};

struct ScriptCameraMoveZrotFields : ScriptCameraMoveFields {
    float zrot = 0.0f;  // degrees

    void ReadZrot(const qmx::xml::CElement& element);
    void WriteZrot(qmx::xml::CElement element) const;
    // Cut point 3 (the roll).
    void FillCutPoint(Game::Camera::CameraCutPoint* cut) const;
};

// An unforced cut-move request of one cut point, as both scripts post it:
// `cut` as cut point `index` (with that index) and the only valid one,
// blended when `connect` is non-zero, depth of field off, ending by
// `returnType`; base and followed character still the defaults. False, and
// `request` untouched, for an index outside 0-3.
bool InitScriptCutMove(Game::Camera::CameraRequest* request, int32_t connect, int32_t returnType, int32_t index,
                       const Game::Camera::CameraCutPoint& cut);

}  // namespace Animation
