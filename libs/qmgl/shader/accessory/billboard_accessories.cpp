#include "qmgl/shader/accessory/billboard_accessories.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/math/matrix_euler.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint8_t kBillboardVertexOnly = 1;
constexpr float kBillboardTiny = 1.1920929e-05f;

enum class BillboardTable { None, A, B, C };
const S_SHADER_PARAMETER_DESC kTableA[] = {
    {"mBbL2W", kBillboardVertexOnly, kParameterFloat4, 3}, {"mBbL2P", kBillboardVertexOnly, kParameterFloat4, 3},
    {"BbDir", kBillboardVertexOnly, kParameterFloat3, 0},  {"BbStep", kBillboardVertexOnly, kParameterFloat4, 0},
    {"mBbL2W", kBillboardVertexOnly, kParameterFloat4, 3},
};
const S_SHADER_PARAMETER_DESC kTableB[] = {
    {"mBbL2W", kBillboardVertexOnly, kParameterFloat4, 3}, {"mBbL2P", kBillboardVertexOnly, kParameterFloat4, 3},
    {"BbScl", kBillboardVertexOnly, kParameterFloat4, 0},  {"BbDir", kBillboardVertexOnly, kParameterFloat3, 0},
    {"BbStep", kBillboardVertexOnly, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_DESC kTableC[] = {
    {"BbPos", kBillboardVertexOnly, kParameterFloat3, 0},    {"BbAxisY", kBillboardVertexOnly, kParameterFloat3, 0},
    {"BbL2WScl", kBillboardVertexOnly, kParameterFloat3, 0}, {"BbDir", kBillboardVertexOnly, kParameterFloat3, 0},
    {"BbStep", kBillboardVertexOnly, kParameterFloat4, 0},
};
// Per kind: table, and parameters bound without a switch.
constexpr BillboardTable kKindTable[kBillboardKinds] = {BillboardTable::B, BillboardTable::A, BillboardTable::C, BillboardTable::A, BillboardTable::A, BillboardTable::A,
                                               BillboardTable::A, BillboardTable::A, BillboardTable::C, BillboardTable::None, BillboardTable::B, BillboardTable::A};
constexpr uint32_t BillboardBaseCount(BillboardTable table)
{
    return table == BillboardTable::A ? 2 : table == BillboardTable::None ? 0 : 3;
}
// Positions of the direction and the step in each table.
constexpr uint32_t BillboardDirectionPosition(BillboardTable table)
{
    return table == BillboardTable::A ? 2 : 3;
}
constexpr uint32_t BillboardStepPosition(BillboardTable table)
{
    return table == BillboardTable::A ? 3 : 4;
}
const S_SHADER_PARAMETER_DESC* BillboardEntries(BillboardTable table)
{
    return table == BillboardTable::A ? kTableA : table == BillboardTable::B ? kTableB : table == BillboardTable::C ? kTableC : nullptr;
}
uint32_t BillboardSwitchCount(int32_t value)
{
    return value == 0 ? 0 : value == 4 ? 2 : 1;
}

const S_CAMERA* s_reference = nullptr;

Matrix44 BillboardIdentity()
{
    Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

Vector4 BillboardNormalized3(const Vector4& v, float w)
{
    Vector4 out;
    Math::Vector3Normalize(&out, v);
    out.w = w;
    return out;
}

Matrix44 BillboardTransposed(const Matrix44& m)
{
    Matrix44 out;
    Math::MatrixTranspose(&out, m);
    return out;
}

Matrix44 BillboardColumnScale(Matrix44 m, const float s[3])
{
    for (Vector4& row : m.r) {
        row.x *= s[0];
        row.y *= s[1];
        row.z *= s[2];
    }
    return m;
}

Matrix44 BillboardRowScale(Matrix44 m, const float s[3])
{
    for (int i = 0; i < 3; ++i)
        m.r[i] = m.r[i] * s[i];
    return m;
}

Matrix44 BillboardRollZ(float angle)
{
    Matrix44 m = BillboardIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.r[0] = Vector4{c, s, 0, 0};
    m.r[1] = Vector4{-s, c, 0, 0};
    return m;
}

void BillboardDirectionSource(const Matrix44& m, float* a, float* b)
{
    *a = m.r[2].x;
    *b = m.r[2].z;
    if (*a == 0.0f && *b == 0.0f) {
        *a = m.r[2].z * m.r[0].y - m.r[0].z * m.r[2].y;
        *b = m.r[2].y * m.r[0].x - m.r[0].y * m.r[2].x;
    }
}

// The per-draw inputs: the object's transform rows, the world-to-projection
// matrix and the two cameras.
struct BillboardInputs {
    Vector4 w[3];
    Matrix44 w2p;
    const S_CAMERA* current;
    const S_CAMERA* facing;
    float scale[3];
    Vector4 up;  // the object's up axis
};

BillboardInputs ReadBillboardInputs(const CRenderContext& context, bool s3d)
{
    BillboardInputs in{};
    const CShaderParameterSet& transform = *context.GetSet(kSetTransform);
    const uint8_t* rows = CShaderParameterSet::ValueData(transform.Records()[kL2W]);
    if (rows != nullptr && CShaderParameterSet::WritableBytes(transform.Records()[kL2W]) >= sizeof(in.w)) {
        std::memcpy(in.w, rows, sizeof(in.w));
    } else {
        in.w[0] = Vector4{1, 0, 0, 0};
        in.w[1] = Vector4{0, 1, 0, 0};
        in.w[2] = Vector4{0, 0, 1, 0};
    }
    const uint8_t* w2p = CShaderParameterSet::ValueData(transform.Records()[kW2P]);
    if (w2p != nullptr && CShaderParameterSet::WritableBytes(transform.Records()[kW2P]) >= sizeof(Matrix44))
        std::memcpy(&in.w2p, w2p, sizeof(Matrix44));
    else
        in.w2p = BillboardIdentity();
    const S_LIGHT_VIEW* view = context.GetLightView();
    in.current = view != nullptr && view->camera != nullptr ? view->camera : &context.GetDefaultCamera();
    in.facing = s3d && s_reference != nullptr ? s_reference : in.current;
    for (int j = 0; j < 3; ++j) {
        const float x = Math::Lane(in.w[0], j);
        const float y = Math::Lane(in.w[1], j);
        const float z = Math::Lane(in.w[2], j);
        in.scale[j] = std::sqrt(x * x + y * y + z * z);
    }
    in.up = Vector4{in.w[0].y, in.w[1].y, in.w[2].y, 0.0f};
    return in;
}

// The z angle of the object's rotation (the 3x3 whose rows are W's columns).
float BillboardObjectRoll(const BillboardInputs& in)
{
    Matrix44 wt = BillboardIdentity();
    for (int i = 0; i < 3; ++i)
        wt.r[i] = Vector4{Math::Lane(in.w[0], i), Math::Lane(in.w[1], i), Math::Lane(in.w[2], i), 0.0f};
    Vector4 angles;
    MatrixToEulerXYZ(&angles, wt);
    return angles.z;
}

}  // namespace

Matrix44 BillboardEyeBasis(const Vector4& direction, const Vector4& up)
{
    Matrix44 m = BillboardIdentity();
    m.r[0] = BillboardNormalized3(Math::Vector3Cross(up, direction), 0.0f);
    m.r[1] = BillboardNormalized3(up, up.w);
    m.r[2] = Math::Vector3Cross(m.r[0], m.r[1]);
    m.r[2].w = 0.0f;
    return m;
}

Matrix44 BillboardProjectionBasis(const Matrix44& worldToProjection, const Vector4& up)
{
    const Matrix44 inverse = Math::MatrixInverse(nullptr, worldToProjection);
    const Vector4& i2 = inverse.r[2];
    const Vector4& i3 = inverse.r[3];
    const float t = std::fabs(i3.w) > kBillboardTiny ? i2.w / i3.w : i2.w;
    const Vector4 f{-(i2.x + t * i3.x), -(i2.y + t * i3.y), -(i2.z + t * i3.z), 0.0f};
    Matrix44 m = BillboardIdentity();
    m.r[2] = BillboardNormalized3(f, 0.0f);
    m.r[0] = BillboardNormalized3(Math::Vector3Cross(up, f), 0.0f);
    m.r[1] = Math::Vector3Cross(m.r[2], m.r[0]);
    m.r[1].w = 0.0f;
    return m;
}

void BillboardDirectionStep(float a, float b, int32_t switchValue, bool stepUsed, float stepW, float* out)
{
    struct Turn {
        float c, s;
    };
    constexpr Turn kQuarter{0.0f, 1.0f};
    constexpr Turn kThreeEighths{-0.70710677f, 0.70710677f};
    constexpr Turn kSevenSixteenths{-0.9238795f, 0.38268343f};
    Turn turn{1.0f, 0.0f};
    switch (switchValue) {
    case 1:
        turn = kQuarter;
        break;
    case 2:
        turn = kThreeEighths;
        break;
    case 3:
        turn = kSevenSixteenths;
        break;
    case 4:
        if (stepUsed && stepW == 2.0f)
            turn = kQuarter;
        else if (stepUsed && stepW == 4.0f)
            turn = kThreeEighths;
        else if (stepUsed && stepW == 0.70710677f)
            turn = kSevenSixteenths;
        break;
    default:
        out[0] = out[1] = 0.0f;
        return;
    }
    const float length = std::sqrt(a * a + b * b);
    const float x = a / length;
    const float y = b / length;
    out[0] = x * turn.c - y * turn.s;
    out[1] = x * turn.s + y * turn.c;
}

bool CBillboardAccessory::Construct(const S_SHADER_ACCESSORY_ENTRY* entry)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* type = FindAttribute(entry, "Type");
    if (type == nullptr || type->value < 0 || type->value >= kBillboardKinds)
        return false;
    m_kind = type->value;
    if (m_kind <= 2) {
        const S_SHADER_ACCESSORY_ATTRIBUTE* switchAttribute = FindAttribute(entry, "Switch");
        if (switchAttribute == nullptr) {
            m_switch = 0;
            return true;  // S3D is not read and stays false
        }
        m_switch = switchAttribute->value;
    } else {
        m_switch = 0;
    }
    const S_SHADER_ACCESSORY_ATTRIBUTE* s3d = FindAttribute(entry, "S3D");
    if (s3d == nullptr)
        return false;
    m_s3d = s3d->value != 0;
    return true;
}

const S_SHADER_PARAMETER_TABLE* CBillboardAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    const BillboardTable kind = kKindTable[m_kind];
    if (kind == BillboardTable::None)
        return table;
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = BillboardBaseCount(kind) + BillboardSwitchCount(m_switch);
    m_table.entries = BillboardEntries(kind);
    return &m_table;
}

