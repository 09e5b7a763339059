// What the owner changes on a strand part between updates: the working
// parameters (a structural change rebuilds the part in place), joint-driven
// motion with a fade, re-placement and prewarm, the wind source, profiling,
// a ray query, and the release of everything the part owns.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

constexpr float kControlEps = 1.1920929e-5f;
constexpr float kControlGravityUnits = -480.0f;    // gravity per unit of the file's scale
constexpr float kReleasedHalfRestLength = 100000.0f;
constexpr uint32_t kBlobHeadBytes = 8;             // u32 size, 4 bytes not read
constexpr uint32_t kBlobMaxSize = 140;             // head and the whole file record
constexpr uint32_t kBasicRecordBytes = 44;

float ControlFloat(const uint8_t* p, uint32_t offset)
{
    float v = 0.0f;
    std::memcpy(&v, p + offset, 4);
    return v;
}

float ControlUnit(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

bool StructureDiffers(const StrandParameters& a, const StrandParameters& b)
{
    if (a.UseBending != b.UseBending || a.UseTorsion != b.UseTorsion || a.UseFriction != b.UseFriction ||
        a.UseRepulsion != b.UseRepulsion || a.rodFrameMode != b.rodFrameMode || a.rodMode != b.rodMode)
        return true;
    for (int i = 0; i < 4; ++i) {
        if (a.options[i] != b.options[i])
            return true;
    }
    return !(a.rootWeightLength == b.rootWeightLength);  // unordered counts as a difference
}

}  // namespace

void CStrandPart::DefaultParameters(StrandParameters* p)
{
    *p = StrandParameters{};
    p->shapeBlendRoot = 0.0f;
    p->shapeBlendTip = 0.0f;
    p->shapeBlendCurve = 0;
    p->rodFrameWord = 0;
}

bool CStrandPart::ApplyParameters(const StrandParameters& p)
{
    const bool rebuild = StructureDiffers(p, m_parameters);
    m_parameters = p;
    m_parameters.BendingCoef = ControlUnit(m_parameters.BendingCoef);
    if (std::fabs(m_parameters.RootBendingCoef) <= kControlEps)
        m_parameters.RootBendingCoef = m_parameters.BendingCoef;
    m_parameters.RootBendingCoef = ControlUnit(m_parameters.RootBendingCoef);
    if (!rebuild)
        return true;
    CClothColliderList* world = m_collisionWorld;
    if (world != nullptr)
        world->AddReference();
    const uint8_t* section = m_sectionRecord;
    const StrandCollisionGroup* groups = m_collisionTable;
    const uint32_t groupCount = m_collisionGroupCount;
    IStrandSkeleton* skeleton = m_skeleton;
    const StrandParameters block = m_parameters;
    ReleaseContents();
    // A failed set-up is reported, and leaves the part as empty as the
    // release did rather than half built.
    const bool ok = Setup(section, groups, groupCount, skeleton, &block);
    if (!ok)
        ReleaseContents();
    if (m_collisionWorld != nullptr && m_collisionWorld != world)
        m_collisionWorld->ReleaseReference();
    m_collisionWorld = world;
    return ok;
}

bool CStrandPart::RebuildParameters()
{
    StrandParameters block;
    DefaultParameters(&block);
    block.FromFile(m_fileParameters);
    return ApplyParameters(block);
}

bool CStrandPart::SetFileParameters(const void* blob)
{
    StrandFileParameters file;
    file.SetDefaults();
    if (blob != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(blob);
        uint32_t size = 0;
        std::memcpy(&size, bytes, 4);
        const uint32_t copy = size >= kBlobHeadBytes && size <= kBlobMaxSize ? size - kBlobHeadBytes
                                                                             : StrandFileParameters::kSize;
        std::memcpy(file.bytes, bytes + kBlobHeadBytes, copy);
    }
    StrandParameters block;
    DefaultParameters(&block);
    block.FromFile(file);
    return ApplyParameters(block);
}

