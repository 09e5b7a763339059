// The cloth and collision pieces of the G1M writer: COLL groups, the NUNO,
// NUNV and NUNS entries in their smallest forms, and the mesh groups that
// carry the variants' cloth references.
#include <algorithm>
#include <cmath>

#include "support/model/g1m_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kKind1HeaderBytes = 116;  // "5200" and later
constexpr uint32_t kKind2HeaderBytes = 80;   // "4200" to "7200"
constexpr uint32_t kKind3HeaderBytes = 216;  // up to "9200": the whole header in the file
constexpr uint32_t kKind4HeaderBytes = 84;   // before "1300": 20 header and 64 parameter bytes
constexpr uint32_t kKind5GroupBytes = 36;
constexpr uint32_t kVertexSetHeaderBytes = 116;
constexpr uint32_t kSetHeaderBytes = 192;

ByteWriter Header(uint32_t bytes, const G1MClothPartSpec& part)
{
    ByteWriter out;
    out.I32(part.rootJoint);
    out.Fill(bytes - 4);
    return out;
}

ByteWriter Counted(uint32_t kind, const std::vector<ByteWriter>& records)
{
    ByteWriter content;
    for (const ByteWriter& r : records)
        content.Bytes(r.Data(), r.Size());
    return G1MCountedEntry(kind, static_cast<uint32_t>(records.size()), content);
}

void SkinRecord(ByteWriter& r, const G1MSheetSkinSpec& k)
{
    for (float v : k.normal)
        r.F32(v);
    for (float v : k.weights)
        r.F32(v);
    r.U32(k.influences);
    for (uint8_t slot : k.slots)
        r.U8(slot);
    r.Fill(8);
}

void SheetRecords(ByteWriter& r, const std::vector<std::array<float, 4>>& rest,
                  const std::vector<G1MSheetLinkSpec>& links, const std::vector<G1MSheetSkinSpec>& skin)
{
    for (const auto& p : rest)
        r.F32(p[0]).F32(p[1]).F32(p[2]).F32(p[3]);
    for (const G1MSheetLinkSpec& l : links)
        r.I32(l.left).I32(l.right).I32(l.up).I32(l.down).F32(l.rightLength).F32(l.downLength);
    for (const G1MSheetSkinSpec& k : skin)
        SkinRecord(r, k);
}

// The chunk version in the order the reader compares versions.
uint32_t StrandVersion(const char* digits)
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<uint8_t>(digits[k]);
    return v;
}

}  // namespace

ByteWriter G1MStrandSectionEntry(const std::vector<G1MStrandSectionSpec>& sections, const char* version)
{
    const uint32_t v = StrandVersion(version);
    const bool longHeader = v >= StrandVersion("1300");
    const bool sizedBlock = v > StrandVersion("9200");
    std::vector<ByteWriter> records;
    for (const G1MStrandSectionSpec& s : sections) {
        ByteWriter r;
        const auto count = [](size_t n) { return static_cast<uint32_t>(n); };
        r.U32(s.parentJoint)
            .U32(s.nodeCountOverride != UINT32_MAX ? s.nodeCountOverride : count(s.nodes.size()))
            .U32(count(s.starts.size()))
            .U32(count(s.groups.size()))
            .U32(count(s.bindings.size() / 2));
        if (longHeader)
            r.U32(count(s.attachments.size())).U32(s.sectionWord).Fill(12);
        if (!sizedBlock) {
            r.Bytes(s.fixed.data(), s.fixed.size());
        } else {
            const std::vector<uint8_t> fixed(s.fixed.begin(), s.fixed.end());
            const std::vector<uint8_t>& bytes = s.parameters.empty() ? fixed : s.parameters;
            r.U32(count(8 + bytes.size())).U32(0).Bytes(bytes.data(), bytes.size());
        }
        for (uint32_t start : s.starts)
            r.U32(start);
        for (size_t k = 0; k < s.starts.size(); ++k) {
            const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
            for (float f : k < s.frames.size() ? s.frames[k] : identity)
                r.F32(f);
        }
        for (const G1MStrandNodeSpec& n : s.nodes)
            r.F32(n.x).F32(n.y).F32(n.z).Fill(4).U32(n.strandWord).F32(n.strandParam).F32(n.restLength);
        for (uint32_t g : s.groups)
            r.U32(g);
        for (size_t k = 0; k + 1 < s.bindings.size(); k += 2)
            r.U32(s.bindings[k]).U32(s.bindings[k + 1]);
        if (longHeader) {
            for (const G1MStrandAttachmentSpec& a : s.attachments) {
                ByteWriter payload;
                for (uint32_t w : a.payload)
                    payload.U32(w);
                const uint32_t total = a.totalOverride >= 0 ? static_cast<uint32_t>(a.totalOverride)
                                                            : count(8 + payload.Size());
                r.U32(a.node).U16(0).U16(static_cast<uint16_t>(total));
                const size_t written = total > 8 ? std::min<size_t>(total - 8, payload.Size()) : 0;
                r.Bytes(payload.Data(), written);
                if (total > 8 && total - 8 > written)
                    r.Fill(total - 8 - static_cast<uint32_t>(written));
            }
        }
        records.push_back(r);
    }
    return Counted(4, records);
}

