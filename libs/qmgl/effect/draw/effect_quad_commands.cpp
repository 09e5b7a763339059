#include "qmgl/effect/draw/effect_quad_commands.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/module/particle_template_ops.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

constexpr uint16_t kQuadAlphaTest = 0x08;
constexpr uint16_t kQuadViewFade = 0x02;
constexpr uint16_t kQuadTwoCell = 0x200;
constexpr uint16_t kQuadCrossFade = 0x10;
constexpr uint16_t kQuadColourFade = 0x04;
constexpr uint16_t kQuadOrientation = 0x41;
constexpr uint16_t kQuadAxisBillboard = 0x01;
constexpr uint16_t kQuadViewRotated = 0x40;
constexpr float kQuadAxisEpsilon = 1.1920929e-5f;
// Bytes of a command the cross-fade copies: quads (kind 2 reaches 120),
// mesh instances (the animation position ends at 136) and material
// instances (at 152).
constexpr uint32_t kQuadCommandBytes = 128;
constexpr uint32_t kMeshCommandBytes = 136;
constexpr uint32_t kMaterialCommandBytes = 152;
constexpr uint32_t kFadeCopyBytes = kMaterialCommandBytes;
constexpr uint32_t kExVertexBytes = 64;
// Primitive type codes of the vertex lists.
constexpr uint32_t kTriangleListCode = 4;
constexpr uint32_t kLineListCode = 1;
constexpr float kQuadAlphaFactorScale = 5.192296858534828e33f;  // 2^112

