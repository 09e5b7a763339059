// Menu::CameraOptionSink: where the option record hands its camera
// settings: the invert switches and the turning-speed settings of the
// normal and the Finder cameras, and the further Finder factor. The
// game installs the camera manager as the default sink
// (OptionGameServices); tests put a recorder in its place.
//
// Thread rules: update thread only.
#pragma once

namespace Menu {

class CameraOptionSink {
public:
    virtual ~CameraOptionSink() = default;
    // Normal cameras: invert vertical (A) and horizontal (B).
    virtual void SetOptionA(bool invert) = 0;
    virtual void SetOptionB(bool invert) = 0;
    virtual void SetInvertFinderY(bool invert) = 0;
    virtual void SetInvertFinderX(bool invert) = 0;
    // Settings w in -1..1 (0 at the default).
    virtual void SetCameraSpeedY(float w) = 0;
    virtual void SetCameraSpeedX(float w) = 0;
    virtual void SetFinderSpeedY(float w) = 0;
    virtual void SetFinderSpeedX(float w) = 0;
    // 2/3..4/3.
    virtual void SetFinderSpeedFactor(float factor) = 0;
};

}  // namespace Menu