ByteWriter G1MCollisionGroupsEntry(const std::vector<G1MCollisionGroupSpec>& groups)
{
    ByteWriter e;
    e.U32(1).U32(0).U32(static_cast<uint32_t>(groups.size()));
    for (const G1MCollisionGroupSpec& group : groups) {
        e.U32(group.id).U32(static_cast<uint32_t>(group.shapes.size()));
        for (const G1MCollisionShapeSpec& shape : group.shapes) {
            e.U32(shape.type).I32(shape.joint).Fill(8);
            const bool sized = shape.sizes[0] != 0.0f || shape.sizes[1] != 0.0f || shape.sizes[2] != 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float* row = &shape.local[4 * k];
                e.F32(sized ? shape.sizes[k] : std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]));
            }
            e.Fill(4);
            for (float v : shape.local)
                e.F32(v);
            e.U16(0xFFFF).U16(0xFFFF).Fill(12);
        }
    }
    return e;
}

ByteWriter G1MClothEntry(uint32_t kind, const std::vector<G1MClothPartSpec>& parts)
{
    std::vector<ByteWriter> records;
    for (const G1MClothPartSpec& part : parts) {
        switch (kind) {
        case 1: records.push_back(Header(kKind1HeaderBytes, part)); break;
        case 2: records.push_back(Header(kKind2HeaderBytes, part)); break;
        case 3: {
            ByteWriter r;
            r.I32(part.rootJoint).U32(0).U32(0).U32(static_cast<uint32_t>(part.groups.size()));
            r.Fill(kKind3HeaderBytes - 16);
            for (int32_t g : part.groups)
                r.I32(g);
            records.push_back(std::move(r));
            break;
        }
        case 4: records.push_back(Header(kKind4HeaderBytes, part)); break;
        default: records.push_back(Header(kKind5GroupBytes, part)); break;
        }
    }
    return Counted(kind, records);
}

ByteWriter G1MRodChainEntry(const std::vector<G1MRodChainSpec>& chains)
{
    std::vector<ByteWriter> records;
    for (const G1MRodChainSpec& c : chains) {
        ByteWriter r;
        const auto count = static_cast<uint32_t>(c.nodes.size());
        r.I32(c.rootJoint).I32(c.tipJoint).U32(count).U32(static_cast<uint32_t>(c.groups.size()));
        r.F32(c.gravityScale).F32(c.drag).F32(c.anchorStiffness);
        r.F32(c.stiffness[0]).F32(c.stiffness[1]).F32(c.stiffness[2]);
        r.F32(c.stretchLimit).F32(c.friction).F32(c.rateFactor);
        r.U8(c.rateMultiplier).U8(c.keepRelations).U8(0).U8(c.anchorBits);
        r.F32(c.warmUpTime).F32(c.warmUpStep).F32(c.noiseAmplitude).F32(c.noiseScale).F32(c.windAttenuation);
        r.Fill(kKind2HeaderBytes - 76);
        for (const G1MRodNodeSpec& node : c.nodes)
            r.I32(node.joint).Fill(12).F32(node.restLength).F32(node.widthA).F32(node.widthB).Fill(4);
        for (int32_t g : c.groups)
            r.I32(g);
        records.push_back(std::move(r));
    }
    return Counted(2, records);
}

