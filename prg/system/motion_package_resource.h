// System::MotionPackageResource: a motion package (".gapk", G1A animations
// and an optional name index) read by a resource loader and set up on the
// update thread. This build carries the file-load part that load sets
// need; the animations are built by the model layer.
#pragma once
#include "system/file_backed_resource.h"

namespace System {

class MotionPackageResource final : public FileBackedResource<NonGraphicsResource> {
public:
    using FileBackedResource<NonGraphicsResource>::FileBackedResource;

    // The animations live in the resource's allocator: the image goes once
    // the step has run.
    void Parse() override { FreeImage(); }
};

}  // namespace System
