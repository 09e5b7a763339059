#include "character/motion/animation/motion_chance_curves.h"

namespace Character {

namespace {

constexpr CurvePoint kEnd{-1.0f, 0.0f};

// A curve without content: the end mark alone, value 0 throughout.
constexpr CurvePoint kFlatCurve[] = {kEnd};

constexpr CurvePoint kCurve0[] = {{1.3f, 0.0f},   {1.4f, 50.0f}, {1.8f, 80.0f}, {2.0f, 150.0f},
                                  {2.5f, 150.0f}, {2.6f, 80.0f}, {2.7f, 0.0f},  kEnd};
constexpr CurvePoint kCurve1[] = {{0.0f, 0.0f},         {4.0f / 3.0f, 20.0f},  {8.0f / 3.0f, 50.0f},
                                  {4.0f, 75.0f},        {16.0f / 3.0f, 100.0f}, {20.0f / 3.0f, 120.0f},
                                  {7.0f, 100.0f},       {22.0f / 3.0f, 0.0f},   kEnd};
constexpr CurvePoint kCurve11[] = {{0.0f, 0.0f},          {0.2f, 20.0f},          {4.0f / 15.0f, 50.0f},
                                   {1.0f / 3.0f, 75.0f},  {0.4f, 100.0f},         {11.0f / 15.0f, 120.0f},
                                   {0.8f, 100.0f},        {13.0f / 15.0f, 0.0f},  kEnd};
constexpr CurvePoint kCurve143[] = {{0.0f, 0.0f},         {2.0f, 20.0f},         {13.0f / 6.0f, 50.0f},
                                    {7.0f / 3.0f, 75.0f}, {2.5f, 100.0f},        {3.0f, 120.0f},
                                    {19.0f / 6.0f, 100.0f}, {10.0f / 3.0f, 0.0f}, kEnd};

struct CurveTable {
    const CurvePoint* curves[kChanceCurveCount];
};

constexpr CurveTable MakeTable()
{
    CurveTable table{};
    for (const CurvePoint*& curve : table.curves)
        curve = kFlatCurve;
    table.curves[0] = kCurve0;
    table.curves[1] = kCurve1;
    table.curves[11] = kCurve11;
    table.curves[143] = kCurve143;
    return table;
}

constexpr CurveTable kCurves = MakeTable();

// The test seam: a curve installed by ReplaceChanceCurve, null for the
// constant table's curve. The game never writes it.
const CurvePoint* g_curveOverrides[kChanceCurveCount] = {};

}  // namespace

const CurvePoint* GetChanceCurve(int32_t id)
{
    if (id < 0 || id >= kChanceCurveCount)
        return nullptr;
    const CurvePoint* installed = g_curveOverrides[id];
    return installed != nullptr ? installed : kCurves.curves[id];
}

const CurvePoint* ReplaceChanceCurve(int32_t id, const CurvePoint* points)
{
    if (id < 0 || id >= kChanceCurveCount || points == nullptr)
        return nullptr;
    const CurvePoint* previous = GetChanceCurve(id);
    // Putting the table's own curve back removes the override.
    g_curveOverrides[id] = points == kCurves.curves[id] ? nullptr : points;
    return previous;
}

float EvaluateParamCurve(const int32_t* curveId, float x)
{
    const CurvePoint* point = curveId != nullptr ? GetChanceCurve(*curveId) : nullptr;
    if (point == nullptr)
        return 0.0f;
    const CurvePoint* previous = nullptr;
    // Stop at the first point past x; points are taken in stored order, so a
    // curve whose x falls back is walked as it stands.
    while (point->x >= 0.0f && !(point->x > x)) {
        previous = point;
        ++point;
    }
    if (previous == nullptr)
        return point->y;
    if (point->x < 0.0f)
        return previous->y;
    return previous->y + (x - previous->x) / (point->x - previous->x) * (point->y - previous->y);
}

}  // namespace Character
