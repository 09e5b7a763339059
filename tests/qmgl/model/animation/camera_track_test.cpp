#include "qmgl/model/animation/camera_track.h"

#include <gtest/gtest.h>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "support/model/g1a_writer.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;

// A G1A file of one camera track (type 101): eye (1, 2, 3), target
// (4, 5, 6), roll 0.25, field of view 0.9; `kind` is its kind byte.
CG1AAnimation* LoadCameraFile(uint8_t kind, testsupport::RecordingAllocator* allocator)
{
    testsupport::G1ASpec spec;
    spec.kind = kind;
    spec.duration = 2.0f;
    testsupport::G1AEntrySpec entry;
    entry.track.type = 101;
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.25f, 0.9f})
        entry.track.curves.push_back(testsupport::ConstantCurve(v, 2.0f));
    spec.groups = {{entry}};
    const testsupport::G1AFile file = testsupport::BuildG1A(spec);
    CByteArrayInputStream stream;
    stream.Open(file.bytes.data(), 0, file.bytes.size());
    return LoadG1AAnimation(&stream, allocator);
}

TEST(CameraTrack, AG1ACameraFileAnswersItsTrackLengthAndUnit)
{
    testsupport::RecordingAllocator allocator;
    CG1AAnimation* file = LoadCameraFile(kCameraAnimationType, &allocator);
    ASSERT_NE(file, nullptr);
    const CG1ACameraAnimation camera(file);
    EXPECT_EQ(camera.GetTypeByte(), kCameraAnimationType);
    EXPECT_EQ(camera.GetTimeUnit(), 0) << "G1A times are never normalised";
    EXPECT_FLOAT_EQ(camera.GetLength(), file->GetDuration());
    S_CAMERA_TRACK_SAMPLE sample;
    ASSERT_TRUE(EvaluateCameraTrack(&camera, 0, 1.0f, &sample));
    EXPECT_EQ(sample.eye[1], 2.0f);
    EXPECT_EQ(sample.target[2], 6.0f);
    EXPECT_EQ(sample.roll, 0.25f);
    EXPECT_EQ(sample.fieldOfView, 0.9f);
    file->ReleaseReference();

    // Another kind of animation, or none, is not evaluated.
    file = LoadCameraFile(0, &allocator);
    ASSERT_NE(file, nullptr);
    const CG1ACameraAnimation other(file);
    S_CAMERA_TRACK_SAMPLE untouched;
    EXPECT_FALSE(EvaluateCameraTrack(&other, 0, 1.0f, &untouched));
    EXPECT_EQ(untouched.eye[1], 0.0f);
    EXPECT_FALSE(EvaluateCameraTrack(nullptr, 0, 1.0f, &untouched));
    file->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
