// A strand section as a test describes it, written into a model file by
// the G1M writer and read back by the model reader, whose record (160
// bytes, pointers into the loaded model) the strand part is set up from;
// with the hostile variants the set-up must refuse.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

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

    // A small section with every table used: two strands of three nodes,
    // bending and torsion, one collision group, one joint binding and one
    // attachment (bound to joint 1, following node 5 through one item).
    static StrandSection WithEveryTable()
    {
        StrandSection s = Hanging(2, 3);
        s.Options(true, true);
        s.groups = {0};
        s.bindings = {1, 3};
        s.attachments.push_back({4, {6u, 1u, 1u, 5u, 0x3F800000u}});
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

    // The section as the G1M writer puts it in a model file ("1300"
    // layout), read back by the model reader: its NUNO 4 record, or null
    // when the reader refuses the file (a hostile section may already fail
    // there). The loaded model lives as long as this section or a copy.
    testsupport::G1MStrandSectionSpec Spec() const
    {
        testsupport::G1MStrandSectionSpec spec;
        spec.parentJoint = parentJoint;
        spec.sectionWord = 77;
        spec.starts = starts;
        for (size_t k = 0; k + 9 <= frames.size(); k += 9) {
            std::array<float, 9> f{};
            std::copy(frames.begin() + static_cast<std::ptrdiff_t>(k),
                      frames.begin() + static_cast<std::ptrdiff_t>(k + 9), f.begin());
            spec.frames.push_back(f);
        }
        for (const SectionNode& n : nodes)
            spec.nodes.push_back({n.x, n.y, n.z, n.strandWord, n.strandParam, n.restLength});
        spec.groups = groups;
        spec.bindings = bindings;
        for (const SectionAttachment& a : attachments)
            spec.attachments.push_back({a.node, a.payload, a.totalOverride});
        std::copy(std::begin(fixed), std::end(fixed), spec.fixed.begin());
        spec.parameters = parameters;
        spec.nodeCountOverride = nodeCountOverride;
        return spec;
    }

    static std::vector<uint8_t> ModelFile(const std::vector<testsupport::G1MStrandSectionSpec>& sections,
                                          const char* version = "1300")
    {
        testsupport::G1MWriter writer;
        writer.Chunk("NUNO", version,
                     testsupport::G1MEntryList({testsupport::G1MStrandSectionEntry(sections, version)}));
        return writer.Build();
    }

    const uint8_t* Build()
    {
        loaded = std::make_shared<LoadedModel>(ModelFile({Spec()}));
        if (loaded->model == nullptr || loaded->model->GetCloth(4) == nullptr)
            return nullptr;
        return loaded->model->GetCloth(4) + 8;
    }

    struct LoadedModel {
        testsupport::RecordingAllocator allocator;
        qmgl::CG1MModel* model = nullptr;
        explicit LoadedModel(const std::vector<uint8_t>& file)
        {
            qmgl::CByteArrayInputStream stream;
            stream.Open(file.data(), 0, file.size());
            model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        }
        ~LoadedModel()
        {
            if (model != nullptr)
                model->ReleaseReference();
        }
        LoadedModel(const LoadedModel&) = delete;
        LoadedModel& operator=(const LoadedModel&) = delete;
    };
    std::shared_ptr<LoadedModel> loaded;
};

}  // namespace strandtest