struct Q3 {
    float x, y, z;
};
Q3 QAdd(Q3 a, Q3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Q3 QScale(Q3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float QDot(Q3 a, Q3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Q3 QCross(Q3 a, Q3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Q3 QRow(const Math::Vector4& v) { return {v.x, v.y, v.z}; }
float QLength(Q3 a) { return std::sqrt(QDot(a, a)); }
Q3 QUnit(Q3 a)
{
    const float length = QLength(a);
    return length > 0.0f ? QScale(a, 1.0f / length) : a;
}

// Draw modes whose quads may be split along the other diagonal.
bool SplitsAlongLight(uint32_t mode)
{
    return (mode >= 17 && mode <= 21 && mode != 19) || mode == 32 || mode == 33 || (mode >= 36 && mode <= 41);
}

float Fraction(float v)
{
    return v - std::floor(v);
}

struct QuadGeometry {
    Q3 centre;
    float w;  // position w of every corner
    Q3 x;     // half extents already applied
    Q3 y;
};

enum class Column { Quad, Rotated, Oriented };

// Corners, texture coordinates, colours, vertices and the batch of one quad.
bool EmitQuad(CEffectPrimitiveRecorder* recorder, uint8_t* command, const QuadGeometry& g, Column column, float s,
              float c, const Math::Matrix44* frame, uint32_t animationAt)
{
    recorder->BeginCommand(command);
    const S_EFFECT_VERTEX_WRITERS* row = recorder->VertexContext().writerRow;
    if (row == nullptr)
        return false;
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    uint8_t* out = recorder->ReserveQuad(command);
    if (out == nullptr)
        return false;
    float rect[4];
    std::memcpy(rect, command + kDrawCommandRectAt, sizeof(rect));
    const Q3 corner[4] = {QAdd(QAdd(g.centre, QScale(g.x, -1.0f)), g.y),
                          QAdd(QAdd(g.centre, QScale(g.x, -1.0f)), QScale(g.y, -1.0f)), QAdd(QAdd(g.centre, g.x), g.y),
                          QAdd(QAdd(g.centre, g.x), QScale(g.y, -1.0f))};
    const float u[4] = {rect[0], rect[0], rect[2], rect[2]};
    const float v[4] = {rect[1], rect[3], rect[1], rect[3]};
    uint8_t vertices[4 * kVertexStride] = {};
    for (int i = 0; i < 4; ++i) {
        uint8_t* at = vertices + kVertexStride * static_cast<uint32_t>(i);
        const float position[4] = {corner[i].x, corner[i].y, corner[i].z, g.w};
        std::memcpy(at, position, sizeof(position));
        StoreField(at, kVertexUAt, u[i]);
        StoreField(at, kVertexVAt, v[i]);
    }
    // Alpha testing draws the writers' colours opaque.
    const uint8_t alpha = command[kDrawCommandAlphaAt];
    if ((flags & kQuadAlphaTest) != 0)
        command[kDrawCommandAlphaAt] = 255;
    const CEffectVertexContext* context = &recorder->VertexContext();
    if (column == Column::Quad)
        row->writeQuadColors(context, vertices, command);
    else if (column == Column::Rotated)
        row->writeRotatedQuadColors(context, vertices, command, s, c);
    else
        row->writeOrientedQuadColors(context, vertices, command, frame);
    command[kDrawCommandAlphaAt] = alpha;

    int order[4] = {0, 1, 2, 3};
    const uint32_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt) & 0xFFu;
    if (SplitsAlongLight(mode)) {
        const Q3 light = QRow(context->mainLight);
        const float d21 = std::fabs(QDot(QAdd(corner[2], QScale(corner[1], -1.0f)), light));
        const float d30 = std::fabs(QDot(QAdd(corner[3], QScale(corner[0], -1.0f)), light));
        if (d21 > d30) {
            order[0] = 2;
            order[1] = 0;
            order[2] = 3;
            order[3] = 1;
        }
    }
    const bool ex = (flags & kQuadTwoCell) != 0;
    float next[4] = {};
    if (ex)
        NextSheetCell(rect, next);
    const float blend = Fraction(LoadField<float>(command, animationAt));
    for (int k = 0; k < 4; ++k) {
        const int i = order[k];
        if (!ex) {
            std::memcpy(out + kVertexStride * static_cast<uint32_t>(k), vertices + kVertexStride * i, kVertexStride);
            continue;
        }
        uint8_t* at = out + kExVertexBytes * static_cast<uint32_t>(k);
        std::memcpy(at, vertices + kVertexStride * i, kVertexStride);
        const float extra[5] = {i < 2 ? next[0] : next[2], (i % 2 == 0) ? next[1] : next[3], next[2] - next[0],
                                next[3] - next[1], blend};
        std::memcpy(at + kVertexStride, extra, sizeof(extra));
    }
    return recorder->CommitSpriteBatch();
}

// A kind's plain path over a copy of the command; `original` is where
// data the command reaches by offset (material tracks) is found.
using PlainQuad = bool (*)(CEffectPrimitiveRecorder*, uint8_t* copy, const uint8_t* original);

// Two passes between the current and the next cell (or one when the
// recorder's cross-fade byte is 0), on a copy of the command's first
// `copyBytes` bytes without the fade flags.
bool CrossFade(CEffectPrimitiveRecorder* recorder, const uint8_t* command, PlainQuad plain, uint32_t animationAt,
               uint32_t copyBytes)
{
    uint8_t copy[kFadeCopyBytes];
    std::memcpy(copy, command, copyBytes);
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    StoreField<uint16_t>(copy, kDrawCommandFlagsAt,
                         static_cast<uint16_t>(flags & ~(kQuadTwoCell | kQuadCrossFade | kQuadColourFade)));
    if (!recorder->GetCrossFade())
        return plain(recorder, copy, command);
    const uint16_t code = LoadField<uint16_t>(command, kDrawCommandBlendAt);
    const uint8_t* colour = command + kDrawCommandColourAt;
    if (code == 0 && (flags & kQuadCrossFade) != 0) {
        copy[kDrawCommandColourAt] = copy[kDrawCommandColourAt + 1] = copy[kDrawCommandColourAt + 2] = 0;
        if (!plain(recorder, copy, command))
            return false;
    }
    float rect[4];
    float next[4];
    std::memcpy(rect, command + kDrawCommandRectAt, sizeof(rect));
    NextSheetCell(rect, next);
    const auto m = static_cast<uint32_t>(Fraction(LoadField<float>(command, animationAt)) * 255.0f);
    const uint16_t layered = code > 1 ? code : 1;
    const bool colourFade = (flags & kQuadColourFade) != 0;
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t weight = pass == 0 ? 255 - m : m;
        std::memcpy(copy + kDrawCommandColourAt, colour, 4);
        if (colourFade) {
            for (int i = 0; i < 3; ++i)
                copy[kDrawCommandColourAt + i] = static_cast<uint8_t>(colour[i] * weight >> 8);
        } else {
            copy[kDrawCommandAlphaAt] = static_cast<uint8_t>(colour[3] * weight >> 8);
        }
        StoreField<uint16_t>(copy, kDrawCommandBlendAt, pass == 0 && colourFade ? code : layered);
        if (pass == 1)
            std::memcpy(copy + kDrawCommandRectAt, next, sizeof(next));
        if (!plain(recorder, copy, command))
            return false;
    }
    return true;
}

bool Fades(const uint8_t* command)
{
    return (LoadField<uint16_t>(command, kDrawCommandFlagsAt) & (kQuadCrossFade | kQuadColourFade)) != 0;
}

QuadGeometry CameraGeometry(const CEffectVertexContext& context, const uint8_t* command, Q3 x, Q3 y)
{
    const Math::Vector4 centre = LoadField<Math::Vector4>(command, kDrawCommandCentreAt);
    const float w = LoadField<float>(command, kDrawCommandWidthAt) * 0.5f;
    const float h = LoadField<float>(command, kDrawCommandHeightAt) * 0.5f;
    (void)context;
    return {{centre.x, centre.y, centre.z}, centre.w, QScale(x, w), QScale(y, h)};
}

bool PlainCameraSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command)
{
    const CEffectVertexContext& context = recorder->VertexContext();
    const QuadGeometry g = CameraGeometry(context, command, QRow(context.camera.r[0]), QRow(context.camera.r[1]));
    return EmitQuad(recorder, command, g, Column::Quad, 0.0f, 1.0f, nullptr, kSpriteAnimationAt);
}

bool PlainRotatedSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command)
{
    const CEffectVertexContext& context = recorder->VertexContext();
    const float angle = ReduceSpriteAngle(LoadField<float>(command, kDrawCommandAngleAt));
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const Q3 x = QRow(context.camera.r[0]);
    const Q3 y = QRow(context.camera.r[1]);
    const QuadGeometry g =
        CameraGeometry(context, command, QAdd(QScale(x, c), QScale(y, s)), QAdd(QScale(y, c), QScale(x, -s)));
    return EmitQuad(recorder, command, g, Column::Rotated, s, c, nullptr, kSpriteAnimationAt);
}

