// A strand part made from one strand section of a model's cloth data: the
// parameters, the nodes with their ghosts in the parent joint's space, the
// shapes, joint bindings, attachments, constraint tables, grid, weights and
// frames. Everything the section holds is checked before it is used: a
// section that does not hold together is refused and leaves nothing behind.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;
using clothmath::Transform4;
using clothmath::Turn;

constexpr uint32_t kStrandBoundBit = 0x80000000u;
constexpr uint32_t kFileNodeBytes = 28;
constexpr uint32_t kFixedParameterBytes = 64;
constexpr uint32_t kAttachmentHeadBytes = 8;

uint32_t SectionWord(const uint8_t* p, uint64_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, p + offset, 4);
    return v;
}

float SectionFloat(const uint8_t* p, uint64_t offset)
{
    float v = 0.0f;
    std::memcpy(&v, p + offset, 4);
    return v;
}

const uint8_t* SectionPointer(const uint8_t* p, uint64_t offset)
{
    const uint8_t* v = nullptr;
    std::memcpy(&v, p + offset, sizeof(v));
    return v;
}

Vector4 StrandAffine(const Vector4& p, const Matrix44& m)
{
    return Math::WithW(Transform4(Math::WithW(p, 1.0f), m), 1.0f);
}

// One attachment entry of the section, parsed and checked.
struct StrandAttachmentEntry {
    uint32_t node = 0;
    uint32_t flags = 0;
    uint32_t joint = 0;
    uint32_t target = 0;
    uint32_t itemCount = 0;
    const uint8_t* items = nullptr;
};

// Each field is read only when all of it lies in the payload; one cut off
// by the payload's end, or items running past it, refuse the entry.
bool ParseStrandAttachment(const uint8_t* entry, uint32_t fileNodes, StrandAttachmentEntry* out)
{
    uint16_t total = 0;
    std::memcpy(&total, entry + 6, 2);
    out->node = SectionWord(entry, 0);
    if (total < kAttachmentHeadBytes || out->node >= fileNodes)
        return false;
    const uint32_t n = total - kAttachmentHeadBytes;
    const uint8_t* payload = SectionPointer(entry, 8);
    if (n < 5)
        return true;
    if (payload == nullptr)
        return false;
    out->flags = SectionWord(payload, 0);
    uint32_t at = 4;
    const auto word = [&](uint32_t* value) {
        if (at >= n)
            return true;  // not present
        if (n - at < 4)
            return false;
        *value = SectionWord(payload, at);
        at += 4;
        return true;
    };
    if ((out->flags & 1u) != 0 && !word(&out->joint))
        return false;
    out->joint &= ~kStrandBoundBit;
    if ((out->flags & 2u) != 0) {
        out->target = out->node;
        if (!word(&out->target) || out->target >= fileNodes)
            return false;
    }
    if ((out->flags & 4u) != 0) {
        if (!word(&out->itemCount))
            return false;
        if (uint64_t{out->itemCount} * 8 > n - at)
            return false;
        out->items = payload + at;
    }
    return true;
}

}  // namespace