bool CStrandPart::SetBasicParameters(const void* record)
{
    if (record == nullptr)
        return false;
    uint8_t r[kBasicRecordBytes];
    std::memcpy(r, record, kBasicRecordBytes);
    StrandParameters block = m_parameters;
    block.gravity = Math::Vector4{0.0f, ControlFloat(r, 0) * kControlGravityUnits, 0.0f, m_parameters.gravity.w};
    block.UseBending = r[4] == 1;
    block.UseTorsion = r[5] == 1;
    block.UseFriction = r[6] == 1;
    block.UseRepulsion = r[7] == 1;
    block.damping = ControlFloat(r, 8);
    block.followDamping = ControlFloat(r, 12);
    block.frictionCoef = ControlFloat(r, 16);
    block.repulsionCoef = ControlFloat(r, 20);
    block.BendingCoef = ControlFloat(r, 24);
    std::memcpy(&block.gridResolution, r + 28, 4);
    block.RootBendingCoef = ControlFloat(r, 32);
    if (std::fabs(block.RootBendingCoef) <= kControlEps)
        block.RootBendingCoef = block.BendingCoef;
    block.windShielding = ControlFloat(r, 36);
    block.windShieldingFactor = ControlFloat(r, 40);
    return ApplyParameters(block);
}

void CStrandPart::SetJointDriven(bool driven, float fadeTime)
{
    SetFlags(StrandFlag::kJointDriven, driven);
    if (fadeTime > 0.0f) {
        m_fadeDuration = fadeTime;
        m_fadeElapsed = 0.0f;
        m_flags |= StrandFlag::kFadeRequested;
    }
}

void CStrandPart::RequestReinitialise(float prewarmTime)
{
    m_prewarmTime = prewarmTime;
    m_flags |= StrandFlag::kReinitialise;
    if (prewarmTime > 0.0f)
        m_flags |= StrandFlag::kPrewarm;
}

void CStrandPart::SetWindSource(CWindGrid* grid)
{
    if (grid != nullptr)
        grid->AddReference();
    if (m_windSource != nullptr)
        m_windSource->ReleaseReference();
    m_windSource = grid;
}

void CStrandPart::SetProfilingSuspended(bool suspended)
{
    if (m_profiler != nullptr)
        m_profiler->SetSuspended(suspended);
}

bool CStrandPart::FindNodeNearRay(const float origin[3], const float direction[3], uint32_t* out, float radius) const
{
    const Math::Vector4 raw{direction[0], direction[1], direction[2], 0.0f};
    const float length = std::sqrt(Math::Dot3(raw, raw));
    // A zero (or broken) direction names no ray.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const Math::Vector4 d = raw * (1.0f / length);
    const Math::Vector4 o{origin[0], origin[1], origin[2], 0.0f};
    float best = FLT_MAX;
    bool found = false;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if ((m_nodes[i].nodeFlags & (StrandNodeFlag::kRootGhost | StrandNodeFlag::kTipGhost)) != 0)
            continue;
        const Math::Vector4 q = Math::WithW(m_nodes[i].position - o, 0.0f);
        const Math::Vector4 c = Math::Vector3Cross(d, q);
        if (!(Math::Dot3(c, c) < radius * radius))
            continue;
        const float t = Math::Dot3(d, q);
        if (t < best) {
            best = t;
            *out = i;
            found = true;
        }
    }
    return found;
}

void CStrandPart::ReleaseContents()
{
    StopProfiling();
    ReleaseArrays();
    m_flags = 0;
    m_collisionGroupCount = 0;
    m_halfMeanRestLength = kReleasedHalfRestLength;
    DefaultParameters(&m_parameters);
    m_localWind = Math::Vector4{};
    m_userForce = nullptr;
    m_userForceData = nullptr;
    m_partMatrix = m_previousMatrix = Math::IdentityMatrix();
    m_skeleton = nullptr;
    ReleaseGrid();
    m_collisionTable = nullptr;
    m_sectionRecord = nullptr;
    if (m_collisionWorld != nullptr)
        m_collisionWorld->ReleaseReference();
    m_collisionWorld = nullptr;
    SetWindSource(nullptr);
}

}  // namespace qmgl