bool PlainOrientedQuad(CEffectPrimitiveRecorder* recorder, uint8_t* command)
{
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    const uint16_t orientation = flags & kQuadOrientation;
    if (orientation == kQuadOrientation)
        return false;  // no such orientation mode
    const CEffectVertexContext& context = recorder->VertexContext();
    Math::Matrix44 frame = LoadField<Math::Matrix44>(command, kDrawCommandFrameAt);
    const Q3 position = QRow(frame.r[3]);
    const Q3 eye = QRow(context.camera.r[3]);
    if (orientation == kQuadAxisBillboard) {
        const Q3 y = QRow(frame.r[1]);
        const Q3 across = QCross(y, QAdd(eye, QScale(position, -1.0f)));
        Q3 x = QRow(frame.r[0]);
        if (QDot(across, across) >= kQuadAxisEpsilon)
            x = QScale(QUnit(across), QLength(x));
        const Q3 z = QScale(QUnit(QCross(y, x)), QLength(QRow(frame.r[2])));
        frame.r[0] = {x.x, x.y, x.z, frame.r[0].w};
        frame.r[2] = {z.x, z.y, z.z, frame.r[2].w};
    } else if (orientation == kQuadViewRotated) {
        Math::Matrix44 rotated = frame;
        for (int i = 0; i < 3; ++i) {
            const Q3 r = QRow(frame.r[i]);
            const Q3 world = QAdd(QAdd(QScale(QRow(context.camera.r[0]), r.x), QScale(QRow(context.camera.r[1]), r.y)),
                                  QScale(QRow(context.camera.r[2]), r.z));
            rotated.r[i] = {world.x, world.y, world.z, frame.r[i].w};
        }
        rotated.r[3].w = 1.0f;
        frame = rotated;
    }
    const float w = LoadField<float>(command, kDrawCommandWidthAt) * 0.5f;
    const float h = LoadField<float>(command, kDrawCommandHeightAt) * 0.5f;
    const QuadGeometry g = {position, frame.r[3].w, QScale(QRow(frame.r[0]), w), QScale(QRow(frame.r[1]), h)};
    const uint8_t alpha = command[kDrawCommandAlphaAt];
    if ((flags & kQuadViewFade) != 0) {
        const float fade =
            std::fabs(QDot(QUnit(QAdd(eye, QScale(position, -1.0f))), QUnit(QRow(frame.r[2]))));
        command[kDrawCommandAlphaAt] = static_cast<uint8_t>(static_cast<float>(alpha) * (fade < 1.0f ? fade : 1.0f));
    }
    const bool recorded = EmitQuad(recorder, command, g, Column::Oriented, 0.0f, 1.0f, &frame, kQuadAnimationAt);
    command[kDrawCommandAlphaAt] = alpha;
    return recorded;
}