bool CStrandPart::Setup(const uint8_t* section, const StrandCollisionGroup* groups, uint32_t groupCount,
                        IStrandSkeleton* skeleton, const StrandParameters* parameters)
{
    ReleaseArrays();
    ReleaseGrid();
    if (section == nullptr)
        return false;
    // Kept for a rebuild with other structural parameters.
    m_sectionRecord = section;
    m_collisionTable = groups;
    m_collisionGroupCount = groupCount;
    const uint32_t parentJoint = SectionWord(section, 0);
    const uint32_t fileNodes = SectionWord(section, 4);
    const uint32_t strands = SectionWord(section, 8);
    const uint32_t listedGroups = SectionWord(section, 12);
    const uint32_t bindingCount = SectionWord(section, 16);
    const uint32_t attachmentCount = SectionWord(section, 20);
    const uint8_t* block = SectionPointer(section, kStrandSectionBlock);
    const auto* fileStarts = reinterpret_cast<const uint32_t*>(SectionPointer(section, kStrandSectionStarts));
    const uint8_t* frames = SectionPointer(section, kStrandSectionFrames);
    const uint8_t* fileNodeData = SectionPointer(section, kStrandSectionNodes);
    const uint8_t* groupList = SectionPointer(section, kStrandSectionGroups);
    const uint8_t* bindings = SectionPointer(section, kStrandSectionBindings);
    const uint8_t* attachments = SectionPointer(section, kStrandSectionAttachments);

    // 1. The section must hold together before anything is built from it.
    if (fileNodes < 2 || strands == 0 || fileStarts == nullptr || frames == nullptr || fileNodeData == nullptr)
        return false;
    if ((listedGroups != 0 && (groupList == nullptr || groups == nullptr)) ||
        (bindingCount != 0 && bindings == nullptr) || (attachmentCount != 0 && attachments == nullptr))
        return false;
    // Strands start at the first node, ascend and each hold at least two
    // data nodes (the tip constraints and frames reach that far back).
    if (fileStarts[0] != 0)
        return false;
    for (uint32_t s = 0; s < strands; ++s) {
        const uint64_t end = s + 1 < strands ? fileStarts[s + 1] : fileNodes;
        if (end > fileNodes || end < uint64_t{fileStarts[s]} + 2)
            return false;
    }
    uint64_t shapeTotal = 0;
    for (uint32_t i = 0; i < listedGroups; ++i) {
        const uint32_t g = SectionWord(groupList, 4 * uint64_t{i});
        if (g >= groupCount || (groups[g].shapeCount != 0 && groups[g].shapes == nullptr))
            return false;
        shapeTotal += groups[g].shapeCount;
    }
    for (uint32_t i = 0; i < bindingCount; ++i) {
        if (SectionWord(bindings, 8 * uint64_t{i}) >= fileNodes)
            return false;
    }
    uint64_t itemTotal = 0;
    for (uint32_t i = 0; i < attachmentCount; ++i) {
        StrandAttachmentEntry e;
        if (!ParseStrandAttachment(attachments + 16 * uint64_t{i}, fileNodes, &e))
            return false;
        itemTotal += e.itemCount;
    }
    if (shapeTotal > UINT32_MAX || itemTotal > UINT32_MAX)
        return false;

    m_skeleton = skeleton;
    m_parentJoint = parentJoint;
    const Matrix44 j = ParentJointMatrix();
    Matrix44 jInverse = Math::IdentityMatrix();
    (void)Matrix34InverseAffine(&jInverse, j);

    // 3-4. Parameters and the flags that shape the arrays.
    if (parameters != nullptr) {
        m_parameters = *parameters;
    } else if (block != nullptr) {
        const uint32_t size = SectionWord(block, 0);
        m_fileParameters.Assign(block + 8, size >= 8 ? std::min(size - 8, StrandFileParameters::kSize) : 0);
        m_parameters.FromFile(m_fileParameters);
    } else {
        m_fileParameters.Assign(section + kStrandSectionParameters, kFixedParameterBytes);
        m_parameters.FromFile(m_fileParameters);
    }
    const StrandParameters& p = m_parameters;
    constexpr uint32_t kOwnerFlags = StrandFlag::kDebugGrid | StrandFlag::kDisabled | StrandFlag::kUserForce |
                                     StrandFlag::kNoShapes | StrandFlag::kStepCorrected | StrandFlag::kJointDriven;
    m_flags &= kOwnerFlags;
    if (p.UseBending != 0)
        m_flags |= StrandFlag::kRootGhost | StrandFlag::kBending;
    if (p.UseTorsion != 0)
        m_flags |= StrandFlag::kTipGhosts;
    if (p.rodMode != 0)
        m_flags |= StrandFlag::kRod | StrandFlag::kLongRange;
    const bool rootGhost = (m_flags & StrandFlag::kRootGhost) != 0;
    const bool tips = (m_flags & StrandFlag::kTipGhosts) != 0;

    // 5. The block.
    const uint64_t nodes = uint64_t{fileNodes} + (rootGhost ? strands : 0) + (tips ? 2 * uint64_t{strands} : 0);
    if (nodes > UINT32_MAX ||
        !AllocateArrays(strands, static_cast<uint32_t>(nodes), static_cast<uint32_t>(shapeTotal), bindingCount,
                        attachmentCount, static_cast<uint32_t>(itemTotal)))
        return false;

    // 6. Nodes, strand by strand.
    uint32_t w = 0;
    for (uint32_t s = 0; s < strands; ++s) {
        m_strandStart[s] = w;
        Matrix44& sm = m_strandMatrices[s];
        for (int r = 0; r < 3; ++r) {
            const uint64_t at = 36 * uint64_t{s} + 12 * uint64_t(r);
            const Vector4 row{SectionFloat(frames, at), SectionFloat(frames, at + 4), SectionFloat(frames, at + 8), 0};
            sm.r[r] = Turn(row, jInverse);
        }
        sm.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        const Vector4 direction = clothmath::Normalize3OrZero(sm.r[2]);
        const uint32_t ghost = w;
        if (rootGhost) {
            m_nodes[w].index = w;
            m_nodes[w].strand = s;
            ++w;
        }
        const uint32_t first = fileStarts[s];
        const uint32_t end = s + 1 < strands ? fileStarts[s + 1] : fileNodes;
        const uint32_t firstPart = w;
        for (uint32_t f = first; f < end; ++f, ++w) {
            const uint8_t* fn = fileNodeData + kFileNodeBytes * uint64_t{f};
            StrandNode& n = m_nodes[w];
            const Vector4 rest = StrandAffine(Vector4{SectionFloat(fn, 0), SectionFloat(fn, 4), SectionFloat(fn, 8), 1},
                                              jInverse);
            n.position = n.previousPosition = n.restPosition = rest;
            n.restDirection = direction;
            const uint32_t strandWord = SectionWord(fn, 16);
            n.strand = s;  // the strand this node lies in; the data's word only marks binding
            n.strandParam = SectionFloat(fn, 20);
            n.restLength = SectionFloat(fn, 24);
            n.index = w;
            n.nodeFlags = (strandWord & kStrandBoundBit) != 0 ? StrandNodeFlag::kBound : 0u;
            n.nodeFlags |= f == first ? StrandNodeFlag::kFirst : (f + 1 == end ? StrandNodeFlag::kLast : 0u);
        }
        const StrandNode& d1 = m_nodes[firstPart];
        const StrandNode& d2 = m_nodes[firstPart + 1];
        if (rootGhost) {
            StrandNode& g = m_nodes[ghost];
            g.restPosition = d1.restPosition * 2.0f - d2.restPosition;
            g.position = g.previousPosition = g.restPosition;
            g.restDirection = d1.restDirection;
            g.strandParam = d1.strandParam;
            g.restLength = d1.restLength;
            g.nodeFlags = StrandNodeFlag::kRootGhost;
        }
        if (tips) {
            const StrandNode& last = m_nodes[w - 1];
            const float half = last.restLength * 0.5f;
            const Vector4 offsets[2] = {{half, 0, 0, 0}, {0, 0, half, 0}};
            for (const Vector4& o : offsets) {
                StrandNode& t = m_nodes[w];
                t.position = t.previousPosition = t.restPosition = t.targetPosition = last.restPosition + o;
                t.restDirection = last.restDirection;
                t.strandParam = last.strandParam;
                t.restLength = last.restLength;
                t.nodeFlags = StrandNodeFlag::kTipGhost;
                t.index = w;
                t.strand = s;
                ++w;
            }
        }
    }
    m_strandStart[strands] = w;

    // 7-8.
    float restSum = 0.0f;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        m_nodes[i].originalRestLength = m_nodes[i].restLength;
        restSum += m_nodes[i].restLength;
    }
    m_halfMeanRestLength = restSum / static_cast<float>(m_nodeCount) * 0.5f;
    if (p.rodFrameMode != 0) {
        m_flags |= StrandFlag::kRodFrames;
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].bendState = Vector4{};
    }

    // 9. Shapes, enabled when their group's tag is 1.
    uint32_t shape = 0;
    for (uint32_t i = 0; i < listedGroups; ++i) {
        const uint32_t g = SectionWord(groupList, 4 * uint64_t{i});
        for (uint32_t k = 0; k < groups[g].shapeCount; ++k, ++shape) {
            StrandCollisionShape& sh = m_shapes[shape];
            sh.group = g;
            sh.groupTag = groups[g].tag;
            std::memcpy(static_cast<void*>(&sh.description), groups[g].shapes + uint64_t{k} * sizeof(sh.description),
                        sizeof(sh.description));
            sh.object = nullptr;
            sh.shapeFlags = groups[g].tag == 1 ? 1u : 0u;
        }
    }

    // 10-11. Joint bindings and attachments in the part's numbering.
    for (uint32_t i = 0; i < bindingCount; ++i) {
        m_jointBindings[i].node = FileNodeToPartNode(fileStarts, SectionWord(bindings, 8 * uint64_t{i}));
        m_jointBindings[i].joint = SectionWord(bindings, 8 * uint64_t{i} + 4);
    }
    uint32_t item = 0;
    bool needFrames = false;
    for (uint32_t i = 0; i < attachmentCount; ++i) {
        StrandAttachmentEntry e;
        (void)ParseStrandAttachment(attachments + 16 * uint64_t{i}, fileNodes, &e);
        StrandAttachment& a = m_attachments[i];
        a.node = FileNodeToPartNode(fileStarts, e.node);
        a.attachFlags = e.flags;
        a.joint = e.joint;
        a.itemCount = e.itemCount;
        a.items = e.itemCount != 0 ? m_attachmentItems + item : nullptr;
        if (e.itemCount != 0)
            std::memcpy(a.items, e.items, 8 * uint64_t{e.itemCount});
        item += e.itemCount;
        if ((e.flags & 1u) != 0 && e.joint == parentJoint) {
            a.attachFlags &= ~1u;
            continue;
        }
        if ((a.attachFlags & 2u) != 0) {
            a.targetNode = FileNodeToPartNode(fileStarts, e.target);
            m_nodes[a.node].nodeFlags |= StrandNodeFlag::kFollows;
            m_nodes[a.node].attachment = i;
        }
        if ((a.attachFlags & 5u) != 0) {
            needFrames = true;
            Matrix44 m = BindingJointMatrix(a);
            Matrix44 mInverse = Math::IdentityMatrix();
            (void)Matrix34InverseAffine(&mInverse, m);
            const Vector4 local = StrandAffine(StrandAffine(m_nodes[a.node].restPosition, j), mInverse);
            a.localOffset[0] = local.x;
            a.localOffset[1] = local.y;
            a.localOffset[2] = local.z;
            // The binding starts as the joint's rest matrix, so that a root
            // drive before the first root update places the node at rest.
            a.SetBinding(m);
        }
    }

    // 12-14. Bending rest, tip constraints, long-range limits.
    for (uint32_t s = 0; s < strands; ++s) {
        const uint32_t e = m_strandStart[s + 1];
        if (tips) {
            const uint32_t pN = e - 4, l = e - 3, aN = e - 2, bN = e - 1;
            const uint32_t pairs[5][2] = {{pN, aN}, {pN, bN}, {l, aN}, {l, bN}, {aN, bN}};
            for (uint32_t k = 0; k < 5; ++k) {
                StrandTipConstraint& c = m_tipConstraints[5 * uint64_t{s} + k];
                c.nodeA = pairs[k][0];
                c.nodeB = pairs[k][1];
                c.weightA = k == 4 ? -0.5f : 0.0f;
                c.weightB = k == 4 ? 0.5f : 1.0f;
                c.moveMask = k == 4 ? 3u : 2u;
                c.restLength = clothmath::Length3(m_nodes[c.nodeA].restPosition - m_nodes[c.nodeB].restPosition);
            }
        }
    }
    SetupLongRange();

    // 15. The grid.
    if ((p.UseFriction != 0 || p.UseRepulsion != 0) && strands != 0) {
        m_flags |= StrandFlag::kGrid;
        (void)BuildGrid();
    }

    // 16. Options and root-distance weights.
    if (p.options[0] != 0)
        m_flags |= StrandFlag::kGravityAlignment;
    if (p.options[3] != 0)
        m_flags |= StrandFlag::kRotateRoot;
    if (p.options[2] != 0)
        m_flags |= StrandFlag::kCentrifugal;
    if (p.options[1] != 0) {
        m_flags |= StrandFlag::kRootWeights;
        for (uint32_t s = 0; s < strands; ++s) {
            const uint32_t d = WorkingBegin(s);
            const uint32_t e = WorkingEnd(s);
            float c = 0.0f;
            m_nodes[d].rootWeight = 0.0f;
            for (uint32_t i = d + 1; i < e; ++i) {
                c += clothmath::Length3(m_nodes[i].restPosition - m_nodes[i - 1].restPosition);
                const float r = p.rootWeightLength > 0.0f ? std::clamp(c / p.rootWeightLength, 0.0f, 1.0f)
                                                          : m_nodes[i].strandParam;
                m_nodes[i].rootWeight = r * r;
            }
        }
    }

    // 17-18. Joint-bound inner nodes are pinned; their strands' weights
    // measure from the nearer pin.
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        StrandNode& n = m_nodes[i];
        constexpr uint32_t kNotPinned = StrandNodeFlag::kFirst | StrandNodeFlag::kRootGhost | StrandNodeFlag::kTipGhost;
        if ((n.nodeFlags & StrandNodeFlag::kBound) != 0 && (n.nodeFlags & kNotPinned) == 0) {
            n.nodeFlags |= StrandNodeFlag::kPinned;
            m_strandFlags[n.strand] |= kStrandHasPinned;
        }
    }
    for (uint32_t s = 0; s < strands; ++s) {
        if ((m_strandFlags[s] & kStrandHasPinned) != 0)
            WeighPinnedStrand(s);
    }

    // 19. Rest frames, for bound attachments, pinned strands or rod frames.
    for (uint32_t s = 0; s < strands && !needFrames; ++s)
        needFrames = (m_strandFlags[s] & kStrandHasPinned) != 0;
    needFrames = needFrames || (m_flags & StrandFlag::kRodFrames) != 0;
    if (needFrames && !AllocateRestFrames()) {
        ReleaseArrays();
        ReleaseGrid();
        return false;
    }

    // 20. Root frames in model space.
    for (uint32_t s = 0; s < strands; ++s) {
        const uint32_t a = m_strandStart[s];
        Matrix44 m;
        for (int r = 0; r < 3; ++r)
            m.r[r] = Turn(m_strandMatrices[s].r[r], j);
        m.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        m_nodeMatrices[a] = m;
        if (rootGhost)
            m_nodeMatrices[a + 1] = m;
    }

    // 21-23. Rod set-up and frames in model space, then back to rest.
    const auto toModel = [&]() {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].position = StrandAffine(m_nodes[i].restPosition, j);
    };
    const auto toRest = [&]() {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].position = m_nodes[i].restPosition;
    };
    if ((m_flags & StrandFlag::kRod) != 0) {
        toModel();
        (void)SetupRod();
        toRest();
    }
    if (m_restFrames != nullptr) {
        toModel();
        UpdateFrames();
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodeMatrices[i].r[3] = m_nodes[i].position;
        toRest();
        for (uint32_t s = 0; s < strands; ++s) {
            Matrix44 inverse = Math::IdentityMatrix();
            for (uint32_t c = WorkingBegin(s); c < WorkingEnd(s); ++c) {
                if (c == 0)
                    continue;
                (void)Matrix34InverseAffine(&inverse, m_nodeMatrices[c - 1]);
                m_restRelativeFrames[c] = Math::MatrixMultiply(m_nodeMatrices[c], inverse);
            }
        }
        for (uint32_t i = 0; i < m_nodeCount; ++i) {
            Matrix44& rf = m_restFrames[i];
            for (int r = 0; r < 3; ++r)
                rf.r[r] = Turn(m_nodeMatrices[i].r[r], jInverse);
            rf.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        }
        for (uint32_t i = 0; i < attachmentCount; ++i) {
            const StrandAttachment& a = m_attachments[i];
            if ((a.attachFlags & 5u) == 0)
                continue;
            Matrix44 inverse = Math::IdentityMatrix();
            (void)Matrix34InverseAffine(&inverse, BindingJointMatrix(a));
            Matrix44& rf = m_restFrames[a.node];
            for (int r = 0; r < 3; ++r)
                rf.r[r] = Turn(m_nodeMatrices[a.node].r[r], inverse);
            rf.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        }
    } else {
        UpdateFrames();
    }

    // 24.
    m_gravityDirection = Math::WithW(clothmath::Normalize3OrZero(Turn(p.gravity, jInverse)), p.gravity.w);
    m_sectionWord = SectionWord(section, 24);
    return true;
}