ByteWriter G1MVertexSheetEntry(const std::vector<G1MVertexSheetSpec>& sheets)
{
    std::vector<ByteWriter> records;
    for (const G1MVertexSheetSpec& sheet : sheets) {
        ByteWriter r;
        r.I32(sheet.rootJoint).U32(static_cast<uint32_t>(sheet.rest.size())).U32(sheet.fixedCount);
        r.U32(static_cast<uint32_t>(sheet.groups.size())).I32(sheet.linkList);
        r.Bytes(sheet.parameters.data(), sheet.parameters.size());
        SheetRecords(r, sheet.rest, sheet.links, sheet.skin);
        for (int32_t g : sheet.groups)
            r.I32(g);
        records.push_back(std::move(r));
    }
    return Counted(1, records);
}


ByteWriter G1MSpringSheetEntry(const std::vector<G1MSpringSheetSpec>& sheets)
{
    std::vector<ByteWriter> records;
    for (const G1MSpringSheetSpec& s : sheets) {
        ByteWriter r;
        r.I32(s.rootJoint).U32(static_cast<uint32_t>(s.rest.size())).U32(s.fixedCount);
        r.U32(static_cast<uint32_t>(s.columnStarts.size())).U32(static_cast<uint32_t>(s.rowStarts.size()));
        r.U32(static_cast<uint32_t>(s.groups.size())).Fill(8).I32(s.linkList);
        r.F32(s.gravityScale).F32(s.totalDrag).F32(s.tangentialDrag).F32(s.rowBend).F32(s.columnBend).F32(s.shear);
        r.F32(s.stretchLimit).F32(s.margin).F32(s.rateFactor).U16(s.rateMultiplier).U8(0).U8(s.normalSprings);
        r.F32(s.warmUpTime).F32(s.warmUpStep).F32(s.noiseAmplitude).F32(s.noiseScale).F32(s.lineFactor);
        r.F32(s.windAttenuation);
        r.Fill(kKind1HeaderBytes - 100);
        SheetRecords(r, s.rest, s.links, s.skin);
        for (uint32_t start : s.columnStarts)
            r.U32(start);
        for (uint32_t start : s.rowStarts)
            r.U32(start);
        for (int32_t g : s.groups)
            r.I32(g);
        records.push_back(std::move(r));
    }
    return Counted(1, records);
}

ByteWriter G1MJointSheetEntry(const std::vector<G1MJointSheetSpec>& sheets)
{
    std::vector<ByteWriter> records;
    for (const G1MJointSheetSpec& s : sheets) {
        ByteWriter r;
        r.I32(s.rootJoint).U32(static_cast<uint32_t>(s.rest.size())).U32(s.defaultEnd);
        r.U32(static_cast<uint32_t>(s.groups.size())).U32(static_cast<uint32_t>(s.fixed.size()));
        r.U32(static_cast<uint32_t>(s.extensions.size())).U32(static_cast<uint32_t>(s.extensionData.size()));
        r.U32(static_cast<uint32_t>(s.ranges.size())).Fill(16);
        r.Bytes(s.parameters.data(), s.parameters.size());
        r.Fill(kSetHeaderBytes - 144);
        for (const auto& p : s.rest)
            r.F32(p[0]).F32(p[1]).F32(p[2]).F32(p[3]);
        for (const G1MJointSheetLinkSpec& node : s.links) {
            const G1MSheetLinkSpec& l = node.links;
            r.I32(l.left).I32(l.right).I32(l.up).I32(l.down).F32(l.rightLength).F32(l.downLength);
            r.U8(node.fixed ? 1 : 0).Fill(7);
        }
        for (uint32_t joint : s.joints)
            r.U32(joint);
        for (int32_t g : s.groups)
            r.I32(g);
        for (const G1MJointSheetFixedSpec& f : s.fixed) {
            r.U32(f.node).U32(static_cast<uint32_t>(f.influences.size()));
            for (size_t k = 0; k < 4; ++k)
                r.I32(k < f.influences.size() ? f.influences[k].first : 0);
            for (size_t k = 0; k < 4; ++k)
                r.F32(k < f.influences.size() ? f.influences[k].second : 0.0f);
            r.Fill(8);
        }
        for (const auto& e : s.extensions)
            r.U32(e.first).U32(e.second).Fill(8);
        r.Bytes(s.extensionData.data(), s.extensionData.size());
        for (const auto& range : s.ranges)
            r.U32(range.first).U32(range.second);
        records.push_back(std::move(r));
    }
    return Counted(1, records);
}

