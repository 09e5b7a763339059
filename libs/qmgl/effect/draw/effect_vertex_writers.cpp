#include "qmgl/effect/draw/effect_vertex_writers.h"

#include <cmath>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

constexpr float kCornerScale = 0.70710677f;
constexpr float kCornerLift = 0.6f;
// Corner signs (right, up) of vertices 0-3: a two-triangle strip.
constexpr float kCornerSign[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};

struct VertexV3 {
    float x, y, z;
};
VertexV3 AddV3(VertexV3 a, VertexV3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
VertexV3 ScaleV3(VertexV3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float DotV3(VertexV3 a, VertexV3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
VertexV3 Xyz(const Math::Vector4& v) { return {v.x, v.y, v.z}; }
VertexV3 UnitV3(VertexV3 a)
{
    const float length = std::sqrt(DotV3(a, a));
    return length > 0.0f ? ScaleV3(a, 1.0f / length) : a;  // a zero axis stays zero
}
uint32_t Pack(VertexV3 d) { return PackUnitDirection(d.x, d.y, d.z); }
uint32_t ColourWithAlpha(uint32_t word, uint32_t alpha) { return (word & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }
uint8_t ClampByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

uint32_t Colour(const uint8_t* command) { return LoadField<uint32_t>(command, kDrawCommandColourAt); }
uint32_t Alpha(const uint8_t* command) { return Colour(command) >> 24; }
float Index(uint32_t colour) { return static_cast<float>(colour & 0x00FFFFFFu); }
float Size(const uint8_t* command) { return LoadField<float>(command, kDrawCommandSizeAt); }
float AuxScalar(const uint8_t* command) { return LoadField<float>(command, kDrawCommandAuxScalarAt); }
uint8_t AuxByte(const uint8_t* command) { return command[kDrawCommandAuxByteAt]; }

uint8_t* Vertex(uint8_t* vertices, int i) { return vertices + kVertexStride * static_cast<uint32_t>(i); }
void SetW(uint8_t* v, float w) { StoreField(v, kVertexWAt, w); }
void SetColours(uint8_t* v, uint32_t c0, uint32_t c1)
{
    StoreField(v, kVertexColour0At, c0);
    StoreField(v, kVertexColour1At, c1);
}
// U += k: u = u x 0.5 + k on all four vertices (V likewise).
void PageU(uint8_t* vertices, float k)
{
    for (int i = 0; i < 4; ++i)
        StoreField(Vertex(vertices, i), kVertexUAt, LoadField<float>(Vertex(vertices, i), kVertexUAt) * 0.5f + k);
}
void PageV(uint8_t* v, float k)
{
    StoreField(v, kVertexVAt, LoadField<float>(v, kVertexVAt) * 0.5f + k);
}

// The directions a camera-facing quad packs: from the context as they stand
// (column 0), or rotated in the view plane (column 1).
struct QuadBasis {
    uint32_t corner[4];
    uint32_t reflected[4];
    uint32_t tangent;
    uint32_t binormal;
    uint32_t normal;   // packed Z
    uint32_t across;   // packed X, or pack(T) when rotated
};

QuadBasis ContextBasis(const CEffectVertexContext* context)
{
    QuadBasis basis{};
    for (int i = 0; i < 4; ++i) {
        basis.corner[i] = context->cornerNormals[i];
        basis.reflected[i] = context->reflectedCorners[i];
    }
    basis.tangent = context->packedTangent;
    basis.binormal = context->packedBinormal;
    basis.normal = context->packedZ;
    basis.across = context->packedX;
    return basis;
}

QuadBasis RotatedBasis(const CEffectVertexContext* context, float s, float c)
{
    const VertexV3 x = Xyz(context->camera.r[0]);
    const VertexV3 y = Xyz(context->camera.r[1]);
    const VertexV3 z = Xyz(context->camera.r[2]);
    QuadBasis basis{};
    for (int i = 0; i < 4; ++i) {
        const float cx = kCornerSign[i][0] * kCornerScale;
        const float cy = kCornerSign[i][1] * kCornerScale;
        const float rx = cx * c - cy * s;
        const float ry = cx * s + cy * c;
        const VertexV3 n = AddV3(AddV3(ScaleV3(x, rx), ScaleV3(y, ry)), ScaleV3(z, kCornerLift));
        basis.corner[i] = Pack(n);
        basis.reflected[i] = Pack(AddV3(n, ScaleV3(z, -2.0f * DotV3(n, z))));
    }
    const VertexV3 t = AddV3(ScaleV3(x, c), ScaleV3(y, s));
    const VertexV3 b = AddV3(ScaleV3(y, c), ScaleV3(x, -s));
    basis.tangent = Pack(t);
    basis.binormal = Pack(ScaleV3(b, -1.0f));
    basis.normal = context->packedZ;
    basis.across = Pack(t);
    return basis;
}

enum class Quad {
    Flat, CameraNormal, Grey, CornerNormals, FlatHalfSize, CornerNormalsHalfSize, TangentBasis,
    TangentBasisIndexed, TangentBasisIndexedBytePage, TangentBasisHalfSize, TangentBasisIndexedSizePage,
    CornerReflection, CornerReflectionSizePage, NormalTangent, NormalTangentSizePage, Nothing,
};

uint32_t FillQuad(Quad member, const QuadBasis& basis, uint8_t* vertices, const uint8_t* command)
{
    const uint32_t colour = Colour(command);
    const uint32_t a = Alpha(command);
    const uint8_t la = EffectLightA(command);
    const uint8_t lh = EffectLightH(command);
    const uint8_t lm = EffectLightM(command);
    uint32_t last = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = Vertex(vertices, i);
        uint32_t c0 = colour;
        uint32_t c1 = 0;
        switch (member) {
        case Quad::Flat:
        case Quad::FlatHalfSize:
            c1 = ColourWithAlpha(0, la);
            if (member == Quad::FlatHalfSize)
                SetW(v, Size(command) * 0.5f);
            break;
        case Quad::CameraNormal:
            c1 = ColourWithAlpha(basis.normal, la);
            break;
        case Quad::Grey:
            SetW(v, AuxScalar(command));
            c1 = uint32_t{la} * 0x010101u | uint32_t{AuxByte(command)} << 24;
            break;
        case Quad::CornerNormals:
        case Quad::CornerNormalsHalfSize:
            c1 = ColourWithAlpha(basis.corner[i], la);
            if (member == Quad::CornerNormalsHalfSize)
                SetW(v, Size(command) * 0.5f);
            break;
        case Quad::TangentBasis:
        case Quad::TangentBasisHalfSize:
            c0 = ColourWithAlpha(basis.tangent, a);
            c1 = ColourWithAlpha(basis.binormal, lh);
            if (member == Quad::TangentBasisHalfSize)
                SetW(v, Size(command) * 0.5f);
            break;
        case Quad::TangentBasisIndexed:
        case Quad::TangentBasisIndexedSizePage:
        case Quad::TangentBasisIndexedBytePage:
            SetW(v, Index(colour));
            c0 = ColourWithAlpha(basis.tangent, a);
            c1 = ColourWithAlpha(basis.binormal, member == Quad::TangentBasisIndexedBytePage ? lh : lm);
            break;
        case Quad::CornerReflection:
        case Quad::CornerReflectionSizePage:
            SetW(v, Index(colour));
            c0 = ColourWithAlpha(basis.corner[i], a);
            c1 = ColourWithAlpha(basis.reflected[i], la);
            break;
        case Quad::NormalTangent:
        case Quad::NormalTangentSizePage:
            SetW(v, Index(colour));
            c0 = ColourWithAlpha(basis.normal, a);
            c1 = ColourWithAlpha(basis.across, la);
            break;
        case Quad::Nothing:
            return 0;
        }
        SetColours(v, c0, c1);
        last = c1;
    }
    if (member == Quad::TangentBasisIndexedBytePage)
        PageU(vertices, static_cast<float>(AuxByte(command)));
    if (member == Quad::TangentBasisIndexedSizePage || member == Quad::CornerReflectionSizePage ||
        member == Quad::NormalTangentSizePage)
        PageU(vertices, std::ceil(Size(command) * 0.5f));
    return last;
}

template <Quad M>
uint32_t WriteQuad(const CEffectVertexContext* context, uint8_t* vertices, const uint8_t* command)
{
    return M == Quad::Nothing ? 0 : FillQuad(M, ContextBasis(context), vertices, command);
}

template <Quad M>
uint32_t WriteRotatedQuad(const CEffectVertexContext* context, uint8_t* vertices, const uint8_t* command, float s,
                          float c)
{
    if (M == Quad::Nothing)
        return 0;
    // Flat members do not depend on the rotation.
    if (M == Quad::Flat || M == Quad::CameraNormal || M == Quad::FlatHalfSize)
        return FillQuad(M, ContextBasis(context), vertices, command);
    return FillQuad(M, RotatedBasis(context, s, c), vertices, command);
}

enum class Oriented {
    Flat, FacingNormal, EdgeAlpha, OrientedCornerNormals, FacingNormalScalar, OrientedCornerNormalsScalar,
    TangentBasis, TangentBasisIndexed, TangentBasisIndexedBytePage, TangentBasisNormalInW, TangentBasisViewAngle,
    TwoSidedCornerNormals, TwoSidedCornerNormalsFacing, NormalTangent, NormalTangentScalarPage, Nothing,
};

// a' of the edge-alpha members: 255 when A >= 255 c (also when seen edge-on,
// c = 0), else the integer part of A / c.
uint32_t EdgeAlpha(uint32_t a, float c)
{
    if (static_cast<float>(a) >= 255.0f * c)
        return 255;
    return ClampByte(static_cast<float>(a) / c);
}

uint32_t FillOriented(Oriented member, const CEffectVertexContext* context, uint8_t* vertices,
                      const uint8_t* command, const Math::Matrix44& m)
{
    const uint32_t colour = Colour(command);
    const uint32_t a = Alpha(command);
    const uint8_t la = EffectLightA(command);
    const uint8_t lh = EffectLightH(command);
    const uint8_t lm = EffectLightM(command);
    const VertexV3 xh = UnitV3(Xyz(m.r[0]));
    const VertexV3 yh = UnitV3(Xyz(m.r[1]));
    const VertexV3 zh = UnitV3(Xyz(m.r[2]));
    const VertexV3 cameraZ = Xyz(context->camera.r[2]);
    const VertexV3 cameraAt = Xyz(context->camera.r[3]);
    const VertexV3 toCamera = AddV3(cameraAt, ScaleV3(Xyz(m.r[3]), -1.0f));
    const float s = DotV3(toCamera, Xyz(m.r[2])) >= 0.0f ? 1.0f : -1.0f;
    const uint32_t facing = Pack(ScaleV3(zh, s));
    const float zw = m.r[2].w;
    uint32_t last = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = Vertex(vertices, i);
        const float c1s = kCornerSign[i][0] * kCornerScale;
        const float c2s = kCornerSign[i][1] * kCornerScale;
        const VertexV3 k = AddV3(ScaleV3(xh, c1s), ScaleV3(yh, c2s));
        const float kw = c1s * m.r[0].w + c2s * m.r[1].w;
        uint32_t c0 = colour;
        uint32_t c1 = ColourWithAlpha(0, la);
        switch (member) {
        case Oriented::Flat:
            break;
        case Oriented::FacingNormal:
        case Oriented::FacingNormalScalar:
            c1 = ColourWithAlpha(facing, la);
            if (member == Oriented::FacingNormalScalar)
                SetW(v, AuxScalar(command));
            break;
        case Oriented::EdgeAlpha:
            c0 = ColourWithAlpha(colour, EdgeAlpha(a, std::fabs(DotV3(zh, cameraZ))));
            break;
        case Oriented::OrientedCornerNormals:
        case Oriented::OrientedCornerNormalsScalar:
            c1 = ColourWithAlpha(Pack(AddV3(k, ScaleV3(zh, kCornerLift * s))),
                           ClampByte((kw + kCornerLift * s * zw) * 127.5f + static_cast<float>(la)));
            if (member == Oriented::OrientedCornerNormalsScalar)
                SetW(v, AuxScalar(command));
            break;
        case Oriented::TangentBasis:
        case Oriented::TangentBasisIndexed:
        case Oriented::TangentBasisIndexedBytePage:
        case Oriented::TangentBasisNormalInW:
        case Oriented::TangentBasisViewAngle: {
            const bool full = member == Oriented::TangentBasisIndexed || member == Oriented::TangentBasisViewAngle;
            c0 = ColourWithAlpha(Pack(xh), a);
            c1 = ColourWithAlpha(Pack(ScaleV3(yh, -1.0f)), full ? lm : lh);
            if (member == Oriented::TangentBasisNormalInW)
                SetW(v, static_cast<float>(facing & 0x00FFFFFFu));
            else if (member != Oriented::TangentBasis)
                SetW(v, Index(colour));
            if (member == Oriented::TangentBasisViewAngle) {
                const VertexV3 position = {LoadField<float>(v, 0), LoadField<float>(v, 4), LoadField<float>(v, 8)};
                const VertexV3 d = UnitV3(AddV3(cameraAt, ScaleV3(position, -1.0f)));
                PageV(v, std::ceil(std::fabs(DotV3(d, ScaleV3(zh, s))) * 4096.0f));
            }
            break;
        }
        case Oriented::TwoSidedCornerNormals:
        case Oriented::TwoSidedCornerNormalsFacing: {
            const float side = member == Oriented::TwoSidedCornerNormalsFacing ? s : 1.0f;
            SetW(v, Index(colour));
            c0 = ColourWithAlpha(Pack(AddV3(k, ScaleV3(zh, kCornerLift * side))),
                           ClampByte((kw + kCornerLift * side * zw) * 127.5f + static_cast<float>(a)));
            c1 = ColourWithAlpha(Pack(AddV3(k, ScaleV3(zh, -kCornerLift * side))),
                           ClampByte((kw - kCornerLift * side * zw) * 127.5f + static_cast<float>(la)));
            break;
        }
        case Oriented::NormalTangent:
        case Oriented::NormalTangentScalarPage:
            SetW(v, Index(colour));
            c0 = ColourWithAlpha(facing, a);
            c1 = ColourWithAlpha(Pack(ScaleV3(xh, s)), la);
            break;
        case Oriented::Nothing:
            return 0;
        }
        SetColours(v, c0, c1);
        last = c1;
    }
    if (member == Oriented::TangentBasisIndexedBytePage)
        PageU(vertices, static_cast<float>(AuxByte(command)));
    if (member == Oriented::TangentBasisNormalInW || member == Oriented::TangentBasisViewAngle ||
        member == Oriented::TwoSidedCornerNormalsFacing || member == Oriented::NormalTangentScalarPage)
        PageU(vertices, std::ceil(AuxScalar(command)));
    return last;
}

template <Oriented M>
uint32_t WriteOrientedQuad(const CEffectVertexContext* context, uint8_t* vertices, const uint8_t* command,
                           const Math::Matrix44* orientation)
{
    if (M == Oriented::Nothing || orientation == nullptr)
        return 0;
    return FillOriented(M, context, vertices, command, *orientation);
}

constexpr uint32_t kLooseLight = 16;  // lighting alpha of loose vertices

enum class Loose { Plain, FacingDirection, EdgeAlpha, Nothing };

template <Loose M>
uint32_t WriteLooseVertex(const CEffectVertexContext* context, uint8_t* v, uint32_t colour, float x, float y, float z)
{
    if (M == Loose::Nothing)
        return 0;
    const VertexV3 d = {x, y, z};
    const VertexV3 cameraZ = Xyz(context->camera.r[2]);
    uint32_t c0 = colour;
    uint32_t c1 = ColourWithAlpha(0, kLooseLight);
    if (M == Loose::FacingDirection)
        c1 = ColourWithAlpha(Pack(DotV3(d, cameraZ) >= 0.0f ? d : ScaleV3(d, -1.0f)), kLooseLight);
    if (M == Loose::EdgeAlpha)
        c0 = ColourWithAlpha(colour, EdgeAlpha(colour >> 24, std::fabs(DotV3(d, cameraZ))));
    SetColours(v, c0, c1);
    return c1;
}

enum class Strip { Plain, TangentBasis, TangentBasisIndexed, Nothing };

template <Strip M>
uint32_t WriteStripVertex(const CEffectVertexContext* context, uint8_t* v, uint32_t colour, const uint8_t* command)
{
    if (M == Strip::Nothing)
        return 0;
    uint32_t c0 = colour;
    uint32_t c1 = ColourWithAlpha(0, EffectLightA(command));
    if (M != Strip::Plain) {
        c0 = ColourWithAlpha(context->packedTangent, colour >> 24);
        c1 = ColourWithAlpha(context->packedBinormal, M == Strip::TangentBasis ? EffectLightH(command)
                                                                         : EffectLightM(command));
        if (M == Strip::TangentBasisIndexed)
            SetW(v, Index(colour));
    }
    SetColours(v, c0, c1);
    return c1;
}

template <Quad Q, Quad R, Oriented O, Loose L, Strip S>
constexpr S_EFFECT_VERTEX_WRITERS Row()
{
    return {WriteQuad<Q>, WriteRotatedQuad<R>, WriteOrientedQuad<O>, WriteLooseVertex<L>, WriteStripVertex<S>};
}

// The 24 row patterns, 1-based in the comments.
const S_EFFECT_VERTEX_WRITERS kPatterns[kEffectWriterPatternCount] = {
    Row<Quad::Flat, Quad::Flat, Oriented::Flat, Loose::Plain, Strip::Plain>(),  // 1
    Row<Quad::CameraNormal, Quad::CameraNormal, Oriented::FacingNormal, Loose::FacingDirection, Strip::Plain>(),
    Row<Quad::Flat, Quad::Flat, Oriented::EdgeAlpha, Loose::EdgeAlpha, Strip::Plain>(),  // 3
    Row<Quad::Grey, Quad::Nothing, Oriented::Nothing, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::CornerNormals, Quad::CornerNormals, Oriented::OrientedCornerNormals, Loose::FacingDirection,
        Strip::Plain>(),  // 5
    Row<Quad::FlatHalfSize, Quad::FlatHalfSize, Oriented::Nothing, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::CornerNormalsHalfSize, Quad::CornerNormalsHalfSize, Oriented::Nothing, Loose::Nothing,
        Strip::Nothing>(),  // 7
    Row<Quad::TangentBasis, Quad::TangentBasis, Oriented::TangentBasis, Loose::Nothing, Strip::TangentBasis>(),
    Row<Quad::TangentBasisIndexed, Quad::TangentBasisIndexed, Oriented::TangentBasisIndexed, Loose::Nothing,
        Strip::TangentBasisIndexed>(),  // 9
    Row<Quad::TangentBasisIndexedBytePage, Quad::TangentBasisIndexedBytePage, Oriented::TangentBasisIndexedBytePage,
        Loose::Nothing, Strip::Nothing>(),
    Row<Quad::Nothing, Quad::Nothing, Oriented::FacingNormalScalar, Loose::Nothing, Strip::Nothing>(),  // 11
    Row<Quad::Nothing, Quad::Nothing, Oriented::OrientedCornerNormalsScalar, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::CornerReflection, Quad::CornerReflection, Oriented::TwoSidedCornerNormals, Loose::Nothing,
        Strip::Nothing>(),  // 13
    Row<Quad::CornerReflectionSizePage, Quad::CornerReflectionSizePage, Oriented::Nothing, Loose::Nothing,
        Strip::Nothing>(),
    Row<Quad::Nothing, Quad::Nothing, Oriented::TwoSidedCornerNormalsFacing, Loose::Nothing, Strip::Nothing>(),  // 15
    Row<Quad::NormalTangent, Quad::NormalTangent, Oriented::NormalTangent, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::NormalTangentSizePage, Quad::NormalTangentSizePage, Oriented::Nothing, Loose::Nothing,
        Strip::Nothing>(),  // 17
    Row<Quad::Nothing, Quad::Nothing, Oriented::NormalTangentScalarPage, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::TangentBasisHalfSize, Quad::TangentBasisHalfSize, Oriented::Nothing, Loose::Nothing,
        Strip::Nothing>(),  // 19
    Row<Quad::TangentBasisIndexedSizePage, Quad::TangentBasisIndexedSizePage, Oriented::Nothing, Loose::Nothing,
        Strip::Nothing>(),
    Row<Quad::Nothing, Quad::Nothing, Oriented::TangentBasisNormalInW, Loose::Nothing, Strip::Nothing>(),  // 21
    Row<Quad::Nothing, Quad::Nothing, Oriented::TangentBasisViewAngle, Loose::Nothing, Strip::Nothing>(),
    Row<Quad::Flat, Quad::Flat, Oriented::Nothing, Loose::Nothing, Strip::Nothing>(),  // 23
    Row<Quad::NormalTangent, Quad::NormalTangent, Oriented::Nothing, Loose::Nothing, Strip::Nothing>(),
};

// Pattern (1-24) of each draw mode 0-155.
constexpr uint8_t kPatternOfMode[kEffectDrawModeCount] = {
    1,  1,  2,  3,  1,  2,  1,  1,  1,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  6,  7,  7,  6,  8,  9,  10,
    11, 11, 11, 11, 11, 11, 12, 12, 6,  11, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 9,  9,  19, 20,
    20, 21, 22, 22, 20, 22, 8,  19, 21, 16, 16, 17, 17, 18, 18, 16, 16, 16, 16, 17, 17, 18, 18, 1,  6,  11,
    1,  1,  6,  11, 1,  1,  6,  11, 16, 16, 17, 17, 18, 18, 16, 16, 17, 17, 18, 18, 16, 16, 16, 16, 17, 17,
    18, 18, 16, 16, 17, 17, 18, 18, 23, 11, 23, 11, 24, 18, 24, 18, 24, 18, 23, 11, 23, 11, 6,  11, 6,  11,
    24, 18, 17, 18, 17, 18, 24, 18, 17, 18, 17, 18, 24, 18, 17, 18, 17, 18, 24, 18, 24, 18, 17, 18, 17, 18};

constexpr bool PatternsInRange()
{
    for (uint8_t p : kPatternOfMode)
        if (p < 1 || p > kEffectWriterPatternCount)
            return false;
    return true;
}
static_assert(PatternsInRange(), "every draw mode has a pattern");

struct TechniqueRun {
    int16_t first;  // entry
    int16_t last;
    int16_t technique;  // of the first entry; the run counts up
};
constexpr TechniqueRun kTechniqueRuns[] = {
    {0, 0, 0},       {1, 1, 2},       {2, 2, 4},       {3, 3, 0},       {4, 4, 3},       {5, 16, 5},
    {17, 18, 4},     {19, 19, 17},    {20, 22, 19},    {23, 24, 29},    {25, 25, 33},    {26, 26, 22},
    {27, 31, 24},    {32, 33, 24},    {34, 34, 18},    {35, 35, 23},    {36, 47, 46},    {48, 48, 31},
    {49, 60, 34},    {61, 105, 58},   {106, 111, 179}, {112, 155, 197}, {156, 231, 103}, {232, 243, 185},
    {244, 261, 241},
};

struct TechniqueTable {
    int32_t entries[kEffectTechniqueEntryCount];
    constexpr TechniqueTable() : entries()
    {
        for (const TechniqueRun& run : kTechniqueRuns)
            for (int32_t e = run.first; e <= run.last; ++e)
                entries[e] = run.technique + (e - run.first);
    }
};
constexpr TechniqueTable kTechniques;

struct WriterTable {
    S_EFFECT_VERTEX_WRITERS rows[kEffectDrawModeCount];
};

WriterTable BuildWriterTable()
{
    WriterTable table{};
    for (int32_t m = 0; m < kEffectDrawModeCount; ++m)
        table.rows[m] = kPatterns[kPatternOfMode[m] - 1];
    return table;
}
const WriterTable kWriterTable = BuildWriterTable();

uint8_t Light(const uint8_t* command)
{
    return command[kDrawCommandLightAt];
}
bool LightFlag(const uint8_t* command)
{
    return (LoadField<uint16_t>(command, kDrawCommandFlagsAt) & kDrawCommandLightFlag) != 0;
}

}  // namespace

const S_EFFECT_VERTEX_WRITERS* GetEffectVertexWriterTable()
{
    return kWriterTable.rows;
}

const int32_t* GetEffectModeTechniqueTable()
{
    return kTechniques.entries;
}

const S_EFFECT_VERTEX_WRITERS* GetEffectVertexWriterRow(int32_t mode)
{
    if (mode < 0 || mode >= kEffectDrawModeCount) {
        CountEffectRefusal(EffectRefusal::WriterRow);
        return nullptr;
    }
    return &kWriterTable.rows[mode];
}

int32_t GetEffectWriterPattern(int32_t mode)
{
    return mode >= 0 && mode < kEffectDrawModeCount ? kPatternOfMode[mode] : 0;
}

const S_EFFECT_VERTEX_WRITERS* GetEffectWriterPatternRow(int32_t pattern)
{
    return pattern >= 1 && pattern <= kEffectWriterPatternCount ? &kPatterns[pattern - 1] : nullptr;
}

int32_t GetEffectTechnique(int32_t index)
{
    if (index < 0 || index >= kEffectTechniqueEntryCount) {
        CountEffectRefusal(EffectRefusal::TechniqueIndex);
        return -1;
    }
    return kTechniques.entries[index];
}

int32_t GetEffectTechniqueOfModeByte(int32_t modeByte)
{
    if (modeByte < kEffectGpuModeByteFirst || modeByte > kEffectGpuModeByteLast) {
        CountEffectRefusal(EffectRefusal::DrawModeByte);
        return -1;
    }
    return kTechniques.entries[kEffectDrawModeCount + modeByte - kEffectGpuModeByteFirst];
}

uint8_t EffectLightA(const uint8_t* command)
{
    return static_cast<uint8_t>(Light(command) + (LightFlag(command) ? 0x80 : 0));
}

uint8_t EffectLightH(const uint8_t* command)
{
    return static_cast<uint8_t>((LightFlag(command) ? 0x80 : 0) | Light(command) >> 1);
}

uint8_t EffectLightM(const uint8_t* command)
{
    const uint16_t mode = LoadField<uint16_t>(command, kDrawCommandModeAt) & 0xFF;
    return mode == 49 || mode == 56 || mode == 57 ? EffectLightA(command) : EffectLightH(command);
}

}  // namespace qmgl
