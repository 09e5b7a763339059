#include "qmgl/cloth/solver/cloth_spline.h"

namespace qmgl {

void BuildNaturalCubicSpline(ClothSplinePoint* points, uint32_t count)
{
    for (uint32_t k = 0; k < 3; ++k) {
        if (count < 2) {
            for (uint32_t i = 0; i < count; ++i)
                points[i].axis[k].b = points[i].axis[k].c = points[i].axis[k].d = 0.0f;
            continue;
        }
        // Forward elimination of the tridiagonal system (diagonal 4, off
        // diagonals 1): mu in d for now, z in the scratch.
        ClothSplineAxis& first = points[0].axis[k];
        first.d = 0.0f;
        first.scratch = 0.0f;
        for (uint32_t i = 1; i + 1 < count; ++i) {
            ClothSplineAxis& p = points[i].axis[k];
            const ClothSplineAxis& before = points[i - 1].axis[k];
            const float rhs = 3.0f * (before.a - 2.0f * p.a + points[i + 1].axis[k].a);
            const float l = 4.0f - before.d;
            p.d = 1.0f / l;
            p.scratch = (rhs - before.scratch) / l;
        }
        points[count - 1].axis[k].c = 0.0f;
        for (uint32_t i = count - 1; i-- > 0;) {
            ClothSplineAxis& p = points[i].axis[k];
            p.c = i == 0 ? 0.0f : p.scratch - p.d * points[i + 1].axis[k].c;
        }
        for (uint32_t i = 0; i + 1 < count; ++i) {
            ClothSplineAxis& p = points[i].axis[k];
            const ClothSplineAxis& next = points[i + 1].axis[k];
            p.d = (next.c - p.c) / 3.0f;
            p.b = next.a - p.a - p.c - p.d;
        }
        ClothSplineAxis& last = points[count - 1].axis[k];
        last.b = 0.0f;
        last.d = 0.0f;
    }
}

}  // namespace qmgl
