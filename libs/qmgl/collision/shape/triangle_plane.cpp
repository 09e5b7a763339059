#include "qmgl/collision/shape/triangle_plane.h"

#include <cmath>

namespace Collision {

Math::Vector4 TrianglePlane(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const float nx = uy * vz - uz * vy;
    const float ny = uz * vx - ux * vz;
    const float nz = ux * vy - uy * vx;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Zero or not finite: no plane, and no division by it.
    if (!(length > 0.0f) || !std::isfinite(length))
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 plane{nx / length, ny / length, nz / length, 0.0f};
    plane.w = -(plane.x * a.x + plane.y * a.y + plane.z * a.z);
    return plane;
}

}  // namespace Collision
