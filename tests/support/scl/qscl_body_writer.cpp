#include "support/scl/qscl_body_writer.h"

#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {

namespace {

constexpr uint32_t kLayerRecordSlots = 3;
constexpr uint32_t kLayerRecordBytes = 28;

uint32_t QsclFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

QsclBytes QsclStateBlock(uint32_t flags, uint32_t blendWord, float alpha, uint8_t compare, uint8_t secondByte)
{
    ByteWriter w;
    w.U32(flags).U32(blendWord).F32(alpha).U8(compare).U8(secondByte).Fill(2);
    return w.Take();
}

QsclBytes QsclShaderBlock(uint32_t colour0, uint32_t colour1, float value, float secondValue)
{
    ByteWriter w;
    w.U32(colour0).U32(colour1).F32(value).F32(secondValue);
    return w.Take();
}

QsclBytes QsclWords(const std::vector<uint32_t>& words)
{
    ByteWriter w;
    for (uint32_t word : words)
        w.U32(word);
    return w.Take();
}

QsclBytes QsclFloats(const std::vector<float>& values)
{
    ByteWriter w;
    for (float value : values)
        w.F32(value);
    return w.Take();
}

QsclBytes QsclLayerReference(QsclSection* section, const std::vector<QsclLayer>& layers, float scaleU, float scaleV)
{
    uint16_t recordItem = 0xFFFF;
    if (!layers.empty()) {
        ByteWriter records;
        for (const QsclLayer& layer : layers) {
            ByteWriter coords;
            for (float value : layer.texCoords)
                coords.F32(value);
            const uint16_t coordItem = section->AddItem(5, coords.Take());
            const uint16_t listItem = layer.patterns.empty() ? uint16_t{0xFFFF} : section->AddList(2, layer.patterns);
            records.U16(listItem).U16(coordItem).U16(layer.resource);
            records.U8(layer.options[0]).U8(layer.options[1]).U8(layer.options[2]).U8(layer.options[3]).Fill(2);
            records.U32(QsclFloatBits(layer.fitSize[0])).U32(QsclFloatBits(layer.fitSize[1])).Fill(8);
        }
        records.Fill((kLayerRecordSlots - layers.size()) * kLayerRecordBytes);
        recordItem = section->AddItem(4, records.Take());
    }
    ByteWriter w;
    w.F32(scaleU).F32(scaleV).U16(recordItem).I8(static_cast<int8_t>(layers.size())).U8(0);
    return w.Take();
}

QsclBytes QsclEveryKindPackage()
{
    const std::string_view digits = "0060";
    QsclWriter writer(digits);
    QsclSection& names = writer.Add(0);
    for (const char* name : {"tex_a.dds", "tex_b.dds", "tex_c.dds"})
        names.AddRecord(QsclResourceRecord(names.AddString(0, name), 0));
    QsclSection& panes = writer.Add(1);
    QsclPane root;
    root.name = "root";
    QsclAddPane(&panes, root, digits);
    QsclLayer patterned;
    patterned.resource = 1;
    patterned.texCoords[2] = 0.5f;
    patterned.options[3] = 1;
    patterned.fitSize[0] = 64.0f;
    patterned.fitSize[1] = 32.0f;
    patterned.patterns = {2, 0};
    QsclLayer plain;
    plain.resource = 2;
    const QsclBytes state = QsclStateBlock(1, 0x01020304, 0.5f, 3, 4);
    const QsclBytes shader = QsclShaderBlock(0x11223344, 0x55667788, 0.25f, 0.75f);
    const uint8_t kinds[] = {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13};
    for (const uint8_t kind : kinds) {
        QsclPane pane;
        pane.name = "kind" + std::to_string(kind);
        pane.kind = kind;
        pane.width = 64;
        pane.height = 32;
        pane.links[0] = 0;
        switch (kind) {
        case 0:
            pane.alpha = 0.25f;
            break;
        case 1:
        case 10:
            pane.Put(64, QsclWords({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080}));
            pane.Put(80, state);
            pane.Put(104, QsclLayerReference(&panes, {patterned, plain}, 2.0f, 0.5f));
            pane.Put(116, shader);
            if (kind == 10)
                pane.Put(144, QsclFloats({45.0f, 0.5f, 0.125f, 3.0f}));
            break;
        case 2: {
            ByteWriter text;
            for (char16_t unit : u"scroll")
                if (unit != 0)
                    text.U16(unit);
            pane.Put(64, state);
            pane.Put(88, shader);
            ByteWriter settings;
            settings.U32(0x3B).U32(0xFF112233).U32(0xFF445566).U32(0xFF778899).U32(0xFFAABBCC);
            settings.F32(1.5f).F32(2.0f).I16(3).I16(24).I16(static_cast<int16_t>(panes.AddItem(6, text.Take())));
            settings.U8(0x12).U8(1).U8(2).U8(0).I8(1).I8(1).I16(2).I16(-2);
            settings.U32(0xFF000001).U32(0xFF000002).U32(0xFF000003).U32(0xFF000004);
            settings.F32(1.25f).U32(0xFF00FF00).U8(1).U8(2).U8(3).U8(4);
            settings.F32(2.5f).U16(20).U16(30).I8(1).I8(2).U16(8).F32(4.0f).F32(6.0f);
            pane.Put(116, settings.Take());
            break;
        }
        case 3:
            pane.Put(64, QsclWords({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080}));
            pane.Put(80, state);
            pane.Put(80 + 24 * 5, QsclStateBlock(0, 0x0A0B0C0D, 1.0f, 5, 6));
            pane.Put(320 + 12 * 4, QsclLayerReference(&panes, {plain}, 3.0f, 3.0f));
            pane.Put(428 + 28 * 4, shader);
            pane.Put(680, QsclFloats({10.0f, 20.0f, 8.0f, 12.0f}));
            pane.Put(696, {1});
            break;
        case 6:
            pane.Put(64, QsclFloats({12.0f, 2.0f}));
            pane.Put(72, {1});
            pane.Put(104, state);
            break;
        case 7:
            pane.Put(64, state);
            pane.Put(88, QsclLayerReference(&panes, {patterned}));
            pane.Put(100, QsclBytes{8, 0, 4, 0});
            break;
        case 8: {
            ByteWriter vertices;
            for (int v = 0; v < 3; ++v)
                vertices.F32(static_cast<float>(v)).F32(1.0f).F32(0.0f).Fill(24).U32(0xFFFFFFFF);
            pane.Put(64, state);
            pane.Put(88, QsclLayerReference(&panes, {plain, patterned}));
            pane.Put(100, shader);
            pane.Put(128, QsclBytes{static_cast<uint8_t>(panes.AddItem(11, vertices.Take())), 0});
            pane.Put(130, QsclBytes{static_cast<uint8_t>(panes.AddItem(12, QsclWords({0, 1, 2}))), 0});
            pane.Put(132, QsclWords({3, 3}));
            break;
        }
        case 11:
            pane.Put(192, QsclFloats({0.5f, 0.25f, 0.125f, 9.0f}));
            break;
        case 12:
            pane.Put(64, QsclFloats({6.0f, 0.5f}));
            break;
        case 13:
            pane.Put(64, QsclFloats({80.0f, 40.0f, 400.0f}));
            pane.Put(76, QsclWords({2}));
            pane.Put(80, QsclFloats({20.0f}));
            break;
        default:
            break;
        }
        QsclAddPane(&panes, pane, digits);
        ++writer.counts.kindCounts[kind];
    }
    QsclAddTrailingSections(&writer, digits, {0, 1, 2});
    writer.counts.resourceNames = 3;
    writer.counts.panes = static_cast<uint16_t>(1 + sizeof(kinds));
    ++writer.counts.kindCounts[0];
    return writer.Build();
}

}  // namespace testsupport