bool RecordVertexList(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* wrapper,
                      uint32_t typeCode)
{
    recorder->BeginCommand(command);
    const S_EFFECT_VERTEX_WRITERS* row = recorder->VertexContext().writerRow;
    if (row == nullptr)
        return false;
    const uint32_t count = LoadField<uint32_t>(command, kVertexListCountAt);
    uint8_t* out = recorder->ReserveVertices(count, typeCode);
    if (out == nullptr)
        return false;
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    Math::Matrix44 m = LoadField<Math::Matrix44>(command, 16);
    const uint8_t* first = command + kVertexListRecordsAt;
    uint32_t shared = LoadField<uint32_t>(first, 12);
    if ((flags & kQuadAlphaTest) != 0) {
        recorder->SetAlphaReference(static_cast<uint8_t>(~first[15]));
        shared |= 0xFF000000u;
    }
    if (wrapper != nullptr) {
        m = Math::MatrixMultiply(m, *wrapper);
        const float scaled = static_cast<float>(shared >> 24) * wrapper->r[1].w * kQuadAlphaFactorScale;
        const uint32_t alpha = !(scaled > 0.0f) ? 0u : scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
        shared = (shared & 0x00FFFFFFu) | alpha << 24;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = command + kVertexListRecordsAt + i * kVertexListRecordBytes;
        const float p[3] = {LoadField<float>(record, 0), LoadField<float>(record, 4), LoadField<float>(record, 8)};
        uint8_t vertex[kVertexStride] = {};
        for (int j = 0; j < 4; ++j) {
            const float value = p[0] * (&m.r[0].x)[j] + p[1] * (&m.r[1].x)[j] + p[2] * (&m.r[2].x)[j] + (&m.r[3].x)[j];
            StoreField(vertex, 4 * static_cast<uint32_t>(j), value);
        }
        uint32_t colour = wrapper != nullptr ? shared : LoadField<uint32_t>(record, 12);
        if (wrapper == nullptr && (flags & kQuadAlphaTest) != 0)
            colour |= 0xFF000000u;
        StoreField(vertex, kVertexUAt, LoadField<float>(record, 16));
        StoreField(vertex, kVertexVAt, LoadField<float>(record, 20));
        row->writeStripVertexColors(&recorder->VertexContext(), vertex, colour, command);
        std::memcpy(out + i * kVertexStride, vertex, kVertexStride);
    }
    return recorder->CommitSpriteBatch();
}

// A texture coordinate in 1/4096 units, truncated to 16 bits (negative and
// not-a-number values give 0).
uint16_t Fixed4096(float v)
{
    const float scaled = v * 4096.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
}

// L, T (12 bits each), width and height of a rectangle in 1/4096 units.
void PutCellRect(uint8_t* at, const float* rect)
{
    StoreField<uint16_t>(at, 0, Fixed4096(rect[0]) & 0xFFF);
    StoreField<uint16_t>(at, 2, Fixed4096(rect[1]) & 0xFFF);
    StoreField<uint16_t>(at, 4, Fixed4096(rect[2] - rect[0]));
    StoreField<uint16_t>(at, 6, Fixed4096(rect[3] - rect[1]));
}

