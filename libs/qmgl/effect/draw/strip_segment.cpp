#include "qmgl/effect/draw/strip_segment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

constexpr uint32_t kPlainQuadVertices = 4;
constexpr float kInversePi = 0.31830987f;

struct SegmentPoint {
    float p[3];
    float u, v;
};

struct StripCorners {
    SegmentPoint startLeft, startRight, endLeft, endRight;
    float startW, endW;
    uint32_t colour1, colour2;
};

void LoadVector3(const uint8_t* record, uint32_t at, float out[3])
{
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = LoadField<float>(record, at + 4 * c);
}

float DirectionAngle(const float a[3], const float b[3])
{
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la > 0.0f) || !(lb > 0.0f))
        return 0.0f;
    const float cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // NaN gives 0: no subdivision.
    if (!(cosine == cosine))
        return 0.0f;
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

uint32_t ScaleAlpha(uint32_t colour, uint32_t scale)
{
    const uint32_t alpha = (colour >> 24) * scale / 65535u;
    return (colour & 0x00FFFFFFu) | alpha << 24;
}

uint32_t BlendStripColour(uint32_t a, uint32_t b, float f)
{
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const float c = (1.0f - f) * static_cast<float>(a >> shift & 0xFFu) + f * static_cast<float>(b >> shift & 0xFFu);
        out |= (static_cast<uint32_t>(std::clamp(c, 0.0f, 255.0f)) & 0xFFu) << shift;
    }
    return out;
}

SegmentPoint Corner(const float centre[3], const float side[3], float half, float t, float u, float v,
                    const float texture[6])
{
    SegmentPoint out{};
    for (uint32_t c = 0; c < 3; ++c)
        out.p[c] = centre[c] + side[c] * half;
    out.u = t * texture[4] + u;
    out.v = t * texture[5] + v;
    return out;
}

SegmentPoint Lerp(const SegmentPoint& a, const SegmentPoint& b, float f)
{
    SegmentPoint out{};
    for (uint32_t c = 0; c < 3; ++c)
        out.p[c] = (1.0f - f) * a.p[c] + f * b.p[c];
    out.u = (1.0f - f) * a.u + f * b.u;
    out.v = (1.0f - f) * a.v + f * b.v;
    return out;
}

// s across (0 left, 1 right), t along (0 start, 1 end).
SegmentPoint Bilinear(const StripCorners& k, float s, float t)
{
    return Lerp(Lerp(k.startLeft, k.startRight, s), Lerp(k.endLeft, k.endRight, s), t);
}

void PushStripVertex(CEffectPrimitiveRecorder* recorder, const uint8_t* item, const SegmentPoint& point, float w,
                     uint32_t colour)
{
    uint8_t vertex[kVertexStride] = {};
    std::memcpy(vertex, point.p, sizeof(point.p));
    StoreField(vertex, kVertexWAt, w);
    StoreField(vertex, kVertexColour0At, colour);
    StoreField(vertex, kVertexUAt, point.u);
    StoreField(vertex, kVertexVAt, point.v);
    if (const S_EFFECT_VERTEX_WRITERS* row = recorder->VertexContext().writerRow)
        row->writeStripVertexColors(&recorder->VertexContext(), vertex, colour, item);
    recorder->PushVertex(vertex);
}

bool WritePlainQuad(CEffectPrimitiveRecorder* recorder, const uint8_t* item, const StripCorners& k)
{
    if (recorder->ReserveVertices(kPlainQuadVertices, kStripTopology) == nullptr)
        return false;
    PushStripVertex(recorder, item, k.startLeft, k.startW, k.colour1);
    PushStripVertex(recorder, item, k.startRight, k.startW, k.colour1);
    PushStripVertex(recorder, item, k.endLeft, k.endW, k.colour2);
    PushStripVertex(recorder, item, k.endRight, k.endW, k.colour2);
    return recorder->CommitSpriteBatch();
}

