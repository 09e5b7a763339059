// Evaluation of one key-curve segment, with the closed-form solution of the
// Bezier time polynomial for its parameter (no iteration).
#include <cmath>

#include "qmgl/scl/animation/animation_curve.h"

namespace qmgl::scl {
namespace {

// Coefficients this close to 0 count as 0.
constexpr double kEpsilon = 1.1920928955078125e-5;
constexpr double kTwoThirdsPi = 2.0943951023931953;
constexpr double kFourThirdsPi = 4.1887902047863905;

bool InUnitRange(double s)
{
    return s >= 0.0 && s <= 1.0;
}

// Of two candidate roots: the smaller one in [0, 1], else 1.
double PickRoot(double s1, double s2)
{
    const bool first = InUnitRange(s1);
    const bool second = InUnitRange(s2);
    if (first && second)
        return s1 < s2 ? s1 : s2;
    if (first)
        return s1;
    if (second)
        return s2;
    return 1.0;
}

double SignedCubeRoot(double v)
{
    const double root = std::pow(std::fabs(v), 1.0 / 3.0);
    return v < 0.0 ? -root : root;
}

double SolveCubic(double g, double h, double m, double l)
{
    const double delta = 18.0 * g * h * m * l - 4.0 * h * h * h * l + h * h * m * m - 4.0 * g * m * m * m -
                         27.0 * g * g * l * l;
    const double delta1 = 2.0 * h * h * h - 9.0 * g * h * m + 27.0 * g * g * l;
    if (std::fabs(delta) <= kEpsilon) {
        // A multiple root.
        const double k = SignedCubeRoot(-4.0 * delta1);
        return PickRoot((2.0 * k - 2.0 * h) / (6.0 * g), (-k - 2.0 * h) / (6.0 * g));
    }
    if (delta > kEpsilon) {
        // Three real roots, by the trigonometric method.
        const double hn = h / g;
        const double mn = m / g;
        const double ln = l / g;
        const double p = mn - hn * hn / 3.0;
        if (-p <= 0.0)
            return 0.0;
        const double d = 2.0 * std::sqrt(-p / 3.0);
        const double e = (ln - mn * hn / 3.0 + 2.0 * hn * hn * hn / 27.0) * -3.0 / -p / d;
        if (e < -1.0 || e > 1.0)
            return 0.0;
        const double phi = std::acos(e) / 3.0;
        const double roots[3] = {d * std::cos(phi) - hn / 3.0, d * std::cos(phi + kTwoThirdsPi) - hn / 3.0,
                                 d * std::cos(phi + kFourThirdsPi) - hn / 3.0};
        double best = -1.0;
        for (double root : roots) {
            if (InUnitRange(root) && (best < 0.0 || root < best))
                best = root;
        }
        return best < 0.0 ? 0.0 : best;
    }
    // One real root.
    const double w = std::sqrt(-3.0 * delta) * 3.0 * g;
    return (SignedCubeRoot(4.0 * (-delta1 - w)) + SignedCubeRoot(4.0 * (w - delta1)) - 2.0 * h) / (6.0 * g);
}

}  // namespace

double SolveBezierParameter(double g, double h, double m, double l)
{
    double s = 0.0;
    if (std::fabs(g) <= kEpsilon && std::fabs(h) <= kEpsilon) {
        s = std::fabs(m) <= kEpsilon ? 0.0 : -l / m;
    } else if (std::fabs(g) <= kEpsilon) {
        const double discriminant = m * m - 4.0 * h * l;
        if (discriminant < 0.0) {
            s = 0.0;
        } else {
            const double r = std::sqrt(discriminant);
            s = PickRoot((-m + r) / (2.0 * h), (-m - r) / (2.0 * h));
        }
    } else {
        s = SolveCubic(g, h, m, l);
    }
    if (s >= 1.0)
        return 1.0;
    return s > 0.0 ? s : 0.0;
}

bool EvaluateCurveSegment(const CAnimationCurve* /*curve*/, double* parameter, double* value, double time,
                          const S_ANIMATION_KEY& a, const S_ANIMATION_KEY& b)
{
    if (a.kind != kSegmentStep && a.kind != kSegmentLinear && a.kind != kSegmentBezier)
        return false;
    const double start = a.time;
    const double end = b.time;
    if (time <= start) {
        *parameter = 0.0;
        *value = a.outValue;
        return true;
    }
    if (time >= end) {
        *parameter = 1.0;
        *value = b.inValue;
        return true;
    }
    if (a.kind == kSegmentStep) {
        *parameter = 0.0;
        *value = a.outValue;
        return true;
    }
    if (a.kind == kSegmentLinear) {
        const double u = (time - start) / (end - start);
        *parameter = u;
        *value = static_cast<double>(a.outValue) * (1.0 - u) + static_cast<double>(b.inValue) * u;
        return true;
    }
    const double p0y = a.outValue;
    const double p1x = start + static_cast<double>(a.outHandleTime);
    const double p1y = p0y + static_cast<double>(a.outHandleValue);
    const double p3y = b.inValue;
    const double p2x = end + static_cast<double>(b.inHandleTime);
    const double p2y = p3y + static_cast<double>(b.inHandleValue);
    const double g = end - 3.0 * p2x + 3.0 * p1x - start;
    const double h = 3.0 * p2x - 6.0 * p1x + 3.0 * start;
    const double m = 3.0 * p1x - 3.0 * start;
    const double l = start - time;
    const double s = SolveBezierParameter(g, h, m, l);
    const double r = 1.0 - s;
    *parameter = s;
    *value = r * r * r * p0y + 3.0 * r * r * s * p1y + 3.0 * r * s * s * p2y + s * s * s * p3y;
    return true;
}

}  // namespace qmgl::scl
