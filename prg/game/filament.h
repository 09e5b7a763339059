// Game::FilamentBase and its two families: Game::FinderFilament (while the
// Finder is raised) and Game::NavigateFilament (while it is down). A
// filament sits on the rim of a rectangle around the screen centre in the
// direction of its target, points outwards at it and shrinks with the
// target's distance. The geometry is here; the lists live in the manager.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/search_target_marker.h"

namespace Layout {
class FilamentParts;
}

namespace Game {

struct FilamentTuning {
    float rimX;
    float rimY;
    float smallRimFactorX;
    float smallRimFactorY;
    float scaleX0;
    float scaleX90;
    float scaleY0;
    float scaleY90;
    float distanceTermX;
    float distanceTermY;
    int32_t rampStart;
    int32_t rampEnd;
    float scaleMin;
    float scaleMax;
    float boxX;
    float boxY;
};

struct EdgePosition {
    float x;
    float y;
};

class FilamentBase : public SearchTargetMarker {
public:
    using SearchTargetMarker::SearchTargetMarker;

    void UpdateView(const qmgl::CCamera* view) override;

    // The angle eased a quarter of the way towards the target's direction,
    // or the direction itself after an angle jump.
    static float SmoothPointerAngle(const SearchTargetMarker& marker, float previous, float roll);
    static EdgePosition ComputeEdgePosition(float angle, float rx, float ry);
    // ramp: 0 keeps the near scale, 1 the far one.
    static void ComputeScale(const FilamentTuning& tuning, float angle, float ramp, float* sx, float* sy);
    static float DistanceRamp(const FilamentTuning& tuning, float distance);

    Layout::FilamentParts* parts = nullptr;
    float pointerAngle = 0.0f;

protected:
    // On the family's rim at the pointer angle.
    EdgePosition PositionOnRim(const FilamentTuning& tuning) const;

    ~FilamentBase() = default;
};

class FinderFilament final : public FilamentBase {
public:
    static const FilamentTuning kTuning;
    using FilamentBase::FilamentBase;
    EdgePosition UpdatePosition() const;
    void UpdateScale(float* sx, float* sy) const;
};

class NavigateFilament final : public FilamentBase {
public:
    static const FilamentTuning kTuning;
    using FilamentBase::FilamentBase;
    EdgePosition UpdatePosition() const;
    void UpdateScale(float* sx, float* sy) const;

    int32_t searchLevel = -1;
};

// The rim half-extents of a family: the small-reticle factors apply while
// the player's Finder is raised with the small reticle outside mission
// kind 3 (single precision, so 480 x 0.8333333 is exactly 400).
void GetRimExtents(const FilamentTuning& tuning, float* rx, float* ry);

}  // namespace Game