bool HalvesModeByte(uint32_t mode)
{
    return (mode >= 146 && mode <= 149) ||
           (mode >= 158 && mode <= 167 && mode != 159 && mode != 160 && mode != 164 && mode != 165);
}

// A rectangle as (left, top, width, height) from (L, T, R, B).
void ToCell(const float* ltrb, float* cell)
{
    cell[0] = ltrb[0];
    cell[1] = ltrb[1];
    cell[2] = ltrb[2] - ltrb[0];
    cell[3] = ltrb[3] - ltrb[1];
}

// Scales a (left, top, width, height) cell about its centre.
void ScaleCell(float* cell, float sx, float sy)
{
    const float cx = cell[0] + 0.5f * cell[2];
    const float cy = cell[1] + 0.5f * cell[3];
    cell[2] *= sx;
    cell[3] *= sy;
    cell[0] = cx - 0.5f * cell[2];
    cell[1] = cy - 0.5f * cell[3];
}

void PutCell(uint8_t* at, const float* cell)
{
    const float ltrb[4] = {cell[0], cell[1], cell[0] + cell[2], cell[1] + cell[3]};
    PutCellRect(at, ltrb);
}

// The first track of each kind 0-11 of a material command.
struct MaterialTracks {
    const uint8_t* of[12] = {};
};

// The tracks lie at the offset from `base`, the command as it is in
// particle memory (a cross-fade pass records a copy of its head).
MaterialTracks FindMaterialTracks(const uint8_t* command, const uint8_t* base)
{
    MaterialTracks tracks;
    const uint32_t count = LoadField<uint32_t>(command, kMaterialTrackCountAt);
    const int32_t offset = LoadField<int32_t>(command, kMaterialTrackOffsetAt);
    for (uint32_t i = 0; i < count;) {
        const uint8_t* entry = base + offset + int64_t{i} * kTrackUnitBytes;
        const int32_t kind = LoadField<int32_t>(entry, kTrackKindAt);
        const uint32_t span = ParticleTrackSpan(kind);
        if (span == 0) {
            CountEffectRefusal(EffectRefusal::UnknownTrackKind);
            break;  // no known length: the walk cannot step over it
        }
        if (tracks.of[kind] == nullptr)
            tracks.of[kind] = entry;
        i += span;
    }
    return tracks;
}

// The first 56 bytes of both instance records: the scaled frame transposed
// (position last), then the mode, colour, intensity and alpha words.
void WriteInstanceHead(uint8_t* out, const uint8_t* command)
{
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt);
    const Math::Matrix44 frame = LoadField<Math::Matrix44>(command, kDrawCommandFrameAt);
    const float scale[3] = {LoadField<float>(command, kDrawCommandWidthAt),
                            LoadField<float>(command, kDrawCommandHeightAt), LoadField<float>(command, 28)};
    for (int k = 0; k < 3; ++k) {
        const float row[4] = {(&frame.r[0].x)[k] * scale[0], (&frame.r[1].x)[k] * scale[1],
                              (&frame.r[2].x)[k] * scale[2], (&frame.r[3].x)[k]};
        std::memcpy(out + 16 * k, row, sizeof(row));
    }
    uint32_t modeByte = command[kDrawCommandLightAt];
    if (HalvesModeByte(mode & 0xFFu))
        modeByte >>= 1;
    if ((flags & 0x20) != 0)
        modeByte += 128;
    const uint32_t alpha = (flags & kQuadAlphaTest) != 0 ? 255u : command[kDrawCommandAlphaAt];
    StoreField<uint16_t>(out, 48, static_cast<uint16_t>((modeByte << 8) + command[18]));
    StoreField<uint16_t>(out, 50, static_cast<uint16_t>((uint32_t{command[15]} << 8) + command[17]));
    StoreField<uint16_t>(out, 52, static_cast<uint16_t>((uint32_t{command[kMeshExponentAt]} << 8) + command[16]));
    StoreField<uint16_t>(out, 54, static_cast<uint16_t>(((mode >> 12) & 1u) * 256 + alpha));
}

