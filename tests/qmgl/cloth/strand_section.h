// A strand section record as the model reader hands it to a strand part
// (160 bytes, 64-bit pointers into arrays this builder owns), built field
// by field, with the hostile variants the set-up must refuse.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/cloth/strand_part.h"

namespace strandtest {

struct SectionNode {
    float x, y, z;
    uint32_t strandWord;  // bit 31: bound to the parent joint
    float strandParam;
    float restLength;
};

struct SectionAttachment {
    uint32_t node;
    std::vector<uint32_t> payload;  // words: flags, then the fields the flags name
    int32_t totalOverride = -1;     // the head's total size, when not 8 + payload
};

struct StrandSection {
    uint32_t parentJoint = 0;
    std::vector<uint32_t> starts;
    std::vector<SectionNode> nodes;
    std::vector<float> frames;  // 9 per strand; identity when left empty
    std::vector<uint32_t> groups;
    std::vector<uint32_t> bindings;  // pairs {data node, joint}
    std::vector<SectionAttachment> attachments;
    std::vector<uint8_t> parameters;  // the sized block's record bytes; none: the fixed 64 bytes
    uint8_t fixed[64] = {};
    uint32_t nodeCountOverride = UINT32_MAX;

    // Owned storage behind the record's pointers.
    std::vector<uint8_t> record, block, nodeBytes, attachmentItems;
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<float> frameStore;

    // `strands` strands of `perStrand` data nodes hanging down y.
    static StrandSection Hanging(uint32_t strands, uint32_t perStrand, float rest = 1.0f)
    {
        StrandSection s;
        for (uint32_t k = 0; k < strands; ++k) {
            s.starts.push_back(k * perStrand);
            for (uint32_t i = 0; i < perStrand; ++i)
                s.nodes.push_back({static_cast<float>(k) * 5.0f, -rest * static_cast<float>(i), 0.0f, k,
                                   static_cast<float>(i) / static_cast<float>(perStrand - 1),
                                   i == 0 ? 0.0f : rest});
        }
        return s;
    }

    void Options(bool bending, bool torsion)
    {
        parameters.assign(132, 0);
        const float gravity = 1.0f;
        std::memcpy(parameters.data(), &gravity, 4);
        parameters[4] = bending ? 1 : 0;
        parameters[5] = torsion ? 1 : 0;
    }

    const uint8_t* Build()
    {
        record.assign(qmgl::kStrandSectionBytes, 0);
        const auto word = [this](uint32_t at, uint32_t v) { std::memcpy(record.data() + at, &v, 4); };
        const auto pointer = [this](uint32_t at, const void* p) { std::memcpy(record.data() + at, &p, sizeof(p)); };
        const uint32_t strands = static_cast<uint32_t>(starts.size());
        word(0, parentJoint);
        word(4, nodeCountOverride != UINT32_MAX ? nodeCountOverride : static_cast<uint32_t>(nodes.size()));
        word(8, strands);
        word(12, static_cast<uint32_t>(groups.size()));
        word(16, static_cast<uint32_t>(bindings.size() / 2));
        word(20, static_cast<uint32_t>(attachments.size()));
        word(24, 77);
        std::memcpy(record.data() + 40, fixed, 64);
        if (!parameters.empty()) {
            block.assign(8 + parameters.size(), 0);
            const uint32_t size = static_cast<uint32_t>(block.size());
            std::memcpy(block.data(), &size, 4);
            std::memcpy(block.data() + 8, parameters.data(), parameters.size());
            pointer(104, block.data());
        }
        pointer(112, starts.empty() ? nullptr : starts.data());
        frameStore = frames;
        if (frameStore.empty()) {
            for (uint32_t k = 0; k < strands; ++k)
                frameStore.insert(frameStore.end(), {1, 0, 0, 0, 1, 0, 0, 0, 1});
        }
        pointer(120, frameStore.empty() ? nullptr : frameStore.data());
        nodeBytes.assign(28 * nodes.size(), 0);
        for (size_t i = 0; i < nodes.size(); ++i) {
            uint8_t* n = nodeBytes.data() + 28 * i;
            std::memcpy(n, &nodes[i].x, 12);
            std::memcpy(n + 16, &nodes[i].strandWord, 4);
            std::memcpy(n + 20, &nodes[i].strandParam, 4);
            std::memcpy(n + 24, &nodes[i].restLength, 4);
        }
        pointer(128, nodeBytes.empty() ? nullptr : nodeBytes.data());
        pointer(136, groups.empty() ? nullptr : groups.data());
        pointer(144, bindings.empty() ? nullptr : bindings.data());
        payloads.clear();
        for (const SectionAttachment& a : attachments) {
            std::vector<uint8_t> bytes(4 * a.payload.size());
            if (!bytes.empty())
                std::memcpy(bytes.data(), a.payload.data(), bytes.size());
            payloads.push_back(bytes);
        }
        attachmentItems.assign(16 * attachments.size(), 0);
        for (size_t i = 0; i < attachments.size(); ++i) {
            uint8_t* item = attachmentItems.data() + 16 * i;
            std::memcpy(item, &attachments[i].node, 4);
            const uint16_t total = attachments[i].totalOverride >= 0
                                       ? static_cast<uint16_t>(attachments[i].totalOverride)
                                       : static_cast<uint16_t>(8 + payloads[i].size());
            std::memcpy(item + 6, &total, 2);
            const uint8_t* p = payloads[i].empty() ? nullptr : payloads[i].data();
            std::memcpy(item + 8, &p, sizeof(p));
        }
        pointer(152, attachmentItems.empty() ? nullptr : attachmentItems.data());
        return record.data();
    }
};

}  // namespace strandtest