IClothStrandObject* CStrandPart::CreateForSet(CClothSet* set, const uint8_t* entry, const uint8_t* collisionGroups,
                                              IModelAttachment* attachment)
{
    (void)attachment;
    if (set == nullptr)
        return nullptr;
    CStrandPart* part = Create(set->GetAllocator());
    if (part == nullptr)
        return nullptr;
    // The model's group table: a count, four bytes, then the 16-byte group
    // records, which are StrandCollisionGroup as they stand.
    uint32_t count = 0;
    const StrandCollisionGroup* groups = nullptr;
    if (collisionGroups != nullptr) {
        std::memcpy(&count, collisionGroups, 4);
        groups = count != 0 ? reinterpret_cast<const StrandCollisionGroup*>(collisionGroups + 8) : nullptr;
    }
    // The part reads its root and joint-driven nodes from the model link's
    // joint matrices, and writes its output there.
    part->m_setJoints.SetSet(set);
    if (!part->Setup(entry, groups, count, &part->m_setJoints, nullptr)) {
        part->ReleaseReference();
        return nullptr;
    }
    return part;
}

Matrix44 CStrandPart::BindingJointMatrix(const StrandAttachment& a) const
{
    Matrix44 m = Math::IdentityMatrix();
    if (m_skeleton == nullptr)
        return m;
    if ((a.attachFlags & 1u) != 0) {
        if (!m_skeleton->GetJointMatrix(a.joint, &m))
            m = Math::IdentityMatrix();
        return m;
    }
    // The item-weighted joints: the weighted sum of their matrices.
    Matrix44 sum{};
    bool any = false;
    for (uint32_t k = 0; k < a.itemCount; ++k) {
        Matrix44 jm;
        if (!m_skeleton->GetJointMatrix(a.items[k].joint, &jm))
            continue;
        for (int r = 0; r < 4; ++r)
            sum.r[r] = sum.r[r] + jm.r[r] * a.items[k].weight;
        any = true;
    }
    return any ? sum : m;
}

