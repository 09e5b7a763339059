// Rotation vectors (the unit axis times the angle in radians) and their
// quaternions, as the animation files store rotations.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Below this length a rotation vector or a quaternion's vector part is
// taken as no rotation's neighbourhood and mapped linearly.
constexpr float kRotationVectorEpsilon = 1.1920929e-05f;

// (r / a sin(a / 2), cos(a / 2)) with a = |r|; r / 2 for a short vector.
Math::Quaternion RotationVectorToQuaternion(const Math::Vector4& r);
// v 2 atan2(|v|, w) / |v| for the vector part v; 2 v when it is short; w 0.
Math::Vector4 QuaternionToRotationVector(const Math::Quaternion& q);
// The shared slerp between the two vectors' quaternions, back as a vector.
Math::Vector4 SlerpRotationVectors(const Math::Vector4& a, const Math::Vector4& b, float t);
// The rotation about the vector's axis by its length; identity when short.
void MatrixFromRotationVector(Math::Matrix44* out, const Math::Vector4& r);

}  // namespace qmgl