bool CBillboardAccessory::Uses(const CShaderParameterSet* set, uint32_t position) const
{
    // A position the node does not bind belongs to someone else.
    if (position >= m_table.count)
        return false;
    const int32_t index = Index(position);
    return index < set->GetParameterCount() && (set->m_useMask & CShaderParameterSet::DirtyBit(index)) != 0;
}

bool CBillboardAccessory::InitParameters(CShader* shader)
{
    const BillboardTable kind = kKindTable[m_kind];
    CShaderParameterSet* set = shader->GetOwnSet();
    if (kind == BillboardTable::None || set == nullptr)
        return true;
    if (kind == BillboardTable::A || kind == BillboardTable::B) {
        m_localToWorld = BillboardIdentity();
        m_localToProjection = BillboardIdentity();
        set->SetValuePointer(Index(0), &m_localToWorld, 3 * sizeof(Vector4));
        set->SetValuePointer(Index(1), &m_localToProjection, 3 * sizeof(Vector4));
    }
    if (kind == BillboardTable::B)
        set->SetVector4(Index(2), 1, 1, 1, 1);
    if (kind == BillboardTable::C) {
        const float position[3] = {0, 0, 0};
        const float axis[3] = {0, 1, 0};
        const float scale[3] = {1, 1, 1};
        set->SetFloatVector(Index(0), kParameterFloat3, position);
        set->SetFloatVector(Index(1), kParameterFloat3, axis);
        set->SetFloatVector(Index(2), kParameterFloat3, scale);
    }
    if (m_switch > 0) {
        const float zero[3] = {0, 0, 0};
        set->SetFloatVector(Index(BillboardDirectionPosition(kind)), kParameterFloat3, zero);
    }
    if (m_switch == 4)
        set->SetVector4(Index(BillboardStepPosition(kind)), 3, 3, 3, 3);
    return true;
}