void CStrandPart::WeighPinnedStrand(uint32_t s)
{
    const uint32_t begin = m_strandStart[s] + ((m_flags & StrandFlag::kRootGhost) != 0 ? 2 : 1);
    const uint32_t end = WorkingEnd(s);
    const float length = m_parameters.rootWeightLength;
    const auto gap = [this](uint32_t i) {
        return clothmath::Length3(m_nodes[i].restPosition - m_nodes[i - 1].restPosition);
    };
    constexpr uint32_t kHeldOrGhost = StrandNodeFlag::kPinned | StrandNodeFlag::kRootGhost | StrandNodeFlag::kTipGhost;
    for (uint32_t i = begin; i < end; ++i) {
        StrandNode& n = m_nodes[i];
        if ((n.nodeFlags & kHeldOrGhost) != 0) {
            n.rootWeight = 0.0f;
            continue;
        }
        // Back to the nearest pin, or at most to the strand's first data
        // node (the segment into the loop's first node included).
        float e = 0.0f;
        for (uint32_t k = i; k >= begin; --k) {
            e += gap(k);
            if ((m_nodes[k - 1].nodeFlags & StrandNodeFlag::kPinned) != 0)
                break;
        }
        float f = 0.0f;
        bool pinAhead = false;
        for (uint32_t k = i + 1; k < end; ++k) {
            f += gap(k);
            if ((m_nodes[k].nodeFlags & StrandNodeFlag::kPinned) != 0) {
                pinAhead = true;
                break;
            }
        }
        const float sum = e + f;
        const bool fromBack = !pinAhead || e < f;
        const float near = fromBack ? e : f;
        n.strandParam = sum > 0.0f ? 2.0f * near / sum : 0.0f;
        const float r = length > 0.0f ? std::clamp(near / length, 0.0f, 1.0f) : 0.0f;
        n.rootWeight = r * r;
    }
}

}  // namespace qmgl
