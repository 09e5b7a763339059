// Fuzzes the strand part's set-up: the input is a strand section as the
// model reader hands it over (counts, then the arrays those counts size,
// then the attachment payloads with the sizes their heads claim), laid out
// as below so that every array is as long as its count says and only the
// values lie. An accepted part is stepped through its passes; nothing may
// read outside its arrays or write a non-finite position from finite data,
// and releasing the part gives every block back.
//
// Layout: u8 parent joint, u8 data nodes (<= 64), u8 strands (<= 16),
// u8 groups (<= 4), u8 bindings (<= 16), u8 attachments (<= 8), u8 flags
// (bit 0 a sized parameter block, bit 1 rod mode), then the parameter
// bytes (132 or 64), strand starts (u32 each), frames (36 bytes each),
// nodes (28 bytes each), group indices (u32), bindings (8 bytes), and per
// attachment its 8-byte head and (head total - 8) payload bytes. Missing
// bytes read as 0.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "qmgl/cloth/strand_part.h"

using fuzzsupport::Check;

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    void Take(void* out, size_t n)
    {
        auto* o = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i)
            o[i] = at < size ? data[at++] : 0;
    }
    uint8_t Byte()
    {
        uint8_t b = 0;
        Take(&b, 1);
        return b;
    }
};

void Put(std::vector<uint8_t>& record, uint32_t at, const void* p)
{
    std::memcpy(record.data() + at, &p, sizeof(p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    Reader in{data, size};
    const uint32_t parent = in.Byte();
    const uint32_t nodes = in.Byte() % 65;
    const uint32_t strands = in.Byte() % 17;
    const uint32_t groups = in.Byte() % 5;
    const uint32_t bindings = in.Byte() % 17;
    const uint32_t attachments = in.Byte() % 9;
    const uint8_t flags = in.Byte();

    std::vector<uint8_t> record(qmgl::kStrandSectionBytes, 0);
    const uint32_t words[7] = {parent, nodes, strands, groups, bindings, attachments, 0};
    std::memcpy(record.data(), words, sizeof(words));
    std::vector<uint8_t> block;
    if ((flags & 1u) != 0) {
        block.assign(8 + qmgl::StrandFileParameters::kSize, 0);
        const uint32_t total = static_cast<uint32_t>(block.size());
        std::memcpy(block.data(), &total, 4);
        in.Take(block.data() + 8, qmgl::StrandFileParameters::kSize);
        Put(record, qmgl::kStrandSectionBlock, block.data());
    } else {
        in.Take(record.data() + qmgl::kStrandSectionParameters, 64);
    }
    std::vector<uint32_t> starts(strands);
    in.Take(starts.data(), 4 * starts.size());
    std::vector<uint8_t> frames(36 * strands), nodeBytes(28 * nodes);
    in.Take(frames.data(), frames.size());
    in.Take(nodeBytes.data(), nodeBytes.size());
    std::vector<uint32_t> groupList(groups);
    in.Take(groupList.data(), 4 * groupList.size());
    std::vector<uint32_t> bindingList(2 * bindings);
    in.Take(bindingList.data(), 4 * bindingList.size());
    std::vector<uint8_t> items(16 * attachments);
    std::vector<std::vector<uint8_t>> payloads(attachments);
    for (uint32_t i = 0; i < attachments; ++i) {
        uint8_t* item = items.data() + 16 * i;
        in.Take(item, 8);
        uint16_t total = 0;
        std::memcpy(&total, item + 6, 2);
        total = static_cast<uint16_t>(total % 96);  // the reader holds what the head claims
        std::memcpy(item + 6, &total, 2);
        if (total > 8) {
            payloads[i].resize(total - 8u);
            in.Take(payloads[i].data(), payloads[i].size());
            const uint8_t* p = payloads[i].data();
            std::memcpy(item + 8, &p, sizeof(p));
        }
    }
    std::memcpy(record.data(), words, sizeof(words));
    Put(record, qmgl::kStrandSectionStarts, starts.empty() ? nullptr : starts.data());
    Put(record, qmgl::kStrandSectionFrames, frames.empty() ? nullptr : frames.data());
    Put(record, qmgl::kStrandSectionNodes, nodeBytes.empty() ? nullptr : nodeBytes.data());
    Put(record, qmgl::kStrandSectionGroups, groupList.empty() ? nullptr : groupList.data());
    Put(record, qmgl::kStrandSectionBindings, bindingList.empty() ? nullptr : bindingList.data());
    Put(record, qmgl::kStrandSectionAttachments, items.empty() ? nullptr : items.data());

    // Two groups of the model: a sphere, and a box and a capsule.
    std::vector<uint8_t> shapes(3 * 112, 0);
    const uint32_t kinds[3] = {qmgl::StrandShapeKind::kSphere, qmgl::StrandShapeKind::kBox,
                               qmgl::StrandShapeKind::kCapsule};
    for (uint32_t i = 0; i < 3; ++i) {
        const float sizes[3] = {1.0f, 0.5f, 0.75f};
        std::memcpy(shapes.data() + 112 * i, &kinds[i], 4);
        std::memcpy(shapes.data() + 112 * i + 16, sizes, sizeof(sizes));
    }
    const qmgl::StrandCollisionGroup table[2] = {{1, 1, shapes.data()}, {1, 2, shapes.data() + 112}};

    qmgl::CStrandPart* part = qmgl::CStrandPart::Create(allocator);
    Check(part != nullptr);
    qmgl::StrandParameters rod;
    const qmgl::StrandParameters* given = nullptr;
    if ((flags & 2u) != 0) {
        rod.rodMode = 1;
        rod.UseBending = 1;
        rod.UseTorsion = 1;
        given = &rod;
    }
    if (part->Setup(record.data(), table, 2, nullptr, given)) {
        Check(part->GetNodeCount() >= 2);
        for (int step = 0; step < 3; ++step) {
            part->DriveRoots(part->GetPartMatrix(), 1.0f / 60.0f);
            part->SolveConstraints();
            part->SolveTipTwist();
            part->UpdateFrames();
            part->UpdateGrid(1.0f / 60.0f);
        }
        Math::Matrix44 joints[8];
        part->WriteJointsToMatrices(joints, 8);
    }
    part->ReleaseReference();
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