bool PlainMaterialInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const uint8_t* trackBase)
{
    recorder->BeginCommand(command);
    if (recorder->VertexContext().writerRow == nullptr)
        return false;
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt);
    const int32_t technique = GetEffectTechnique(static_cast<int32_t>(mode & 0xFFu) + kMaterialTechniqueOffset);
    if (technique < 0)
        return false;
    const MaterialTracks t = FindMaterialTracks(command, trackBase);
    uint8_t* out = recorder->ReserveVertices(kMaterialInstanceUnits, 9);
    if (out == nullptr)
        return false;
    std::memset(out, 0, kMaterialInstanceUnits * kEffectVertexUnitBytes);
    WriteInstanceHead(out, command);

    float rect[4];
    std::memcpy(rect, command + kDrawCommandRectAt, sizeof(rect));
    float primary[4];
    ToCell(rect, primary);
    float secondary[4] = {};
    if ((flags & kQuadTwoCell) != 0) {
        float next[4];
        NextSheetCell(rect, next);
        ToCell(next, secondary);
    }
    float trackRect[4];
    if (t.of[4] != nullptr) {
        std::memcpy(trackRect, t.of[4] + 16, sizeof(trackRect));
        ToCell(trackRect, secondary);
    }
    float third[4] = {};
    if (t.of[5] != nullptr) {
        std::memcpy(trackRect, t.of[5] + 16, sizeof(trackRect));
        ToCell(trackRect, third);
    }
    float* cells[3] = {primary, secondary, third};
    for (int k = 0; k < 3; ++k)
        if (const uint8_t* scaleTrack = t.of[6 + k])
            ScaleCell(cells[k], LoadField<float>(scaleTrack, 16), LoadField<float>(scaleTrack, 20));
    PutCell(out + 56, primary);
    StoreField<float>(out, 64, t.of[11] != nullptr ? LoadField<float>(t.of[11], 16) : 0.0f);
    const uint8_t* lit = t.of[1] != nullptr ? t.of[1] : t.of[9];
    StoreField<float>(out, 68, lit != nullptr ? LoadField<float>(lit, 20) : 0.0f);
    StoreField<float>(out, 72, t.of[3] != nullptr ? LoadField<float>(t.of[3], 16) + LoadField<float>(t.of[3], 20)
                                                  : 0.0f);
    StoreField<float>(out, 76, (flags & kQuadTwoCell) != 0 ? 1.0f : 0.0f);
    PutCell(out + 80, secondary);
    const uint32_t flags2 = LoadField<uint32_t>(command, kMaterialFlags2At);
    const uint8_t* ramp = t.of[2] != nullptr ? t.of[2] : t.of[10];
    uint16_t words[4] = {};
    if (ramp != nullptr) {
        words[0] = static_cast<uint16_t>(ramp[12] * 256);
        words[1] = static_cast<uint16_t>(ramp == t.of[10] ? ramp[13] * 256 : 0);
        words[2] = 256;
        StoreField<float>(out, 68, 0.0f);
    } else if (lit != nullptr) {
        const uint32_t bit1 = (flags2 >> 1) & 1u;
        words[0] = static_cast<uint16_t>((bit1 != 0 ? lit[12] : 0) * 256 + lit[18]);
        words[1] = static_cast<uint16_t>(lit[13] * 256 + lit[17]);
        words[2] = static_cast<uint16_t>(bit1 * 256 + lit[16]);
        words[3] = static_cast<uint16_t>(lit[19] + 256);
    }
    std::memcpy(out + 88, words, sizeof(words));
    if (t.of[5] != nullptr) {
        PutCell(out + 96, third);
    } else if (t.of[3] != nullptr) {
        for (uint32_t i = 0; i < 4; ++i)
            StoreField<uint16_t>(out, 96 + 2 * i, t.of[3][12 + i]);
    }
    StoreField<float>(out, 104, t.of[0] != nullptr ? LoadField<float>(t.of[0], 16) : 0.0f);
    StoreField<float>(out, 108, t.of[0] != nullptr ? LoadField<float>(t.of[0], 20) : 1.0f);

    const bool opaque = !(t.of[0] != nullptr && LoadField<float>(t.of[0], 16) >= kQuadAxisEpsilon);
    uint32_t extra = 0;
    if (t.of[1] != nullptr || t.of[2] != nullptr)
        extra = 1;
    else if (t.of[9] != nullptr || t.of[10] != nullptr)
        extra = 2;
    recorder->BeginCommandEx(flags, static_cast<uint16_t>(flags2), opaque, extra);
    recorder->SetTechnique(technique);
    recorder->SetTextureList(t.of[3] != nullptr ? LoadField<const void*>(t.of[3], 56) : nullptr);
    return recorder->CommitMeshBatch(command);
}

