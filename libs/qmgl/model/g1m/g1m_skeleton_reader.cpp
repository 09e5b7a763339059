// G1MS chunks: one skeleton each, appended to the model's skeleton table.
#include "qmgl/model/g1m/g1m_read_context.h"

namespace qmgl {
namespace {

constexpr uint32_t kSkeletonFieldsEnd = 28;  // chunk offset of the id table
constexpr uint32_t kNoParentBit = 0x80000000u;

}  // namespace

bool ReadG1MSkeleton(G1MReadContext& context)
{
    S_G1M_SKELETON_TABLE& table = *context.Skeletons();
    // Mesh groups name skeletons by an index into a table of eight.
    if (table.count >= kG1MMaxSkeletons)
        return false;
    uint32_t jointDataOffset = 0;
    uint32_t flags = 0;
    uint16_t counts[4] = {};  // joint count, I, X, not stored
    if (!context.ReadU32(&jointDataOffset) || !context.ReadU32(&flags) || !context.Read(counts, sizeof(counts)))
        return false;
    const uint16_t jointCount = counts[0];
    const auto idCount = static_cast<int16_t>(counts[1]);
    const auto extraCount = static_cast<int16_t>(counts[2]);
    if (idCount < 0 || extraCount < 0)
        return false;
    const uint64_t tableEntries = static_cast<uint64_t>(idCount) + static_cast<uint64_t>(extraCount);
    auto* header = reinterpret_cast<S_G1M_SKELETON*>(context.TakeBackward(12 + 2 * tableEntries));
    if (header == nullptr)
        return false;
    header->flags = flags;
    header->jointCount = jointCount;
    header->idCount = idCount;
    header->extraCount = extraCount;
    const uint64_t tableBytes = (2 * tableEntries + 3) / 4 * 4;
    if (tableBytes > 0 && !context.Read(header + 1, tableBytes))
        return false;
    // An offset inside the table would move the stream backwards.
    if (jointDataOffset < kSkeletonFieldsEnd + tableBytes ||
        !context.Skip(jointDataOffset - kSkeletonFieldsEnd - tableBytes))
        return false;

    // The second table stores each extra count as its complement.
    uint16_t total = jointCount;
    const uint32_t first = ((flags >> 1) & 0x7FFFu) + 1;
    const int16_t* extra = header->Ids() + idCount;
    for (uint32_t i = first; i < static_cast<uint32_t>(extraCount); ++i)
        total = static_cast<uint16_t>(total + static_cast<uint16_t>(0xFFFFu - static_cast<uint16_t>(extra[i])));
    header->totalJointCount = total;

    auto* joints = reinterpret_cast<S_G1M_JOINT*>(context.TakeBackward(uint64_t{48} * jointCount));
    if (joints == nullptr || !context.Read(joints, uint64_t{48} * jointCount))
        return false;
    // A parent in this skeleton must come before its joint: pose resolution
    // walks up the parents and would never end on a cycle. Parents with bit
    // 31 set name no joint here and are checked when the model is bound.
    for (uint32_t j = 0; j < jointCount; ++j) {
        const auto parent = static_cast<uint32_t>(joints[j].parent);
        if ((parent & kNoParentBit) == 0 && parent >= j)
            return false;
    }
    table[table.count] = S_G1M_SKELETON_ENTRY{header, joints};
    ++table.count;
    return true;
}

}  // namespace qmgl
