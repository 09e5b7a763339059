#include "qmgl/effect/draw/particle_trail_draw.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_slerp.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_quad_commands.h"
#include "qmgl/effect/draw/effect_vertex_context.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/draw/strip_segment.h"
#include "qmgl/effect/module/texture_anim_controller.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/particle/trail/particle_trail_ring.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"

namespace qmgl {

namespace {

constexpr uint32_t kTrailItemAt = 32;  // the draw item in the particle record
constexpr uint32_t kItemFlagsAt = 2;
constexpr uint32_t kItemEmitterAt = 24;
constexpr uint16_t kItemAlphaThreshold = 1u << 3;
// The transform's alpha factor is scaled down by 2^112 (the float 0x77800000).
constexpr float kTrailAlphaScale = 5.192296858534828e33f;
constexpr uint32_t kLineTypeCode = 2;   // a line through the vertices in order
constexpr uint32_t kStripTypeCode = 4;  // a strip of vertex pairs
constexpr float kTrailSideEpsilon = 1.1920929e-05f;
constexpr uint32_t kMainUvAnimationAt = 512;
// Head sprite records (kinds 0 and 2), with room behind them for the
// animation position the writers read.
constexpr uint32_t kSpriteRecordBytes = 128;
constexpr uint32_t kCameraSpriteLength = 64;
constexpr uint32_t kOrientedSpriteLength = 112;

struct V3 {
    float x, y, z;
};

V3 Sub(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Load3(const void* base, uint32_t at)
{
    return {LoadField<float>(base, at), LoadField<float>(base, at + 4), LoadField<float>(base, at + 8)};
}

uint8_t VertexAlpha(float alpha)
{
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255 : static_cast<uint8_t>(alpha);
}

// trunc(alpha) kept to its low 8 bits, as the sprite records take it; values
// no integer holds give 0.
uint8_t WrappedAlpha(float alpha)
{
    const float t = std::trunc(alpha);
    if (!(std::fabs(t) < 2147483648.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(t) & 0xFF);
}

uint32_t WithAlpha(uint32_t colour, uint8_t alpha)
{
    return (colour & 0x00FFFFFFu) | uint32_t{alpha} << 24;
}

// The state one routine call works with.
struct TrailDraw {
    uint8_t* item;
    uint8_t* particle;
    ParticleEmitter* emitter;
    CEffectPrimitiveRecorder* recorder;
    const Math::Matrix44* matrix;
    float factor = 1.0f;
};

// Transform, alpha factor, the item's state and the alpha threshold.
void BeginTrailItem(TrailDraw& d, uint8_t alphaByte)
{
    d.recorder->SetCurrentTransform(d.matrix);
    d.factor = d.matrix != nullptr ? d.matrix->r[1].w * kTrailAlphaScale : 1.0f;
    d.recorder->BeginCommand(d.item);
    if ((LoadField<uint16_t>(d.item, kItemFlagsAt) & kItemAlphaThreshold) != 0) {
        d.recorder->SetAlphaReference(static_cast<uint8_t>(~WrappedAlpha(alphaByte * d.factor)));
        d.factor = 255.0f / static_cast<float>(alphaByte);
    } else {
        d.recorder->SetAlphaReference(0);
    }
}

// The hook of the draw mode, then the push of one vertex; `hooked` holds the
// hook's bytes for the second vertex of a pair.
void PushHooked(TrailDraw& d, uint8_t* vertex, uint32_t colour, uint8_t alpha)
{
    if (const S_EFFECT_VERTEX_WRITERS* row = d.recorder->VertexContext().writerRow)
        row->writeStripVertexColors(&d.recorder->VertexContext(), vertex, WithAlpha(colour, alpha), d.item);
    d.recorder->PushVertex(vertex);
}

void PushPaired(TrailDraw& d, uint8_t* vertex, const uint8_t* hooked)
{
    std::memcpy(vertex + kVertexColour0At, hooked + kVertexColour0At, 8);
    d.recorder->PushVertex(vertex);
}

void PutPosition(uint8_t* vertex, float x, float y, float z, float w)
{
    StoreField(vertex, 0, x);
    StoreField(vertex, 4, y);
    StoreField(vertex, 8, z);
    StoreField(vertex, kVertexWAt, w);
}

// Texture coordinates of a trail: the rectangle of the second cell
// animation for the current cell, edge A and B across, running along the
// age by the trail's length in time.
struct TrailCoordinates {
    float acrossA, acrossB;  // the fixed coordinate of each edge
    float start, step;       // the running one: start + age x step
    bool alongV;

    void Put(uint8_t* vertex, bool edgeB, float age) const
    {
        const float across = edgeB ? acrossB : acrossA;
        const float running = start + age * step;
        StoreField(vertex, kVertexUAt, alongV ? across : running);
        StoreField(vertex, kVertexVAt, alongV ? running : across);
    }
};

void CellRectangle(const ParticleEmitter* emitter, uint32_t blockAt, uint32_t cell, float age, float rect[4])
{
    rect[0] = rect[1] = 0.0f;
    rect[2] = rect[3] = 1.0f;
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) + blockAt);
    const void* block = emitter->Resolve<void>(*field);
    if (const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(block))
        ops->getCell(block, rect, cell, age);
}

TrailCoordinates MakeCoordinates(const TrailDraw& d, uint32_t cellAt, uint32_t ageAt)
{
    float rect[4];
    CellRectangle(d.emitter, kTrailSecondCellsAt, d.particle[cellAt], LoadField<float>(d.particle, ageAt), rect);
    const auto flags = d.emitter->TypeField<uint16_t>(kTrailFlagsAt);
    const uint32_t points = d.emitter->TypeField<uint16_t>(kTrailPointCountAt);
    const float span = static_cast<float>(points > 0 ? points - 1 : 0) * d.emitter->TypeField<float>(kTrailIntervalAt);
    TrailCoordinates c{};
    c.alongV = (flags & kTrailAlongV) != 0;
    const float from = c.alongV ? rect[1] : rect[0];
    const float to = c.alongV ? rect[3] : rect[2];
    c.acrossA = c.alongV ? rect[0] : rect[1];
    c.acrossB = c.alongV ? rect[2] : rect[3];
    // A ring of one point has no length to spread the rectangle over.
    c.step = span > 0.0f ? (to - from) / span : 0.0f;
    c.start = from;
    if ((flags & kTrailReversed) != 0) {
        c.step = -c.step;
        c.start = to;
    }
    return c;
}

// The sprite record's first 16 bytes: the item's, with the kind and length.
void BeginSpriteRecord(uint8_t* record, const uint8_t* item, uint16_t kind, uint32_t length)
{
    std::memcpy(record, item, 16);
    StoreField(record, 0, kind);
    StoreField(record, 4, length);
}

void TransformRow(const Math::Matrix44* m, float row[4])
{
    if (m == nullptr)
        return;
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = row[0] * (&m->r[0].x)[c] + row[1] * (&m->r[1].x)[c] + row[2] * (&m->r[2].x)[c] +
                 row[3] * (&m->r[3].x)[c];
    std::memcpy(row, out, sizeof(out));
}

// The eye in the trail's space; a transform without an inverse leaves the
// camera position as it is.
V3 TrailEye(const TrailDraw& d)
{
    const Math::Vector4 camera = d.recorder->CameraPosition();
    if (d.matrix == nullptr)
        return {camera.x, camera.y, camera.z};
    Math::Matrix44 inverse;
    if (!Matrix34InverseAffine(&inverse, *d.matrix))
        return {camera.x, camera.y, camera.z};
    const Math::Matrix44& m = inverse;
    return {camera.x * m.r[0].x + camera.y * m.r[1].x + camera.z * m.r[2].x + m.r[3].x,
            camera.x * m.r[0].y + camera.y * m.r[1].y + camera.z * m.r[2].y + m.r[3].y,
            camera.x * m.r[0].z + camera.y * m.r[1].z + camera.z * m.r[2].z + m.r[3].z};
}

TrailDraw StartDraw(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix)
{
    TrailDraw d{};
    d.item = item;
    d.particle = item - kTrailItemAt;
    d.emitter = LoadField<ParticleEmitter*>(item, kItemEmitterAt);
    d.recorder = recorder;
    d.matrix = matrix;
    return d;
}

// One pair of strip vertices: the first through the hook, the second with
// its bytes.
void PushPair(TrailDraw& d, const V3& centre, const V3& side, float half, uint32_t colour, float alpha,
              const TrailCoordinates& uv, float age)
{
    uint8_t a[kVertexStride] = {};
    uint8_t b[kVertexStride] = {};
    PutPosition(a, centre.x + side.x * half, centre.y + side.y * half, centre.z + side.z * half, 1.0f);
    PutPosition(b, centre.x - side.x * half, centre.y - side.y * half, centre.z - side.z * half, 1.0f);
    uv.Put(a, false, age);
    uv.Put(b, true, age);
    PushHooked(d, a, colour, VertexAlpha(alpha * d.factor));
    PushPaired(d, b, a);
}

}  // namespace

bool DrawTrailLine(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix, uint64_t)
{
    TrailDraw d = StartDraw(item, recorder, matrix);
    const TrailRing ring = OneEdgeTrailRing(d.emitter, d.particle);
    BeginTrailItem(d, d.particle[kTrailExtraAt + 3]);
    // This item carries no link; the links resume after it.
    recorder->SetKeyFlag(false);
    recorder->SetArgumentValue(0);
    if (ring.size != 0 && recorder->VertexContext().writerRow != nullptr) {
        const uint32_t points = TrailPointCount(ring.Head(), ring.Tail(), ring.size);
        if (recorder->ReserveVertices(points + 1, kLineTypeCode) != nullptr) {
            uint8_t vertex[kVertexStride] = {};
            std::memcpy(vertex, d.particle + kTrailPositionAt, 16);
            const uint32_t extra = LoadField<uint32_t>(d.particle, kTrailExtraAt);
            PushHooked(d, vertex, extra, VertexAlpha(static_cast<float>(extra >> 24) * d.factor));
            for (uint32_t i = 0, at = ring.Head(); i < points; ++i, at = ring.Older(at)) {
                const uint8_t* point = ring.Point(at);
                uint8_t v[kVertexStride] = {};
                std::memcpy(v, point, 12);
                StoreField(v, kVertexWAt, 1.0f);
                const uint32_t colour = LoadField<uint32_t>(point, kTrailPointExtraAt);
                PushHooked(d, v, colour, VertexAlpha(static_cast<float>(colour >> 24) * d.factor));
            }
            recorder->CommitSpriteBatch();
        }
    }
    recorder->SetArgumentValue(recorder->GetNodeValue());
    recorder->SetKeyFlag(true);
    return true;
}

bool DrawTrailRibbon(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix, uint64_t)
{
    TrailDraw d = StartDraw(item, recorder, matrix);
    const TrailRing ring = OneEdgeTrailRing(d.emitter, d.particle);
    if (ring.size == 0)
        return true;
    const uint8_t alphaByte = d.particle[kTrailExtraAt + 3];
    BeginTrailItem(d, alphaByte);
    const auto flags = d.emitter->TypeField<uint16_t>(kTrailFlagsAt);
    const uint32_t extra = LoadField<uint32_t>(d.particle, kTrailExtraAt);
    const float pointW = LoadField<float>(d.particle, kTrailPointWAt);
    if ((flags & kTrailHeadSprite) != 0) {
        alignas(16) uint8_t record[kSpriteRecordBytes] = {};
        BeginSpriteRecord(record, item, 0, kCameraSpriteLength);
        StoreField(record, kDrawCommandColourAt, WithAlpha(extra, WrappedAlpha(alphaByte * d.factor)));
        StoreField(record, kDrawCommandWidthAt, 2.0f * pointW);
        StoreField(record, kDrawCommandHeightAt, 2.0f * pointW);
        float rect[4];
        CellRectangle(d.emitter, kMainUvAnimationAt,
                      TextureAnimCellIndex(LoadField<float>(d.particle, kTrailTimeStateAt + 4)),
                      LoadField<float>(d.particle, kTrailTimeStateAt + 12), rect);
        std::memcpy(record + kDrawCommandRectAt, rect, sizeof(rect));
        float position[4];
        std::memcpy(position, d.particle + kTrailPositionAt, sizeof(position));
        TransformRow(matrix, position);
        std::memcpy(record + kDrawCommandCentreAt, position, sizeof(position));
        if (!RecordCameraSprite(recorder, record, nullptr))
            return false;
        BeginTrailItem(d, alphaByte);  // the sprite had its own state
    }
    if (ring.Head() == ring.Tail() || recorder->VertexContext().writerRow == nullptr)
        return true;
    const V3 eye = TrailEye(d);
    const V3 p = Load3(d.particle, kTrailPositionAt);
    const V3 toEye = Sub(eye, p);
    V3 side{};
    float lengthSq = 0.0f;
    for (uint32_t at = ring.Head();; at = ring.Older(at)) {
        side = Cross(toEye, Sub(Load3(ring.Point(at), 0), p));
        lengthSq = Dot(side, side);
        if (lengthSq > (pointW / 2.0f) * (pointW / 2.0f) || ring.Older(at) == ring.Tail())
            break;
    }
    if (lengthSq > pointW * pointW * kTrailSideEpsilon) {
        const float length = std::sqrt(lengthSq);
        side = {side.x / length, side.y / length, side.z / length};
    } else {
        const Math::Vector4 fallback = recorder->DefaultSideVector();
        side = {fallback.x, fallback.y, fallback.z};
    }
    const uint32_t points = TrailPointCount(ring.Head(), ring.Tail(), ring.size);
    if (recorder->ReserveVertices(2 * (points + 1), kStripTypeCode) == nullptr)
        return true;
    const TrailCoordinates uv = MakeCoordinates(d, kTrailCurrentCellAt, kTrailTimeStateAt + 12);
    PushPair(d, p, side, pointW, extra, static_cast<float>(extra >> 24), uv, 0.0f);
    for (uint32_t i = 0, at = ring.Head(); i < points; ++i, at = ring.Older(at)) {
        const uint8_t* point = ring.Point(at);
        const V3 here = Load3(point, 0);
        const float half = LoadField<float>(point, 12);
        if (at != ring.Tail()) {
            const V3 next = Load3(ring.Point(ring.Older(at)), 0);
            const V3 turned = Cross(Sub(eye, next), Sub(next, i == 0 ? p : here));
            const float turnedSq = Dot(turned, turned);
            if (turnedSq > half * half * kTrailSideEpsilon) {
                const float length = std::sqrt(turnedSq);
                // Keep the side on the same face so that the strip does not twist.
                const float sign = Dot(turned, side) < 0.0f ? -1.0f : 1.0f;
                side = {sign * turned.x / length, sign * turned.y / length, sign * turned.z / length};
            }
        }
        const uint32_t colour = LoadField<uint32_t>(point, kTrailPointExtraAt);
        PushPair(d, here, side, half, colour, static_cast<float>(colour >> 24), uv,
                 LoadField<float>(point, kTrailPointAgeAt));
    }
    recorder->CommitSpriteBatch();
    return true;
}

bool DrawTrailEdges(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix, uint64_t)
{
    TrailDraw d = StartDraw(item, recorder, matrix);
    const TrailRing ring = TwoEdgeTrailRing(d.emitter, d.particle);
    if (ring.size == 0)
        return true;
    const uint8_t alphaByte = d.particle[kEdgeTrailColourAt + 3];
    BeginTrailItem(d, alphaByte);
    const auto flags = d.emitter->TypeField<uint16_t>(kTrailFlagsAt);
    const uint32_t colour = LoadField<uint32_t>(d.particle, kEdgeTrailColourAt);
    const float width = LoadField<float>(d.particle, kEdgeTrailWidthAt);
    if ((flags & kTrailHeadSprite) != 0) {
        alignas(16) uint8_t record[kSpriteRecordBytes] = {};
        BeginSpriteRecord(record, item, 2, kOrientedSpriteLength);
        StoreField<uint16_t>(record, kDrawCommandFlagsAt, LoadField<uint16_t>(record, kDrawCommandFlagsAt) | 1u);
        StoreField(record, kDrawCommandColourAt, WithAlpha(colour, WrappedAlpha(alphaByte * d.factor)));
        StoreField(record, kDrawCommandWidthAt, LoadField<float>(d.particle, kEdgeTrailSpriteSizeAt));
        StoreField(record, kDrawCommandHeightAt, width);
        float rect[4];
        CellRectangle(d.emitter, kMainUvAnimationAt,
                      TextureAnimCellIndex(LoadField<float>(d.particle, kEdgeTrailTimeStateAt + 4)),
                      LoadField<float>(d.particle, kEdgeTrailTimeStateAt + 12), rect);
        std::memcpy(record + kDrawCommandRectAt, rect, sizeof(rect));
        float rows[4][4];
        std::memcpy(rows, d.particle + 64, sizeof(rows));
        for (auto& row : rows)
            TransformRow(matrix, row);
        for (int c = 0; c < 4; ++c)
            rows[3][c] += rows[1][c] * (width / 2.0f);
        std::memcpy(record + kDrawCommandFrameAt, rows, sizeof(rows));
        if (!RecordOrientedQuad(recorder, record, nullptr))
            return false;
        BeginTrailItem(d, alphaByte);
    }
    if (recorder->VertexContext().writerRow == nullptr)
        return true;
    const uint32_t points = TrailPointCount(ring.Head(), ring.Tail(), ring.size);
    if (recorder->ReserveVertices(2 * (points + 1), kStripTypeCode) == nullptr)
        return true;
    const TrailCoordinates uv = MakeCoordinates(d, kEdgeTrailCurrentCellAt, kEdgeTrailTimeStateAt + 12);
    uint8_t a[kVertexStride] = {};
    uint8_t b[kVertexStride] = {};
    std::memcpy(a, d.particle + kEdgeTrailPositionAt, 16);
    const V3 position = Load3(d.particle, kEdgeTrailPositionAt);
    const V3 direction = Load3(d.particle, kEdgeTrailDirectionAt);
    PutPosition(b, position.x + width * direction.x, position.y + width * direction.y,
                position.z + width * direction.z, LoadField<float>(d.particle, kEdgeTrailPositionAt + 12));
    uv.Put(a, false, 0.0f);
    uv.Put(b, true, 0.0f);
    PushHooked(d, a, colour, VertexAlpha(static_cast<float>(colour >> 24) * d.factor));
    PushPaired(d, b, a);
    for (uint32_t i = 0, at = ring.Head(); i < points; ++i, at = ring.Older(at)) {
        const uint8_t* point = ring.Point(at);
        const float age = LoadField<float>(point, kEdgePointAgeAt);
        const uint32_t pointColour = LoadField<uint32_t>(point, kEdgePointColourAt);
        uint8_t va[kVertexStride] = {};
        uint8_t vb[kVertexStride] = {};
        const V3 pa = Load3(point, 0);
        const V3 pb = Load3(point, kEdgePointBAt);
        PutPosition(va, pa.x, pa.y, pa.z, 1.0f);
        PutPosition(vb, pb.x, pb.y, pb.z, 1.0f);
        uv.Put(va, false, age);
        uv.Put(vb, true, age);
        PushHooked(d, va, pointColour, VertexAlpha(static_cast<float>(pointColour >> 24) * d.factor));
        PushPaired(d, vb, va);
    }
    recorder->CommitSpriteBatch();
    return true;
}

namespace {

constexpr uint32_t kSegmentRecordFrom = 32;  // particle bytes 32-207
constexpr uint32_t kSegmentRecordBytes = 176;
constexpr uint32_t kSegmentRecordAt = 200;   // K in the particle
constexpr uint32_t kSegmentColourStartAt = 32;  // in the record
constexpr uint32_t kSegmentColourEndAt = 36;
constexpr uint32_t kRibbonItemInK = 32;
constexpr uint32_t kRibbonColourInK = 48;
constexpr uint32_t kRibbonCellInK = 132;
constexpr uint32_t kRibbonAgeInK = 140;
constexpr uint32_t kSegmentFlagsAt = 576;
constexpr uint32_t kSegmentDivisorAt = 578;
constexpr uint32_t kSegmentUvAnimationAt = 580;
constexpr uint32_t kSegmentCountInParticle = 42;
constexpr uint16_t kSegmentAlongV = 1u << 0;
constexpr uint16_t kSegmentReversed = 1u << 1;
constexpr uint16_t kSegmentScaledByCount = 1u << 2;

// Each of B, G, R: c x cK / 255; A: a x aK / 255 x factor, kept to 8 bits.
uint32_t SegmentColour(uint32_t c, uint32_t k, float factor)
{
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8)
        out |= ((c >> shift & 0xFFu) * (k >> shift & 0xFFu) / 255u) << shift;
    const uint32_t alpha = (c >> 24) * (k >> 24) / 255u;
    return out | uint32_t{WrappedAlpha(static_cast<float>(alpha) * factor)} << 24;
}

// The record's fields of a subdivided segment.
constexpr uint32_t kSegmentIndexInRecord = 8;
constexpr uint32_t kSegmentStartWAt = 40;
constexpr uint32_t kSegmentEndWAt = 44;
constexpr uint32_t kSegmentStartPointAt = 96;
constexpr uint32_t kSegmentEndPointAt = 112;
constexpr uint32_t kSegmentSpanAt = 124;
constexpr uint32_t kSegmentStartDirectionAt = 128;
constexpr uint32_t kSegmentStartWidthAt = 140;
constexpr uint32_t kSegmentEndDirectionAt = 144;
constexpr uint32_t kSegmentEndWidthAt = 156;
constexpr uint32_t kSegmentDirectionModeAt = 160;
constexpr uint32_t kRibbonCurveInK = 56;
constexpr uint16_t kSegmentSubdivided = 1u << 4;
constexpr uint8_t kRibbonSpanFlag = 1u << 1;

uint32_t BlendColour(uint32_t start, uint32_t end, float t)
{
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const float c = t * static_cast<float>(end >> shift & 0xFFu) + (1.0f - t) * static_cast<float>(start >> shift & 0xFFu);
        out |= uint32_t{WrappedAlpha(c)} << shift;
    }
    return out;
}

