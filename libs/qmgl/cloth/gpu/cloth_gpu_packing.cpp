#include "qmgl/cloth/gpu/cloth_gpu_packing.h"

#include <algorithm>
#include <cstring>

#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_records.h"

namespace qmgl {

namespace {

// Turns per-node slot counts into prefix-sum ranges. A node without slots
// gets invNum 0: the apply pass multiplies its empty sum by it, and 1/0
// would turn that into a non-number.
void FinishSlotRanges(ClothGpuSlotRange* ranges, uint32_t nodeCount)
{
    uint32_t start = 0;
    for (uint32_t i = 0; i < nodeCount; ++i) {
        ClothGpuSlotRange& range = ranges[i];
        range.startIndex = start;
        range.invNum = range.indexNum != 0 ? 1.0f / static_cast<float>(range.indexNum) : 0.0f;
        start += range.indexNum;
    }
}

}  // namespace

uint64_t ClothGpuResultSlots(uint32_t distanceCount, uint32_t bendCount)
{
    return 3ull * std::max(distanceCount, bendCount);
}

bool ClothGpuPackDistance(const ClothDistanceConstraint* constraints, uint32_t count, uint32_t nodeCount,
                          ClothGpuDistance* out, ClothGpuSlotRange* ranges)
{
    for (uint32_t c = 0; c < count; ++c) {
        if (constraints[c].a >= nodeCount || constraints[c].b >= nodeCount) {
            return false;
        }
    }
    std::memset(ranges, 0, sizeof(ClothGpuSlotRange) * nodeCount);
    for (uint32_t c = 0; c < count; ++c) {
        const ClothDistanceConstraint& in = constraints[c];
        ClothGpuDistance& o = out[c];
        o.id1 = in.a;
        o.id2 = in.b;
        o.weight1 = in.wa;
        o.weight2 = in.wb;
        o.length = in.rest;
        o.outId1 = ranges[in.a].indexNum++;
        o.outId2 = ranges[in.b].indexNum++;
    }
    FinishSlotRanges(ranges, nodeCount);
    for (uint32_t c = 0; c < count; ++c) {
        out[c].outId1 += ranges[out[c].id1].startIndex;
        out[c].outId2 += ranges[out[c].id2].startIndex;
    }
    return true;
}

bool ClothGpuPackBend(const ClothBendConstraint* constraints, uint32_t count, uint32_t nodeCount, ClothGpuBend* out,
                      ClothGpuSlotRange* ranges)
{
    for (uint32_t c = 0; c < count; ++c) {
        if (constraints[c].a >= nodeCount || constraints[c].b >= nodeCount || constraints[c].c >= nodeCount) {
            return false;
        }
    }
    std::memset(ranges, 0, sizeof(ClothGpuSlotRange) * nodeCount);
    for (uint32_t c = 0; c < count; ++c) {
        const ClothBendConstraint& in = constraints[c];
        ClothGpuBend& o = out[c];
        o.id1 = in.a;
        o.id2 = in.b;
        o.id3 = in.c;
        o.weight1 = in.wa;
        o.weight2 = in.wb;
        o.weight3 = in.wc;
        o.carvature = in.rest;
        o.outId1 = ranges[in.a].indexNum++;
        o.outId2 = ranges[in.b].indexNum++;
        o.outId3 = ranges[in.c].indexNum++;
    }
    FinishSlotRanges(ranges, nodeCount);
    for (uint32_t c = 0; c < count; ++c) {
        out[c].outId1 += ranges[out[c].id1].startIndex;
        out[c].outId2 += ranges[out[c].id2].startIndex;
        out[c].outId3 += ranges[out[c].id3].startIndex;
    }
    return true;
}

void ClothGpuPackTethers(const ClothLongRangeConstraint* tethers, uint32_t count, ClothGpuTether* out)
{
    for (uint32_t i = 0; i < count; ++i) {
        out[i].targetID = tethers[i].node;
        out[i].fixID = tethers[i].anchor;
        out[i].distance0_2 = tethers[i].maxDistanceSq;
    }
}

void ClothGpuPackNeighbours(const ClothNodeRecord* records, const ClothGpuNeighbourSource* sources,
                            uint32_t nodeCount, ClothGpuNeighbour* out)
{
    for (uint32_t i = 0; i < nodeCount; ++i) {
        ClothGpuNeighbour& o = out[i];
        if (sources != nullptr) {
            o.x1 = sources[i].link[0];
            o.x2 = sources[i].link[1];
            o.z1 = sources[i].link[2];
            o.z2 = sources[i].link[3];
            o.fixDistScale = 1.0f;
        } else {
            const ClothNodeRecord& r = records[i];
            o.x1 = r.word0;
            o.x2 = r.right;
            o.z1 = r.up;
            o.z2 = r.parent;
            o.fixDistScale = r.weight * r.weight;
        }
    }
}

void ClothGpuPackControlPointsFromNodes(const ClothNodeRecord* records, const uint8_t* movable, uint32_t nodeCount,
                                        ClothGpuControlPoint* out)
{
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const ClothNodeRecord& r = records[i];
        ClothGpuControlPoint& o = out[i];
        std::memset(&o, 0, sizeof(o));
        for (int k = 0; k < 4; ++k) {
            o.weight[k] = r.jointWeight[k];
            o.matIndex[k] = r.joint[k];
        }
        o.weightNum = static_cast<uint32_t>(r.influenceCount);
        o.isFix = movable[i] == 0 ? 1u : 0u;
    }
}

void ClothGpuPackControlPointsFromSkin(const ClothGpuSkinRecord* skin, uint32_t skinCount, uint32_t nodeCount,
                                       ClothGpuControlPoint* out)
{
    for (uint32_t i = 0; i < nodeCount; ++i) {
        ClothGpuControlPoint& o = out[i];
        std::memset(&o, 0, sizeof(o));
        if (i >= skinCount) {
            continue;
        }
        const ClothGpuSkinRecord& s = skin[i];
        for (int k = 0; k < 4; ++k) {
            o.weight[k] = s.weight[k];
            o.matIndex[k] = s.matIndex[k];
        }
        o.weightNum = s.count;
        o.isFix = 1;
        if (o.weightNum == 1) {
            o.weight[0] = 1.0f;
        }
    }
}

uint32_t ClothGpuFirstMovable(const uint8_t* movable, uint32_t nodeCount)
{
    for (uint32_t i = 0; i < nodeCount; ++i) {
        if (movable[i] != 0) {
            return i;
        }
    }
    return 0;
}

}  // namespace qmgl