// X bands of N quads in one strip. Bands across the strip (across >= along)
// cover a range of the along parameter and run from the left to the right
// edge; bands along it cover a range across and run from start to end.
bool WriteGrid(CEffectPrimitiveRecorder* recorder, const uint8_t* item, const StripCorners& k, uint32_t across,
               uint32_t along)
{
    const uint32_t bands = std::min(across, along);
    const uint32_t quads = std::max(across, along);
    const uint32_t count = bands * (quads + 2) * 2 - 2;
    if (recorder->ReserveVertices(count, kStripTopology) == nullptr)
        return false;
    const bool bandsAcross = across >= along;
    for (uint32_t b = 0; b < bands; ++b) {
        const float nearBorder = static_cast<float>(b) / static_cast<float>(bands);
        const float farBorder = static_cast<float>(b + 1) / static_cast<float>(bands);
        for (uint32_t i = 0; i <= quads; ++i) {
            const float position = static_cast<float>(i) / static_cast<float>(quads);
            SegmentPoint first, second;
            uint32_t firstColour, secondColour;
            if (bandsAcross) {
                first = Bilinear(k, position, nearBorder);
                second = Bilinear(k, position, farBorder);
                firstColour = BlendStripColour(k.colour1, k.colour2, nearBorder);
                secondColour = BlendStripColour(k.colour1, k.colour2, farBorder);
            } else {
                first = Bilinear(k, nearBorder, position);
                second = Bilinear(k, farBorder, position);
                firstColour = secondColour = BlendStripColour(k.colour1, k.colour2, position);
            }
            if (i == 0 && b > 0)
                PushStripVertex(recorder, item, first, k.startW, firstColour);
            PushStripVertex(recorder, item, first, k.startW, firstColour);
            PushStripVertex(recorder, item, second, k.startW, secondColour);
            if (i == quads && b + 1 < bands)
                PushStripVertex(recorder, item, second, k.startW, secondColour);
        }
    }
    return recorder->CommitSpriteBatch();
}

}  // namespace

uint32_t StripSubdivisions(float angle, uint32_t limit)
{
    if (limit < 2)
        return 1;
    const float scaled = std::floor(angle * kInversePi * static_cast<float>(limit));
    if (!(scaled >= 0.0f))
        return 1;
    const uint32_t count = scaled >= static_cast<float>(limit) ? limit : std::min(static_cast<uint32_t>(scaled) + 1, limit);
    return count < 2 ? 1 : count;
}

bool SubmitStripSegment(CEffectPrimitiveRecorder* recorder, uint8_t* record, const uint8_t* ribbonItem,
                        const float texture[6])
{
    StripCorners k{};
    k.colour1 = LoadField<uint32_t>(record, kStripSegmentColour1At);
    k.colour2 = LoadField<uint32_t>(record, kStripSegmentColour2At);
    const bool alphaScaling = (ribbonItem[kStripSegmentItemFlagsAt] & kStripSegmentItemAlphaScaling) != 0;
    if (alphaScaling) {
        const uint32_t scales = LoadField<uint32_t>(record, kStripSegmentAlphaScalesAt);
        k.colour1 = ScaleAlpha(k.colour1, scales & 0xFFFFu);
        k.colour2 = ScaleAlpha(k.colour2, scales >> 16);
        StoreField(record, kStripSegmentAlphaScalesAt, 1.0f);
    }
    const float half = 0.5f * LoadField<float>(ribbonItem, kStripSegmentItemSizeAt);
    const float startHalf = half * LoadField<float>(record, kStripSegmentWidth1At);
    const float endHalf = half * LoadField<float>(record, kStripSegmentWidth2At);
    float startCentre[3], endCentre[3], startSide[3], endSide[3];
    LoadVector3(record, kStripSegmentCentre1At, startCentre);
    LoadVector3(record, kStripSegmentCentre2At, endCentre);
    LoadVector3(record, kStripSegmentSide1At, startSide);
    LoadVector3(record, kStripSegmentSide2At, endSide);
    k.startW = LoadField<float>(record, kStripSegmentCentre1At + 12);
    k.endW = LoadField<float>(record, kStripSegmentCentre2At + 12);
    const float t1 = LoadField<float>(record, kStripSegmentTexture1At);
    const float t2 = LoadField<float>(record, kStripSegmentTexture2At);
    k.startLeft = Corner(startCentre, startSide, -startHalf, t1, texture[0], texture[1], texture);
    k.startRight = Corner(startCentre, startSide, startHalf, t1, texture[2], texture[3], texture);
    k.endLeft = Corner(endCentre, endSide, -endHalf, t2, texture[0], texture[1], texture);
    k.endRight = Corner(endCentre, endSide, endHalf, t2, texture[2], texture[3], texture);

    uint32_t across = 1;
    const uint32_t acrossLimit = record[kStripSegmentAcrossLimitAt];
    if (acrossLimit >= 2) {
        float left[3], right[3];
        for (uint32_t c = 0; c < 3; ++c) {
            left[c] = k.endLeft.p[c] - k.startLeft.p[c];
            right[c] = k.endRight.p[c] - k.startRight.p[c];
        }
        across = StripSubdivisions(DirectionAngle(left, right), acrossLimit);
    }
    const uint32_t along = StripSubdivisions(DirectionAngle(startSide, endSide), record[kStripSegmentAlongLimitAt]);
    if ((across > 1 || along > 1) && WriteGrid(recorder, ribbonItem, k, across, along))
        return true;
    return WritePlainQuad(recorder, ribbonItem, k);
}

}  // namespace qmgl