uint16_t Fraction16(float v)
{
    const float scaled = std::trunc(v * 65535.0f);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
}

bool SubmitSubdividedSegment(CEffectPrimitiveRecorder* recorder, uint8_t* record, const uint8_t* ribbonItem,
                             const float texture[6], const uint8_t* curve, uint32_t pieces, bool packedSpan)
{
    const uint32_t startColour = LoadField<uint32_t>(record, kSegmentColourStartAt);
    const uint32_t endColour = LoadField<uint32_t>(record, kSegmentColourEndAt);
    const float startWidth = LoadField<float>(record, kSegmentStartWidthAt);
    const float endWidth = LoadField<float>(record, kSegmentEndWidthAt);
    Math::Vector4 startDirection{LoadField<float>(record, kSegmentStartDirectionAt),
                                 LoadField<float>(record, kSegmentStartDirectionAt + 4),
                                 LoadField<float>(record, kSegmentStartDirectionAt + 8), 0.0f};
    Math::Vector4 endDirection{LoadField<float>(record, kSegmentEndDirectionAt),
                               LoadField<float>(record, kSegmentEndDirectionAt + 4),
                               LoadField<float>(record, kSegmentEndDirectionAt + 8), 0.0f};
    const uint32_t span = LoadField<uint32_t>(record, kSegmentSpanAt);
    const float v = static_cast<float>(span & 0xFFFFu) / 65535.0f;
    const float w = static_cast<float>(span >> 16) / 65535.0f;
    const uint32_t mode = LoadField<uint32_t>(record, kSegmentDirectionModeAt);
    const bool blendDirections = mode == 0 || mode == 1;
    const uint32_t segment = LoadField<uint16_t>(record, kSegmentIndexInRecord);
    for (uint32_t i = 0; i < pieces; ++i) {
        const float t = static_cast<float>(i + 1) / static_cast<float>(pieces);
        if (i > 0) {
            std::memmove(record + kSegmentStartPointAt, record + kSegmentEndPointAt, 12);
            StoreField(record, kSegmentStartWAt, LoadField<float>(record, kSegmentEndWAt));
            StoreField(record, kSegmentColourStartAt, LoadField<uint32_t>(record, kSegmentColourEndAt));
            if (blendDirections)
                std::memmove(record + kSegmentStartDirectionAt, record + kSegmentEndDirectionAt, 12);
            StoreField(record, kSegmentStartWidthAt, LoadField<float>(record, kSegmentEndWidthAt));
        }
        float end[4] = {};
        EvaluateSegmentCurve(curve, end, segment, t);
        std::memcpy(record + kSegmentEndPointAt, end, 12);
        StoreField(record, kSegmentEndWAt, end[3]);
        StoreField(record, kSegmentColourEndAt, BlendColour(startColour, endColour, t));
        if (blendDirections) {
            Math::Vector4 blended;
            Math::Vector4Slerp(&blended, startDirection, endDirection, t);
            std::memcpy(record + kSegmentEndDirectionAt, &blended, 12);
        }
        StoreField(record, kSegmentEndWidthAt, (1.0f - t) * startWidth + t * endWidth);
        if (packedSpan) {
            const float f = static_cast<float>(i) / static_cast<float>(pieces);
            const uint32_t low = Fraction16((1.0f - f) * v + f * w);
            const uint32_t high = Fraction16(t * w + (1.0f - t) * v);
            StoreField(record, kSegmentSpanAt, low | high << 16);
        }
        if (!SubmitStripSegment(recorder, record, ribbonItem, texture))
            return false;
    }
    return true;
}

}  // namespace

