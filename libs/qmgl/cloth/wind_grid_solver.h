// The stable-fluids kernels of the wind grid over plain cell arrays (index
// x + nx (y + ny z)): boundary clearing, Gauss-Seidel relaxation, removal of
// divergence, vorticity confinement and semi-Lagrangian advection.
//
// Interior cells are 1 .. n - 2 on every axis. Every kernel needs at least
// three cells on each axis (one interior cell); with fewer it does nothing.
// Stateless; arrays of different grids may be processed at once.
#pragma once
#include <cstdint>

namespace qmgl {

struct WindGridDimensions {
    uint32_t nx = 1;
    uint32_t ny = 1;
    uint32_t nz = 1;

    uint32_t Index(uint32_t x, uint32_t y, uint32_t z) const { return x + nx * (y + ny * z); }
    uint64_t CellCount() const { return uint64_t{nx} * ny * nz; }
    // Whether each axis has an interior cell.
    bool HasInterior() const { return nx >= 3 && ny >= 3 && nz >= 3; }
};

// Sets the six boundary faces of one array to 0.
void ClearWindBoundary(const WindGridDimensions& d, float* a);
// sweeps x (x0 + k * sum of six neighbours) * c passes over the interior,
// each followed by ClearWindBoundary.
void WindGaussSeidel(const WindGridDimensions& d, float* x, const float* x0, float k, float c, int sweeps);
// Projects (u, v, w) towards zero divergence; div and p are scratch arrays.
void RemoveWindDivergence(const WindGridDimensions& d, float* u, float* v, float* w, float* div, float* p,
                          int sweeps);
// The central-difference divergence of a cell, as RemoveWindDivergence measures it.
float WindDivergence(const WindGridDimensions& d, const float* u, const float* v, const float* w, uint32_t x,
                     uint32_t y, uint32_t z);
// Adds strength (N x curl) to the sources (su, sv, sw); curl gets four floats a cell.
void ConfineWindVorticity(const WindGridDimensions& d, const float* u, const float* v, const float* w, float* su,
                          float* sv, float* sw, float* curl, float strength);
// (u, v, w) = (u0, v0, w0) traced back along (u0, v0, w0) over dt.
void AdvectWind(const WindGridDimensions& d, float* u, float* v, float* w, const float* u0, const float* v0,
                const float* w0, float dt);

}  // namespace qmgl