ByteWriter G1MJointLinkGeometry(const std::vector<std::vector<std::array<uint32_t, 3>>>& lists)
{
    ByteWriter maps;
    maps.U32(static_cast<uint32_t>(lists.size()));
    for (const auto& list : lists) {
        maps.U32(static_cast<uint32_t>(list.size()));
        for (const auto& record : list)
            maps.U32(record[0]).U32(record[1]).U32(record[2]);
    }
    G1MGeometryWriter geometry;
    geometry.Section(6, maps);
    return geometry.Build();
}

ByteWriter G1MClothVertexSetEntry(const std::vector<G1MClothPartSpec>& parts)
{
    std::vector<ByteWriter> records;
    for (const G1MClothPartSpec& part : parts)
        records.push_back(Header(kVertexSetHeaderBytes, part));
    return Counted(1, records);
}

ByteWriter G1MClothSetEntry(const std::vector<G1MClothPartSpec>& parts)
{
    std::vector<ByteWriter> records;
    for (const G1MClothPartSpec& part : parts) {
        ByteWriter r = Header(kSetHeaderBytes, part);
        records.push_back(std::move(r));
    }
    return Counted(1, records);
}

ByteWriter G1MClothReferenceGeometry(const std::vector<std::vector<G1MMeshReference>>& perSkeleton)
{
    ByteWriter groups;
    groups.U32(static_cast<uint32_t>(perSkeleton.size()));
    for (size_t g = 0; g < perSkeleton.size(); ++g) {
        const auto& entries = perSkeleton[g];
        groups.U32(static_cast<uint32_t>(g)).U32(0).U32(0).U32(static_cast<uint32_t>(entries.size())).U32(0);
        groups.U32(0).U32(0).U32(0).U32(0);  // palette ranges of the long form
        for (const G1MMeshReference& entry : entries)
            groups.Chars("ClothMeshShader_").U16(entry.first).U8(0).U8(0).U16(entry.second).U16(0).U32(0);
    }
    G1MGeometryWriter geometry;
    geometry.Section(9, groups);
    return geometry.Build();
}

ByteWriter G1MGridClothEntry(const std::vector<G1MGridClothSpec>& parts)
{
    std::vector<ByteWriter> records;
    for (const G1MGridClothSpec& c : parts) {
        ByteWriter r;
        r.I32(c.rootJoint).U32(static_cast<uint32_t>(c.rest.size())).U32(c.fixedCount);
        r.U32(static_cast<uint32_t>(c.groups.size())).I32(c.linkList).U32(static_cast<uint32_t>(c.ranges.size()));
        r.U32(static_cast<uint32_t>(c.longRange.size())).U32(static_cast<uint32_t>(c.pairs.size()));
        r.I32(c.angleMarker).Fill(4);
        if (c.block.empty()) {
            r.U32(8 + static_cast<uint32_t>(c.parameters.size())).U32(0);
            r.Bytes(c.parameters.data(), c.parameters.size());
        } else {
            r.U32(8 + static_cast<uint32_t>(c.block.size())).U32(0);
            r.Bytes(c.block.data(), c.block.size());
        }
        for (const auto& p : c.rest)
            r.F32(p[0]).F32(p[1]).F32(p[2]).F32(p[3]);
        for (const G1MSheetLinkSpec& l : c.links)
            r.I32(l.left).I32(l.right).I32(l.up).I32(l.down).F32(l.rightLength).F32(l.downLength);
        if (c.skin.empty())
            r.Fill(48 * size_t{c.fixedCount});
        for (const G1MSheetSkinSpec& k : c.skin)
            SkinRecord(r, k);
        for (int32_t g : c.groups)
            r.I32(g);
        for (const auto& range : c.ranges)
            r.U32(range.first).U32(range.second);
        for (const G1MGridClothSpec::LongRange& l : c.longRange)
            r.I32(l.node).I32(l.anchor).F32(l.distance);
        for (const auto& pair : c.pairs)
            r.I32(pair.first).I32(pair.second);
        records.push_back(std::move(r));
    }
    return Counted(3, records);
}

