#include "support/scl/qscl_writer.h"

#include "support/byte_writer.h"

#include <algorithm>

namespace testsupport {

namespace {

constexpr uint32_t kSectionRecordSize = 28;

bool VersionBefore(std::string_view digits, std::string_view other)
{
    return digits < other;  // four digits compare like their numbers
}

uint32_t DefaultBodySize(uint8_t kind, std::string_view digits)
{
    const bool current = !VersionBefore(digits, "0052");
    switch (kind) {
    case 0: return current ? 88 : 68;
    case 1: return current ? 144 : 124;
    case 2: return current ? 224 : 204;
    case 3: return current ? 736 : 608;
    case 4: return current ? 104 : 96;
    case 6: return current ? 144 : 136;
    case 7: return current ? 192 : 172;
    case 8: return current ? 228 : 208;
    case 10: return 244;
    case 11: return 208;
    case 12: return 80;
    case 13: return 88;
    default: return 128;
    }
}

void Put16(QsclBytes* bytes, size_t at, uint16_t value)
{
    (*bytes)[at] = static_cast<uint8_t>(value);
    (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(QsclBytes* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint16_t QsclSection::AddItem(uint32_t kind, const QsclBytes& bytes)
{
    for (Entry& entry : dictionary) {
        if (entry.kind == kind) {
            entry.items.push_back(bytes);
            return static_cast<uint16_t>(entry.items.size() - 1);
        }
    }
    dictionary.push_back(Entry{kind, {bytes}});
    return 0;
}

uint16_t QsclSection::AddString(uint32_t kind, std::string_view text)
{
    return AddItem(kind, QsclBytes(text.begin(), text.end()));
}

uint16_t QsclSection::AddList(uint32_t kind, const std::vector<uint16_t>& values)
{
    ByteWriter w;
    for (uint16_t value : values)
        w.U16(value);
    return AddItem(kind, w.Take());
}

QsclBytes QsclSection::Build() const
{
    ByteWriter recordArea;
    for (const QsclBytes& record : records)
        recordArea.Bytes(record.data(), record.size());
    ByteWriter dict;
    for (size_t e = 0; e < dictionary.size(); ++e) {
        const Entry& entry = dictionary[e];
        dict.U32(entry.kind).U32(0).U32(static_cast<uint32_t>(entry.items.size()));
        uint32_t offset = 0;
        for (size_t i = 0; i < entry.items.size(); ++i) {
            const bool skewed = e == 0 && i + 1 == entry.items.size();
            dict.U32(offset + (skewed ? lastItemOffsetSkew : 0));
            offset += 4 + static_cast<uint32_t>(entry.items[i].size());
        }
        for (size_t i = 0; i < entry.items.size(); ++i) {
            const QsclBytes& item = entry.items[i];
            const bool overridden = e == 0 && i == 0 && firstItemLengthOverride >= 0;
            dict.U32(overridden ? static_cast<uint32_t>(firstItemLengthOverride) : static_cast<uint32_t>(item.size()));
            dict.Bytes(item.data(), item.size());
        }
    }
    const auto area = static_cast<uint32_t>(recordArea.Size());
    const auto rest = static_cast<uint32_t>(data.size() + dict.Size());
    const auto pick = [](int64_t override, uint64_t value) {
        return static_cast<uint32_t>(override >= 0 ? static_cast<uint64_t>(override) : value);
    };
    ByteWriter out;
    out.U32(type)
        .U32(pick(totalSizeOverride, kSectionRecordSize + uint64_t{area} + rest))
        .U32(pick(recordAreaOverride, area))
        .U32(pick(restSizeOverride, rest))
        .U16(static_cast<uint16_t>(pick(dictionaryCountOverride, dictionary.size())))
        .U16(static_cast<uint16_t>(pick(recordCountOverride, records.empty() ? dataRecordCount : records.size())))
        .U32(pick(dataOffsetOverride, kSectionRecordSize + uint64_t{area}))
        .U32(pick(dictionaryOffsetOverride, kSectionRecordSize + uint64_t{area} + data.size()));
    out.Bytes(recordArea.Data(), recordArea.Size());
    out.Bytes(data.data(), data.size());
    out.Bytes(dict.Data(), dict.Size());
    return out.Take();
}

uint32_t QsclWriter::HeaderSize() const
{
    if (VersionBefore(m_digits, "0028"))
        return 48;
    if (VersionBefore(m_digits, "0031"))
        return 92;
    return 68;
}

QsclBytes QsclWriter::BuildHeader() const
{
    ByteWriter w;
    w.Magic("QSCL");
    for (size_t i = m_digits.size(); i-- > 0;)
        w.U8(static_cast<uint8_t>(m_digits[i]));
    QsclBytes h(HeaderSize(), 0);
    const QsclCounts& c = counts;
    const uint32_t sectionCount =
        c.explicitSectionCount ? c.sectionCount : static_cast<uint32_t>(sections.size());
    Put32(&h, 4, sectionCount);
    if (HeaderSize() == 68 && !VersionBefore(m_digits, "0055")) {
        Put16(&h, 8, c.resourceNames);
        Put16(&h, 10, c.keyCurves);
        Put16(&h, 12, c.panes);
        Put16(&h, 14, c.section2);
        for (int k = 0; k < 4; ++k)
            Put16(&h, 16 + 2 * k, c.kindCounts[k]);
        Put16(&h, 24, c.groups);
        Put16(&h, 26, c.animations);
        Put16(&h, 28, c.events);
        Put16(&h, 30, c.kindCounts[4]);
        Put16(&h, 32, c.kindCounts[6]);
        Put16(&h, 34, c.kindCounts[7]);
        Put16(&h, 36, c.kindCounts[8]);
        Put16(&h, 38, c.section7);
        Put32(&h, 40, c.keyCount);
        Put32(&h, 48, c.curveKeys);
        Put16(&h, 52, c.section8);
        Put16(&h, 54, c.kindCounts[10]);
        Put16(&h, 56, c.kindCounts[11]);
        Put16(&h, 58, c.kindCounts[12]);
    } else if (HeaderSize() == 68) {
        Put16(&h, 8, c.resourceNames);
        Put16(&h, 10, c.panes);
        for (int k = 0; k < 4; ++k)
            Put16(&h, 12 + 2 * k, c.kindCounts[k]);
        Put16(&h, 20, c.section2);
        Put16(&h, 22, c.groups);
        Put16(&h, 24, c.animations);
        Put16(&h, 26, c.events);
        Put16(&h, 28, c.kindCounts[4]);
        Put16(&h, 30, c.kindCounts[6]);
        Put16(&h, 32, c.kindCounts[7]);
        Put16(&h, 34, c.kindCounts[8]);
        Put32(&h, 36, c.keyCount);
        Put16(&h, 44, c.section7);
        Put16(&h, 46, c.section8);
        Put32(&h, 48, c.curveKeys);
        Put16(&h, 52, c.kindCounts[10]);
        Put16(&h, 54, c.kindCounts[11]);
    } else {
        const bool wide = HeaderSize() == 92;
        Put16(&h, 32, c.resourceNames);
        Put16(&h, 34, c.panes);
        for (int k = 0; k < 3; ++k)
            Put16(&h, 36 + 2 * k, c.kindCounts[k]);
        Put16(&h, wide ? 44 : 42, c.section2);
        Put16(&h, wide ? 46 : 44, c.groups);
        Put16(&h, wide ? 48 : 46, c.animations);
    }
    w.Bytes(h.data(), h.size());
    return w.Take();
}

QsclBytes QsclWriter::Build() const
{
    QsclBytes out = BuildHeader();
    for (const QsclSection& section : sections) {
        const QsclBytes bytes = section.Build();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

QsclBytes QsclPaneBody(QsclSection* section, const QsclPane& pane, std::string_view digits)
{
    const bool current = !VersionBefore(digits, "0052");
    const uint32_t size = pane.bodySize != 0 ? pane.bodySize : DefaultBodySize(pane.kind, digits);
    const uint16_t nameItem = section->AddString(1, pane.name);
    uint16_t userItem = 0xFFFF;
    if (!pane.userString.empty())
        userItem = section->AddString(13, pane.userString);
    ByteWriter w;
    if (current) {
        w.U16(0).U16(nameItem).U8(pane.visible ? 1 : 0).Fill(3);
    } else {
        w.U16(0).U16(nameItem);
    }
    for (float v : pane.translation)
        w.F32(v);
    for (float v : pane.rotation)
        w.F32(v);
    w.F32(pane.scale[0]).F32(pane.scale[1]).U16(pane.width).U16(pane.height);
    if (current) {
        w.U8(pane.values[0]).U8(pane.values[1]).U16(pane.links[0]).U16(pane.links[1]).U16(pane.links[2]);
        w.U8(pane.kind).U8(0).U16(userItem).Fill(4);
    } else {
        // Old form: values and link 0 in the word at 44, kind, visible, links 1 and 2.
        w.U8(pane.values[0]).U8(pane.values[1]).U16(pane.links[0]);
        w.U8(pane.kind).U8(pane.visible ? 1 : 0).U16(pane.links[1]).U16(pane.links[2]).Fill(2);
    }
    if (pane.kind == 0) {
        w.U32(pane.stateFlags).U32(pane.blendWord).F32(pane.alpha);
        if (current)
            w.U8(pane.compare).U8(pane.secondByte).Fill(2);
    }
    QsclBytes body = w.Take();
    body.resize(size, 0);
    for (const auto& [offset, bytes] : pane.fields) {
        if (body.size() < offset + bytes.size())
            body.resize(offset + bytes.size(), 0);
        std::copy(bytes.begin(), bytes.end(), body.begin() + offset);
    }
    return body;
}

void QsclAddPane(QsclSection* section, const QsclPane& pane, std::string_view digits)
{
    const QsclBytes body = QsclPaneBody(section, pane, digits);
    section->data.insert(section->data.end(), body.begin(), body.end());
    ++section->dataRecordCount;
}

void QsclAddTrailingSections(QsclWriter* writer, std::string_view digits, const std::vector<uint16_t>& members)
{
    if (VersionBefore(digits, "0055"))
        writer->Add(2);
    QsclSection& groups = writer->Add(3);
    groups.AddRecord(QsclGroupRecord(groups.AddString(7, "g"), groups.AddList(8, members)));
    QsclSection& animations = writer->Add(4);
    animations.AddRecord(QsclAnimationRecord(animations.AddString(9, "a"), animations.AddList(10, {0}), 0x1FFFF, 0, 10));
    writer->Add(5).AddRecord(QsclSettingsRecord(0, 0, 0));
    writer->counts.groups = 1;
    writer->counts.animations = 1;
}

QsclBytes QsclKeys(const std::vector<QsclKey>& keys)
{
    ByteWriter w;
    for (const QsclKey& key : keys) {
        w.F64(key.time).F64(key.handles[0]).F64(key.handles[1]).F64(key.handles[2]).F64(key.handles[3]);
        w.F64(key.outValue).F64(key.inValue).I8(key.kind).Fill(7);
    }
    return w.Take();
}

QsclBytes QsclCurveRecord(double defaultValue, double minimum, double maximum, uint16_t keyItem)
{
    ByteWriter w;
    w.F64(defaultValue).F64(minimum).F64(maximum).U16(keyItem).Fill(6);
    return w.Take();
}

QsclBytes QsclBindingRecord(uint32_t curve, uint16_t pane, int8_t kind, uint8_t target)
{
    ByteWriter w;
    w.U32(curve).U16(pane).U8(0).I8(kind).U8(target).Fill(3);
    return w.Take();
}

QsclBytes QsclResourceRecord(uint16_t nameItem, uint8_t flag)
{
    ByteWriter w;
    w.U16(0).U16(nameItem).U8(flag).Fill(3);
    return w.Take();
}

QsclBytes QsclGroupRecord(uint16_t nameItem, uint16_t listItem)
{
    ByteWriter w;
    w.U16(nameItem).U16(listItem);
    return w.Take();
}

QsclBytes QsclAnimationRecord(uint16_t nameItem, uint16_t groupItem, uint32_t flags, uint16_t first, uint16_t last,
                              int16_t firstItem, int16_t lastItem, int8_t value)
{
    ByteWriter w;
    w.U16(nameItem).U16(groupItem).U32(flags).U16(first).U16(last).I16(firstItem).I16(lastItem);
    w.U16(0).I8(value).Fill(25);
    return w.Take();
}

QsclBytes QsclSettingsRecord(uint32_t flags, int32_t offsetX, int32_t offsetY, float value0)
{
    ByteWriter w;
    w.F32(value0);
    for (int i = 0; i < 6; ++i)
        w.F32(static_cast<float>(i + 1));  // points A and B
    w.U32(0x11).U32(0x22).U32(0x33).U32(0x44).F32(7.0f).F32(8.0f);
    w.U32(flags).I32(offsetX).I32(offsetY).Fill(48);
    return w.Take();
}

QsclBytes QsclEventRecord(uint32_t word0, uint32_t word4, uint16_t animation, uint8_t byte10)
{
    ByteWriter w;
    w.U32(word0).U32(word4).U16(animation).U8(byte10).U8(0);
    for (uint32_t i = 0; i < 5; ++i)
        w.U32(100 + i);
    w.Fill(40);
    return w.Take();
}

QsclBytes QsclSamplePackage(uint32_t panes, uint32_t curves, uint32_t animations, uint32_t nameLength,
                            const QsclBytes& textureList)
{
    const std::string_view digits = "0055";
    QsclWriter writer(digits);
    QsclSection& names = writer.Add(0);
    names.AddRecord(QsclResourceRecord(names.AddString(0, "texture.dds"), 1));
    QsclSection& paneSection = writer.Add(1);
    for (uint32_t i = 0; i < panes; ++i) {
        QsclPane pane;
        pane.name = "pane" + std::to_string(i);
        if (pane.name.size() < nameLength)
            pane.name.append(nameLength - pane.name.size(), 'x');
        pane.width = 100;
        pane.height = 50;
        if (i > 0)
            pane.links[0] = 0;
        QsclAddPane(&paneSection, pane, digits);
    }
    std::vector<uint16_t> all;
    for (uint32_t i = 0; i < panes; ++i)
        all.push_back(static_cast<uint16_t>(i));
    QsclSection& groups = writer.Add(3);
    groups.AddRecord(QsclGroupRecord(groups.AddString(7, "all"), groups.AddList(8, all)));
    QsclSection& anims = writer.Add(4);
    const uint16_t groupList = anims.AddList(10, {0});
    for (uint32_t a = 0; a < animations; ++a)
        anims.AddRecord(QsclAnimationRecord(anims.AddString(9, "anim" + std::to_string(a)), groupList, 0x1FFFF, 0, 10));
    QsclSection& settings = writer.Add(5);
    settings.AddRecord(QsclSettingsRecord(0, 0, 0));
    QsclSection& curveSection = writer.Add(9);
    const uint16_t keys = curveSection.AddItem(3, QsclKeys({{0.0, 0.0, 0.0}, {10.0, 100.0, 100.0}}));
    for (uint32_t c = 0; c < curves; ++c)
        curveSection.AddRecord(QsclCurveRecord(0.0, -1000.0, 1000.0, keys));
    QsclSection& bindings = writer.Add(2);
    for (uint32_t c = 0; c < curves; ++c)
        bindings.AddRecord(QsclBindingRecord(c, static_cast<uint16_t>(panes > 1 ? 1 + c % (panes - 1) : 0), 0, 0));
    writer.counts.resourceNames = 1;
    writer.counts.panes = static_cast<uint16_t>(panes);
    writer.counts.kindCounts[0] = static_cast<uint16_t>(panes);
    writer.counts.groups = 1;
    writer.counts.animations = static_cast<uint16_t>(animations);
    writer.counts.keyCurves = static_cast<uint16_t>(curves);
    writer.counts.section2 = static_cast<uint16_t>(curves);
    writer.counts.curveKeys = 2;
    if (!textureList.empty())
        writer.Add(256).data = textureList;
    return writer.Build();
}

}  // namespace testsupport
