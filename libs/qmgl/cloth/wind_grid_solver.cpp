#include "qmgl/cloth/wind_grid_solver.h"

#include <algorithm>
#include <cmath>

namespace qmgl {

namespace {

// |eta|^2 below this means the curl length has no slope to push along.
constexpr float kFlatCurlEpsilon = 1.1920929e-05f;

template <typename Body>
void ForInterior(const WindGridDimensions& d, Body&& body)
{
    for (uint32_t z = 1; z + 1 < d.nz; ++z) {
        for (uint32_t y = 1; y + 1 < d.ny; ++y) {
            for (uint32_t x = 1; x + 1 < d.nx; ++x)
                body(x, y, z, d.Index(x, y, z));
        }
    }
}

}  // namespace

void ClearWindBoundary(const WindGridDimensions& d, float* a)
{
    // Only the six faces are touched, so the cost grows with the surface.
    for (uint32_t z = 0; z < d.nz; ++z) {
        const bool zFace = z == 0 || z + 1 == d.nz;
        for (uint32_t y = 0; y < d.ny; ++y) {
            float* row = a + d.Index(0, y, z);
            if (zFace || y == 0 || y + 1 == d.ny) {
                std::fill(row, row + d.nx, 0.0f);
            } else {
                row[0] = 0.0f;
                row[d.nx - 1] = 0.0f;
            }
        }
    }
}

void WindGaussSeidel(const WindGridDimensions& d, float* x, const float* x0, float k, float c, int sweeps)
{
    if (!d.HasInterior())
        return;
    const uint32_t sx = 1;
    const uint32_t sy = d.nx;
    const uint32_t sz = d.nx * d.ny;
    for (int s = 0; s < sweeps; ++s) {
        ForInterior(d, [&](uint32_t, uint32_t, uint32_t, uint32_t i) {
            const float neighbours = x[i - sx] + x[i + sx] + x[i - sy] + x[i + sy] + x[i - sz] + x[i + sz];
            x[i] = (x0[i] + k * neighbours) * c;
        });
        ClearWindBoundary(d, x);
    }
}

float WindDivergence(const WindGridDimensions& d, const float* u, const float* v, const float* w, uint32_t x,
                     uint32_t y, uint32_t z)
{
    const uint32_t i = d.Index(x, y, z);
    const uint32_t sy = d.nx;
    const uint32_t sz = d.nx * d.ny;
    return (u[i + 1] - u[i - 1]) * (-0.5f / static_cast<float>(d.nx - 2)) +
           (v[i + sy] - v[i - sy]) * (-0.5f / static_cast<float>(d.ny - 2)) +
           (w[i + sz] - w[i - sz]) * (-0.5f / static_cast<float>(d.nz - 2));
}

void RemoveWindDivergence(const WindGridDimensions& d, float* u, float* v, float* w, float* div, float* p,
                          int sweeps)
{
    if (!d.HasInterior())
        return;
    const uint32_t sy = d.nx;
    const uint32_t sz = d.nx * d.ny;
    ForInterior(d, [&](uint32_t x, uint32_t y, uint32_t z, uint32_t i) {
        div[i] = WindDivergence(d, u, v, w, x, y, z);
        p[i] = 0.0f;
    });
    ClearWindBoundary(d, div);
    ClearWindBoundary(d, p);
    WindGaussSeidel(d, p, div, 1.0f, 1.0f / 6.0f, sweeps);
    const float hx = 0.5f * static_cast<float>(d.nx - 2);
    const float hy = 0.5f * static_cast<float>(d.ny - 2);
    const float hz = 0.5f * static_cast<float>(d.nz - 2);
    ForInterior(d, [&](uint32_t, uint32_t, uint32_t, uint32_t i) {
        u[i] -= hx * (p[i + 1] - p[i - 1]);
        v[i] -= hy * (p[i + sy] - p[i - sy]);
        w[i] -= hz * (p[i + sz] - p[i - sz]);
    });
    ClearWindBoundary(d, u);
    ClearWindBoundary(d, v);
    ClearWindBoundary(d, w);
}

void ConfineWindVorticity(const WindGridDimensions& d, const float* u, const float* v, const float* w, float* su,
                          float* sv, float* sw, float* curl, float strength)
{
    if (!d.HasInterior())
        return;
    const uint32_t sy = d.nx;
    const uint32_t sz = d.nx * d.ny;
    ForInterior(d, [&](uint32_t, uint32_t, uint32_t, uint32_t i) {
        float* c = curl + 4 * uint64_t{i};
        c[0] = (w[i + sy] - w[i - sy]) - (v[i + sz] - v[i - sz]);
        c[1] = (u[i + sz] - u[i - sz]) - (w[i + 1] - w[i - 1]);
        c[2] = (v[i + 1] - v[i - 1]) - (u[i + sy] - u[i - sy]);
        c[3] = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    });
    ForInterior(d, [&](uint32_t, uint32_t, uint32_t, uint32_t i) {
        const auto length = [&](uint64_t cell) { return curl[4 * cell + 3]; };
        // Neighbours on the boundary keep whatever length they last had: 0 from allocation.
        const float ex = length(i + 1) - length(i - 1);
        const float ey = length(i + sy) - length(i - sy);
        const float ez = length(i + sz) - length(i - sz);
        const float squared = ex * ex + ey * ey + ez * ez;
        if (std::fabs(squared) <= kFlatCurlEpsilon)
            return;
        const float inverse = 1.0f / std::sqrt(squared);
        const float nx = ex * inverse;
        const float ny = ey * inverse;
        const float nz = ez * inverse;
        const float* c = curl + 4 * uint64_t{i};
        su[i] += strength * (ny * c[2] - nz * c[1]);
        sv[i] += strength * (nz * c[0] - nx * c[2]);
        sw[i] += strength * (nx * c[1] - ny * c[0]);
    });
}

void AdvectWind(const WindGridDimensions& d, float* u, float* v, float* w, const float* u0, const float* v0,
                const float* w0, float dt)
{
    if (!d.HasInterior())
        return;
    const float d0 = dt * static_cast<float>(d.nx - 2);
    const float maxX = static_cast<float>(d.nx) - 1.5f;
    const float maxY = static_cast<float>(d.ny) - 1.5f;
    const float maxZ = static_cast<float>(d.nz) - 1.5f;
    const auto clamp = [](float value, float high) {
        // NaN clamps to the low end, so a bad velocity cannot index outside.
        if (!(value >= 0.5f))
            return 0.5f;
        return value > high ? high : value;
    };
    ForInterior(d, [&](uint32_t x, uint32_t y, uint32_t z, uint32_t i) {
        const float px = clamp(static_cast<float>(x) - d0 * u0[i], maxX);
        const float py = clamp(static_cast<float>(y) - d0 * v0[i], maxY);
        const float pz = clamp(static_cast<float>(z) - d0 * w0[i], maxZ);
        const uint32_t ix = static_cast<uint32_t>(px);
        const uint32_t iy = static_cast<uint32_t>(py);
        const uint32_t iz = static_cast<uint32_t>(pz);
        const float fx = px - static_cast<float>(ix);
        const float fy = py - static_cast<float>(iy);
        const float fz = pz - static_cast<float>(iz);
        const uint32_t b = d.Index(ix, iy, iz);
        const uint32_t sy = d.nx;
        const uint32_t sz = d.nx * d.ny;
        const auto trilinear = [&](const float* a) {
            const float c00 = a[b] + (a[b + 1] - a[b]) * fx;
            const float c10 = a[b + sy] + (a[b + sy + 1] - a[b + sy]) * fx;
            const float c01 = a[b + sz] + (a[b + sz + 1] - a[b + sz]) * fx;
            const float c11 = a[b + sy + sz] + (a[b + sy + sz + 1] - a[b + sy + sz]) * fx;
            const float c0 = c00 + (c10 - c00) * fy;
            const float c1 = c01 + (c11 - c01) * fy;
            return c0 + (c1 - c0) * fz;
        };
        u[i] = trilinear(u0);
        v[i] = trilinear(v0);
        w[i] = trilinear(w0);
    });
    ClearWindBoundary(d, u);
    ClearWindBoundary(d, v);
    ClearWindBoundary(d, w);
}

}  // namespace qmgl