void EvaluateSegmentCurve(const uint8_t* curve, float out[4], uint32_t index, float t)
{
    if (curve == nullptr) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    const auto* a = LoadField<const float*>(curve, 16);
    const auto* b = LoadField<const float*>(curve, 24);
    const auto* c = LoadField<const float*>(curve, 32);
    const auto* d = LoadField<const float*>(curve, 40);
    for (uint32_t k = 0; k < 4; ++k) {
        const size_t at = size_t{index} * 4 + k;
        out[k] = ((d[at] * t + c[at]) * t + b[at]) * t + a[at];
    }
}

bool DrawSegment(uint8_t* item, CEffectPrimitiveRecorder* recorder, const Math::Matrix44* matrix, uint64_t)
{
    uint8_t* particle = item - kTrailItemAt;
    uint8_t* k = LoadField<uint8_t*>(particle, kSegmentRecordAt);
    if (k == nullptr)
        return true;
    TrailDraw d{};
    d.item = k + kRibbonItemInK;
    d.particle = particle;
    d.emitter = LoadField<ParticleEmitter*>(item, kItemEmitterAt);
    d.recorder = recorder;
    d.matrix = matrix;
    BeginTrailItem(d, k[kRibbonColourInK + 3]);
    float rect[4];
    CellRectangle(d.emitter, kSegmentUvAnimationAt, TextureAnimCellIndex(LoadField<float>(k, kRibbonCellInK)),
                  LoadField<float>(k, kRibbonAgeInK), rect);
    const auto flags = d.emitter->TypeField<uint16_t>(kSegmentFlagsAt);
    const bool alongV = (flags & kSegmentAlongV) != 0;
    float texture[6] = {rect[0], rect[1], alongV ? rect[2] : rect[0], alongV ? rect[1] : rect[3], 0.0f, 0.0f};
    float span = alongV ? rect[3] - rect[1] : rect[2] - rect[0];
    if ((flags & kSegmentScaledByCount) != 0) {
        const uint16_t divisor = d.emitter->TypeField<uint16_t>(kSegmentDivisorAt);
        // A divisor of 0 leaves the span as it is.
        if (divisor != 0)
            span *= static_cast<float>(LoadField<uint16_t>(particle, kSegmentCountInParticle)) / divisor;
    }
    if ((flags & kSegmentReversed) != 0) {
        span = -span;
        if (alongV)
            texture[1] = texture[3] = rect[3];
        else
            texture[0] = texture[2] = rect[2];
    }
    texture[alongV ? 5 : 4] = span;
    uint8_t record[kSegmentRecordBytes];
    std::memcpy(record, particle + kSegmentRecordFrom, sizeof(record));
    const uint32_t colourK = LoadField<uint32_t>(k, kRibbonColourInK);
    StoreField(record, kSegmentColourStartAt,
               SegmentColour(LoadField<uint32_t>(record, kSegmentColourStartAt), colourK, d.factor));
    StoreField(record, kSegmentColourEndAt,
               SegmentColour(LoadField<uint32_t>(record, kSegmentColourEndAt), colourK, d.factor));
    if ((flags & kSegmentSubdivided) == 0)
        return SubmitStripSegment(recorder, record, d.item, texture);
    return SubmitSubdividedSegment(recorder, record, d.item, texture, LoadField<uint8_t*>(k, kRibbonCurveInK),
                                   flags >> 8, (k[kRibbonItemInK + kItemFlagsAt] & kRibbonSpanFlag) != 0);
}

bool RegisterTrailDrawRoutines()
{
    return RegisterEffectDrawCallback(&DrawTrailRibbon) && RegisterEffectDrawCallback(&DrawTrailLine) &&
           RegisterEffectDrawCallback(&DrawTrailEdges) && RegisterEffectDrawCallback(&DrawSegment);
}

TrailDrawRoutine GetTrailDrawRoutine(int32_t type)
{
    switch (type) {
    case 4:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailRibbon);
    case 5:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailLine);
    case 6:
        return reinterpret_cast<TrailDrawRoutine>(&DrawTrailEdges);
    case 9:
        return reinterpret_cast<TrailDrawRoutine>(&DrawSegment);
    default:
        return nullptr;
    }
}

}  // namespace qmgl
