#include "support/shader/volume_oracle.h"

#include <cmath>
#include <random>

namespace volumeoracle {

namespace {

struct Plane {
    double n[3];
    double d;
};

double Dot(const Plane& p, const double* x)
{
    return p.n[0] * x[0] + p.n[1] * x[1] + p.n[2] * x[2] + p.d;
}

// Solves the three planes by Cramer's rule; false when they are (nearly)
// parallel.
bool Solve(const Plane& a, const Plane& b, const Plane& c, double* x)
{
    const double det = a.n[0] * (b.n[1] * c.n[2] - b.n[2] * c.n[1]) - a.n[1] * (b.n[0] * c.n[2] - b.n[2] * c.n[0]) +
                       a.n[2] * (b.n[0] * c.n[1] - b.n[1] * c.n[0]);
    if (std::fabs(det) < 1e-9)
        return false;
    const double r[3] = {-a.d, -b.d, -c.d};
    const Plane* rows[3] = {&a, &b, &c};
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == col ? r[i] : rows[i]->n[j];
        const double dc = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                          m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                          m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        x[col] = dc / det;
    }
    return true;
}

}  // namespace

Points IntersectionVertices(const qmgl::CConvexVolume& a, const qmgl::CConvexVolume& b, double slack,
                            double mergeDistance)
{
    Plane planes[12];
    for (int i = 0; i < 12; ++i) {
        const Math::Vector4& p = i < 6 ? a.planes[i] : b.planes[i - 6];
        const double len = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
        planes[i] = {{p.x / len, p.y / len, p.z / len}, p.w / len};
    }
    Points out;
    for (int i = 0; i < 12; ++i) {
        for (int j = i + 1; j < 12; ++j) {
            for (int k = j + 1; k < 12; ++k) {
                double x[3];
                if (!Solve(planes[i], planes[j], planes[k], x))
                    continue;
                bool inside = true;
                for (const Plane& p : planes)
                    inside = inside && Dot(p, x) >= -slack;
                if (!inside)
                    continue;
                bool duplicate = false;
                for (const Math::Vector4& q : out) {
                    const double dx = q.x - x[0], dy = q.y - x[1], dz = q.z - x[2];
                    duplicate = duplicate || dx * dx + dy * dy + dz * dz <= mergeDistance * mergeDistance;
                }
                if (!duplicate)
                    out.push_back({float(x[0]), float(x[1]), float(x[2]), 1.0f});
            }
        }
    }
    return out;
}

std::vector<Math::Matrix44> RandomUprightBoxes(unsigned seed, int count, float minX, float maxX, float minY,
                                               float maxY, float minZ, float maxZ, float maxHalfSize)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(minX, maxX);
    std::uniform_real_distribution<float> y(minY, maxY);
    std::uniform_real_distribution<float> z(minZ, maxZ);
    std::uniform_real_distribution<float> h(0.3f, maxHalfSize);
    std::uniform_real_distribution<float> a(0.0f, 3.0f);
    std::vector<Math::Matrix44> out;
    for (int i = 0; i < count; ++i) {
        const float t = a(rng);
        const float c = std::cos(t), s = std::sin(t);
        const float hx = h(rng), hy = h(rng), hz = h(rng);
        Math::Matrix44 m;
        m.r[0] = {c * hx, 0, -s * hx, 0};
        m.r[1] = {0, hy, 0, 0};
        m.r[2] = {s * hz, 0, c * hz, 0};
        m.r[3] = {x(rng), y(rng), z(rng), 1};
        out.push_back(m);
    }
    return out;
}

qmgl::CBounds BoundsOf(const Math::Vector4* points, std::size_t count)
{
    qmgl::CBounds b;
    b.AddPoints(points, static_cast<uint32_t>(count));
    return b;
}

}  // namespace volumeoracle