bool PlainMeshInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const uint8_t*)
{
    recorder->BeginMeshCommand(command);
    uint8_t* out = recorder->ReserveInstance(command);
    if (out == nullptr)
        return false;
    const uint16_t flags = LoadField<uint16_t>(command, kDrawCommandFlagsAt);
    WriteInstanceHead(out, command);
    float rect[4];
    std::memcpy(rect, command + kDrawCommandRectAt, sizeof(rect));
    PutCellRect(out + 56, rect);
    if ((flags & kQuadTwoCell) != 0) {
        uint8_t* ex = out + kMeshInstanceBytes;
        std::memset(ex, 0, kMeshInstanceBytes);
        StoreField<float>(ex, 0, Fraction(LoadField<float>(command, kMeshAnimationAt)));
        StoreField<float>(ex, 12, 1.0f);
        float next[4];
        NextSheetCell(rect, next);
        PutCellRect(ex + 16, next);
        StoreField<float>(ex, 44, 1.0f);
    }
    return recorder->CommitMeshBatch(command);
}

bool PlainCameraSpriteOf(CEffectPrimitiveRecorder* recorder, uint8_t* command, const uint8_t*)
{
    return PlainCameraSprite(recorder, command);
}

bool PlainRotatedSpriteOf(CEffectPrimitiveRecorder* recorder, uint8_t* command, const uint8_t*)
{
    return PlainRotatedSprite(recorder, command);
}

bool PlainOrientedQuadOf(CEffectPrimitiveRecorder* recorder, uint8_t* command, const uint8_t*)
{
    return PlainOrientedQuad(recorder, command);
}

}  // namespace

bool RecordMaterialInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    return Fades(command)
               ? CrossFade(recorder, command, PlainMaterialInstance, kMaterialAnimationAt, kMaterialCommandBytes)
               : PlainMaterialInstance(recorder, command, command);
}

bool RecordMeshInstance(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    return Fades(command) ? CrossFade(recorder, command, PlainMeshInstance, kMeshAnimationAt, kMeshCommandBytes)
                          : PlainMeshInstance(recorder, command, command);
}

void NextSheetCell(const float* rect, float* next)
{
    const float w = rect[2] - rect[0];
    const float h = rect[3] - rect[1];
    next[0] = rect[2];
    next[1] = rect[1];
    next[2] = rect[2] + w;
    next[3] = rect[3];
    if (rect[2] + w > 0.5f * w + 1.0f) {
        next[0] = 0.0f;
        next[1] = rect[3];
        next[2] = w;
        next[3] = rect[3] + h;
        if (rect[3] + h > 0.5f * h + 1.0f) {
            next[1] = 0.0f;
            next[3] = h;
        }
    }
}

float ReduceSpriteAngle(float angle)
{
    return std::fabs(angle) > kFullTurn ? std::fmod(angle, kFullTurn) : angle;
}

bool RecordCameraSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    return Fades(command) ? CrossFade(recorder, command, PlainCameraSpriteOf, kSpriteAnimationAt, kQuadCommandBytes)
                          : PlainCameraSprite(recorder, command);
}

bool RecordRotatedSprite(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    return Fades(command) ? CrossFade(recorder, command, PlainRotatedSpriteOf, kSpriteAnimationAt, kQuadCommandBytes)
                          : PlainRotatedSprite(recorder, command);
}

bool RecordOrientedQuad(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    return Fades(command) ? CrossFade(recorder, command, PlainOrientedQuadOf, kQuadAnimationAt, kQuadCommandBytes)
                          : PlainOrientedQuad(recorder, command);
}

bool RecordTriangleList(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    return RecordVertexList(recorder, command, matrix, kTriangleListCode);
}

bool RecordLineList(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44* matrix)
{
    return RecordVertexList(recorder, command, matrix, kLineListCode);
}

}  // namespace qmgl