void CBillboardAccessory::WriteMatrices(CShaderParameterSet* set, const Matrix44& m, const Matrix44& x)
{
    m_localToWorld = m;
    m_localToProjection = Math::MatrixMultiply(m, x);
    set->MarkDirtyRange(Index(0), 0, 3);
    set->MarkDirtyRange(Index(1), 0, 3);
}

void CBillboardAccessory::WriteDirection(CShaderParameterSet* set, float a, float b)
{
    const BillboardTable kind = kKindTable[m_kind];
    if (m_switch <= 0 || !Uses(set, BillboardDirectionPosition(kind)))
        return;
    const uint32_t step = BillboardStepPosition(kind);
    const bool stepUsed = Uses(set, step);
    float stepW = 0.0f;
    if (stepUsed)
        std::memcpy(&stepW, set->Records()[Index(step)].value + 12, sizeof(float));
    float d[2];
    BillboardDirectionStep(a, b, m_switch, stepUsed, stepW, d);
    const float direction[3] = {d[0], -d[0], d[1]};
    set->SetFloatVector(Index(BillboardDirectionPosition(kind)), kParameterFloat3, direction);
}

void CBillboardAccessory::Apply(CShader* shader)
{
    const BillboardTable kind = kKindTable[m_kind];
    CShaderParameterSet* set = shader->GetOwnSet();
    const CRenderContext* context = shader->GetRenderContext();
    if (kind == BillboardTable::None || set == nullptr || context == nullptr)
        return;
    if (kind == BillboardTable::C) {
        if (!Uses(set, 0) && !Uses(set, 1))
            return;
        const BillboardInputs in = ReadBillboardInputs(*context, m_s3d);
        set->SetFloatVector(Index(0), kParameterFloat3, &in.facing->eye);
        const Vector4 axis = BillboardNormalized3(in.up, 0.0f);
        set->SetFloatVector(Index(1), kParameterFloat3, &axis);
        if (Uses(set, 2))
            set->SetFloatVector(Index(2), kParameterFloat3, in.scale);
        if (m_kind == 2)
            WriteDirection(set, 0.0f, 1.0f);
        return;
    }
    const bool scaled = kind == BillboardTable::B;
    if (!Uses(set, 0) && !Uses(set, 1) && !(scaled && Uses(set, 2)))
        return;
    const BillboardInputs in = ReadBillboardInputs(*context, m_s3d);
    const S_CAMERA& current = *in.current;
    const Matrix44& v = in.facing->rolledView;
    const Vector4 towardsEye = in.facing->eye - in.facing->target;
    const Vector4 worldUp{0.0f, 1.0f, 0.0f, 0.0f};
    Matrix44 m;
    Matrix44 x = current.viewProjection;
    switch (m_kind) {
    case 0:
        m = BillboardColumnScale(BillboardTransposed(v), in.scale);
        break;
    case 1:
    case 7:
        m = BillboardColumnScale(BillboardEyeBasis(towardsEye, in.up), in.scale);
        if (m_kind == 7)
            x = in.w2p;
        break;
    case 3:
        m = BillboardColumnScale(BillboardProjectionBasis(in.w2p, worldUp), in.scale);
        x = in.w2p;
        break;
    case 4:
    case 5:
        m = BillboardColumnScale(BillboardProjectionBasis(in.w2p, in.up), in.scale);
        x = in.w2p;
        break;
    case 6: {
        m_localToWorld = BillboardColumnScale(BillboardTransposed(v), in.scale);
        Matrix44 c = BillboardIdentity();
        for (int i = 0; i < 3; ++i)
            c.r[i] = Vector4{Math::Lane(v.r[0], i), Math::Lane(v.r[1], i), Math::Lane(v.r[2], i), 0.0f};
        c.r[3] = Vector4{-Math::Vector3Dot(v.r[3], v.r[0]), -Math::Vector3Dot(v.r[3], v.r[1]),
                         -Math::Vector3Dot(v.r[3], v.r[2]), 1.0f};
        m_localToProjection = BillboardColumnScale(Math::MatrixMultiply(c, in.w2p), in.scale);
        set->MarkDirtyRange(Index(0), 0, 3);
        set->MarkDirtyRange(Index(1), 0, 3);
        return;
    }
    case 10:
        m = BillboardRowScale(Math::MatrixMultiply(BillboardRollZ(BillboardObjectRoll(in) - current.roll), BillboardTransposed(v)), in.scale);
        break;
    case 11:
        m = BillboardRowScale(Math::MatrixMultiply(BillboardRollZ(BillboardObjectRoll(in)), BillboardEyeBasis(towardsEye, worldUp)), in.scale);
        break;
    default:
        return;
    }
    WriteMatrices(set, m, x);
    if (scaled) {
        const Matrix44& p = current.projection;
        set->SetVector4(Index(2), in.scale[0] * p.r[0].x, in.scale[1] * p.r[1].y, in.scale[2] * p.r[2].z, p.r[2].w);
    }
    float a = 0.0f;
    float b = 0.0f;
    if (m_kind == 0 || m_kind == 10) {
        a = v.r[0].z;
        b = v.r[2].z;
        if (a == 0.0f && b == 0.0f) {
            a = v.r[1].x * v.r[2].z - v.r[1].z * v.r[2].x;
            b = v.r[1].z * v.r[0].x - v.r[1].x * v.r[0].z;
        }
    } else if (m_kind == 1 || m_kind == 11) {
        BillboardDirectionSource(m, &a, &b);
    } else {
        return;
    }
    WriteDirection(set, a, b);
}

uint32_t CBillboardCreator::GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const
{
    const int32_t kind = GetAttributeValue(entry, "Type", -1);
    if (kind < 0 || kind >= kBillboardKinds)
        return 0;
    return BillboardBaseCount(kKindTable[kind]) + BillboardSwitchCount(GetAttributeValue(entry, "Switch", 0));
}

bool CBillboardCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    auto* accessory = new (memory) CBillboardAccessory;
    if (accessory->Construct(entry))
        return true;
    accessory->~CBillboardAccessory();
    return false;
}

CBillboardCreator* GetBillboardCreator()
{
    static CBillboardCreator creator;
    creator.EnsureLinked();
    return &creator;
}

CBillboardShadowCreator* GetBillboardShadowCreator()
{
    static CBillboardShadowCreator creator;
    creator.EnsureLinked();
    return &creator;
}

void SetBillboardReferenceCamera(const S_CAMERA* camera)
{
    s_reference = camera;
}

const S_CAMERA* GetBillboardReferenceCamera()
{
    return s_reference;
}

}  // namespace qmgl