ByteWriter G1MMeshClothEntry(const std::vector<G1MMeshGroupSpec>& groups)
{
    const auto count = [](size_t n) { return static_cast<uint32_t>(n); };
    std::vector<ByteWriter> records;
    for (const G1MMeshGroupSpec& g : groups) {
        ByteWriter r;
        r.I32(g.rootJoint).I32(g.linkList).U32(count(g.variants.size())).U32(g.mainVariant).U32(g.groupValue);
        r.I32(g.selector).Fill(12);
        for (const G1MMeshVariantSpec& v : g.variants) {
            const uint32_t flags = (v.influences.empty() ? 0u : 1u) | (v.rest.empty() ? 0u : 2u) |
                                   (v.hints.empty() ? 0u : 4u);
            r.U32(v.nodeCount != UINT32_MAX ? v.nodeCount : count(v.nodes.size())).U32(flags);
            r.U32(count(v.groups.size())).U32(count(v.distance.size())).U32(count(v.bend.size()));
            r.U32(count(v.weights.size())).U32(count(v.pairs.size())).U32(0);
            r.U32(count(v.segments.size())).U32(count(v.capsules.size())).U32(count(v.chains.size())).U32(0);
            r.U32(8 + count(v.parameters.size())).U32(0).Bytes(v.parameters.data(), v.parameters.size());
            for (const G1MMeshNodeSpec& n : v.nodes) {
                r.F32(n.x).F32(n.y).F32(n.z).F32(n.nx).F32(n.ny).F32(n.nz);
                r.I32(n.word0).I32(n.right).I32(n.up).I32(n.parent).U32(n.flags);
            }
            for (const G1MMeshVariantSpec::Influence& i : v.influences) {
                for (float w : i.weights)
                    r.F32(w);
                r.I32(i.count);
                for (uint8_t j : i.joints)
                    r.U8(j);
                r.Fill(8);
            }
            for (const auto& p : v.rest) {
                for (float f : p)
                    r.F32(f);
            }
            for (int32_t group : v.groups)
                r.I32(group);
            for (const G1MMeshVariantSpec::Distance& d : v.distance)
                r.I32(d.a).I32(d.b).U8(d.kindCode).Fill(3);
            for (const G1MMeshVariantSpec::Bend& b : v.bend)
                r.U16(b.a).U16(0).U16(b.b).U16(0).U16(b.c).Fill(6);
            for (const G1MMeshVariantSpec::Weight& w : v.weights)
                r.I32(w.node).I32(w.anchor).F32(w.distance);
            for (const auto& pair : v.pairs)
                r.I32(pair.first).I32(pair.second);
            for (const G1MMeshVariantSpec::Segment& sg : v.segments) {
                r.U32(sg.jointA).U32(sg.jointB);
                for (float f : sg.profile)
                    r.F32(f);
                r.Fill(48);
            }
            for (const auto& c : v.capsules) {
                for (float f : c)
                    r.F32(f);
            }
            for (int32_t h : v.hints)
                r.I32(h);
            for (const G1MMeshVariantSpec::Chain& c : v.chains) {
                r.U32(count(c.nodes.size())).U32(c.forward).Fill(8);
                for (uint32_t node : c.nodes)
                    r.U32(node);
            }
        }
        records.push_back(std::move(r));
    }
    return Counted(5, records);
}

}  // namespace testsupport
