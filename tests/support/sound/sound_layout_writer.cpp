#include "support/sound/sound_layout_writer.h"

#include <algorithm>
#include <utility>

#include "support/byte_writer.h"

namespace testsupport {

namespace {

constexpr size_t kFileHeader = 64;

void WriteFloats(ByteWriter& w, const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        w.F32(values[i]);
}

// Cells touched by each triangle's footprint box.
std::vector<std::vector<int32_t>> GridCells(const SoundShapeSpec& s)
{
    std::vector<std::vector<int32_t>> cells(size_t(std::max(0, s.columns * s.rows)));
    if (cells.empty() || s.size[0] <= 0 || s.size[2] <= 0)
        return cells;
    const float cellX = s.size[0] / float(s.columns);
    const float cellZ = s.size[2] / float(s.rows);
    for (size_t t = 0; t < s.triangles.size(); ++t) {
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (int32_t v : s.triangles[t]) {
            const auto& p = s.footprint[size_t(v)];
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minZ = std::min(minZ, p[1]);
            maxZ = std::max(maxZ, p[1]);
        }
        for (int32_t r = 0; r < s.rows; ++r) {
            for (int32_t c = 0; c < s.columns; ++c) {
                const float x0 = cellX * float(c) - 1e-3f, x1 = cellX * float(c + 1) + 1e-3f;
                const float z0 = cellZ * float(r) - 1e-3f, z1 = cellZ * float(r + 1) + 1e-3f;
                if (maxX >= x0 && minX <= x1 && maxZ >= z0 && minZ <= z1)
                    cells[size_t(r * s.columns + c)].push_back(int32_t(t));
            }
        }
    }
    return cells;
}

// The shape payload at offset 48 of a record that starts at `record`.
void WriteShape(ByteWriter& w, size_t record, const SoundShapeSpec& s)
{
    switch (s.form) {
    case SoundShapeForm::None:
        break;
    case SoundShapeForm::Point:
        WriteFloats(w, s.position.data(), 4);
        break;
    case SoundShapeForm::LineSet:
        w.I32(int32_t(s.points.size())).I32(int32_t(s.segments.size())).Fill(8);
        for (const auto& p : s.points)
            WriteFloats(w, p.data(), 4);
        for (const auto& g : s.segments)
            w.I32(g[0]).I32(g[1]);
        break;
    case SoundShapeForm::Box:
        WriteFloats(w, s.position.data(), 4);
        WriteFloats(w, s.rotation.data(), 4);
        WriteFloats(w, s.size.data(), 3);
        w.Fill(4);
        break;
    case SoundShapeForm::Slab:
        w.I32(int32_t(s.points.size())).F32(s.thickness).Fill(8);
        for (const auto& p : s.points)
            WriteFloats(w, p.data(), 4);
        break;
    case SoundShapeForm::Prism: {
        WriteFloats(w, s.position.data(), 4);
        WriteFloats(w, s.rotation.data(), 4);
        WriteFloats(w, s.size.data(), 3);
        w.Fill(4).I32(int32_t(s.footprint.size())).I32(s.columns).I32(s.rows).Fill(4);
        for (const auto& p : s.footprint)
            w.F32(p[0]).F32(p[1]);
        for (const auto& t : s.triangles)
            w.I32(t[0]).I32(t[1]).I32(t[2]);
        const auto cells = s.cells.empty() ? GridCells(s) : s.cells;
        std::vector<size_t> slots;
        for (size_t c = 0; c < cells.size(); ++c)
            slots.push_back(w.Placeholder32());
        for (size_t c = 0; c < cells.size(); ++c) {
            w.Patch32(slots[c], uint32_t(w.Size() - record));
            for (int32_t t : cells[c])
                w.I32(t);
            w.I32(-1);
        }
        break;
    }
    }
}

// Writes a placeholder attached block and patches its offset in.
void WriteBlock(ByteWriter& w, size_t record, size_t offsetField, const std::vector<uint8_t>& block)
{
    if (block.empty())
        return;
    w.Align(4);
    w.Patch32(offsetField, uint32_t(w.Size() - record));
    w.Bytes(block.data(), block.size());
}

void WriteKeys(ByteWriter& w, size_t countField, const std::vector<std::array<int32_t, 2>>& keys)
{
    w.Align(4);
    w.Patch32(countField, uint32_t(keys.size()));
    w.Patch32(countField + 4, uint32_t(w.Size() - kFileHeader));
    for (const auto& k : keys)
        w.I32(k[0]).I32(k[1]);
}

SoundShapeSpec WithForm(SoundShapeForm form, int16_t kind)
{
    SoundShapeSpec s;
    s.form = form;
    s.kind = kind;
    return s;
}

}  // namespace

SoundShapeSpec PointShape(float x, float y, float z)
{
    SoundShapeSpec s = WithForm(SoundShapeForm::Point, 0);
    s.position = {x, y, z, 1};
    return s;
}

SoundShapeSpec LineSetShape(std::vector<Float4> points, std::vector<std::array<int32_t, 2>> segments)
{
    SoundShapeSpec s = WithForm(SoundShapeForm::LineSet, 1);
    s.points = std::move(points);
    s.segments = std::move(segments);
    return s;
}

SoundShapeSpec BoxShape(Float4 centre, std::array<float, 3> size, Float4 rotation)
{
    SoundShapeSpec s = WithForm(SoundShapeForm::Box, 2);
    s.position = centre;
    s.size = size;
    s.rotation = rotation;
    return s;
}

SoundShapeSpec SlabShape(std::vector<Float4> vertices, float thickness)
{
    SoundShapeSpec s = WithForm(SoundShapeForm::Slab, 3);
    s.points = std::move(vertices);
    s.thickness = thickness;
    return s;
}

SoundShapeSpec PrismShape(Float4 origin, std::array<float, 3> size,
                          std::vector<std::array<float, 2>> footprint,
                          std::vector<std::array<int32_t, 3>> triangles, int32_t columns,
                          int32_t rows, Float4 rotation)
{
    SoundShapeSpec s = WithForm(SoundShapeForm::Prism, 4);
    s.position = origin;
    s.size = size;
    s.footprint = std::move(footprint);
    s.triangles = std::move(triangles);
    s.columns = columns;
    s.rows = rows;
    s.rotation = rotation;
    return s;
}

SoundShapeSpec ZoneKind(SoundShapeSpec shape)
{
    switch (shape.form) {
    case SoundShapeForm::Box:
        shape.kind = 0;
        break;
    case SoundShapeForm::Slab:
        shape.kind = 1;
        break;
    case SoundShapeForm::Prism:
        shape.kind = 2;
        break;
    default:
        shape.kind = 7;
        break;
    }
    return shape;
}

std::vector<uint8_t> WriteSoundLayout(const SoundLayoutSpec& spec)
{
    return WriteSoundLayout(spec, nullptr);
}

std::vector<uint8_t> WriteSoundLayout(const SoundLayoutSpec& spec, SoundLayoutPlaces* places)
{
    ByteWriter w;
    w.Chars("_OLS").Chars("0000");
    const size_t totalField = w.Placeholder32();
    w.Fill(kFileHeader - w.Size());

    // Body header; body offsets are file offsets - 64.
    auto here = [&] { return uint32_t(w.Size() - kFileHeader); };
    w.Chars("SLOD").U32(spec.bodyVersion);
    const size_t bodySizeField = w.Placeholder32();
    w.I32(spec.sectionCount).Fill(16);
    w.U16(spec.bankSlotCount).U16(0);
    const size_t presetField = w.Placeholder32();
    w.Placeholder32();
    w.I32(spec.defaultReverbPreset).F32(spec.defaultReverbLevel).I32(spec.defaultReverbTimeMs);
    const size_t ambientField = w.Placeholder32();
    w.Placeholder32();
    const size_t extraField = w.Placeholder32();
    w.I32(spec.extraCount);
    const size_t sourceField = w.Placeholder32();
    w.Placeholder32();
    const size_t sourceKeyField = w.Placeholder32();
    w.Placeholder32();
    const size_t zoneField = w.Placeholder32();
    w.Placeholder32();
    const size_t zoneKeyField = w.Placeholder32();
    w.Placeholder32();
    const size_t listenerField = w.Placeholder32();
    const size_t streamField = w.Placeholder32();
    const size_t areaField = w.Placeholder32();
    w.Placeholder32();
    const size_t areaKeyField = w.Placeholder32();
    w.Placeholder32();

    w.Patch32(presetField, uint32_t(spec.reverbPresets.size()));
    w.Patch32(presetField + 4, here());
    for (const auto& preset : spec.reverbPresets) {
        WriteFloats(w, preset.data(), 11);
        w.Fill(4);
    }
    w.Patch32(ambientField, uint32_t(spec.ambientDefaults.size()));
    w.Patch32(ambientField + 4, here());
    for (const auto& entry : spec.ambientDefaults)
        w.I32(entry[0]).I32(entry[1]);
    if (!spec.extra.empty()) {
        w.Patch32(extraField, here());
        w.Bytes(spec.extra.data(), spec.extra.size());
        w.Align(4);
    }
    if (spec.listenerOptions) {
        w.Patch32(listenerField, here());
        w.I32(spec.listenerFlags);
        for (const auto& list : spec.listenerLists)
            for (int32_t v : list)
                w.I32(v);
    }
    if (spec.streamConfig) {
        w.Patch32(streamField, here());
        w.I32(spec.streamSourceCount).I32(int32_t(spec.streamChannels.size()));
        for (const auto& c : spec.streamChannels)
            w.I32(c.source).F32(c.gain).U32(c.fadeMs).U32(0);
    }

    auto table = [&](size_t field, size_t count) {
        w.Patch32(field, uint32_t(count));
        w.Patch32(field + 4, here());
        std::vector<size_t> slots;
        for (size_t i = 0; i < count; ++i)
            slots.push_back(w.Placeholder32());
        return slots;
    };
    const auto sourceSlots = table(sourceField, spec.sources.size());
    WriteKeys(w, sourceKeyField, spec.sourceKeys);
    const auto zoneSlots = table(zoneField, spec.zones.size());
    WriteKeys(w, zoneKeyField, spec.zoneKeys);
    const auto areaSlots = table(areaField, spec.areas.size());
    WriteKeys(w, areaKeyField, spec.areaKeys);

    SoundLayoutPlaces written;
    for (size_t i = 0; i < spec.sources.size(); ++i) {
        const SoundSourceSpec& s = spec.sources[i];
        w.Align(16);
        const size_t record = w.Size();
        w.Patch32(sourceSlots[i], here());
        written.sources.push_back(here());
        w.I32(s.condition).U32(s.flags).I16(s.bankSlot).I16(s.sound).I16(s.shape.kind).I16(s.holdMs);
        w.F32(s.minDistance).F32(s.maxDistance).F32(s.volume).F32(s.pitch);
        const size_t blockField = w.Placeholder32();
        w.I32(s.blockCount).F32(s.cutoff).U32(0);
        WriteShape(w, record, s.shape);
        WriteBlock(w, record, blockField, s.block);
    }
    for (size_t i = 0; i < spec.zones.size(); ++i) {
        const SoundZoneSpec& z = spec.zones[i];
        w.Align(16);
        const size_t record = w.Size();
        w.Patch32(zoneSlots[i], here());
        written.zones.push_back(here());
        w.I32(z.condition).U32(z.flags).I16(z.shape.kind).I16(z.holdMs).I32(z.priority);
        w.I32(z.reverbPreset).F32(z.reverbLevel).I32(z.reverbTimeMs).I32(z.ambientCategory);
        w.I16(z.ambientBankSlot).I16(z.ambientSound);
        const size_t blockField = w.Placeholder32();
        w.I32(z.blockCount).U32(0);
        WriteShape(w, record, z.shape);
        WriteBlock(w, record, blockField, z.block);
    }
    for (size_t i = 0; i < spec.areas.size(); ++i) {
        const SoundAreaSpec& a = spec.areas[i];
        w.Align(16);
        const size_t record = w.Size();
        w.Patch32(areaSlots[i], here());
        written.areas.push_back(here());
        w.I32(a.condition).U32(a.flags).I16(a.shape.kind).U16(a.holdMs).F32(a.fadeDistance);
        w.I32(a.priority).I32(int32_t(a.channels.size()));
        const size_t channelField = w.Placeholder32();
        const size_t blockField = w.Placeholder32();
        w.I32(a.blockCount).Fill(12);
        WriteShape(w, record, a.shape);
        w.Align(4);
        if (!a.channels.empty())
            w.Patch32(channelField, uint32_t(w.Size() - record));
        for (const auto& c : a.channels)
            w.U8(c.channel).U8(c.flags).U16(c.source).F32(c.gain).U32(c.fadeInMs).U32(c.fadeOutMs);
        WriteBlock(w, record, blockField, a.block);
    }
    w.Align(4);
    w.Patch32(totalField, uint32_t(w.Size()));
    w.Patch32(bodySizeField, uint32_t(int32_t(w.Size() - kFileHeader) + spec.bodySizeExtra));
    if (places != nullptr)
        *places = written;
    return w.Take();
}

SoundLayoutSpec FullSoundLayoutSpec()
{
    SoundLayoutSpec spec;
    spec.bankSlotCount = 4;
    spec.reverbPresets.push_back({-1000, -100, 1.5f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000});
    spec.reverbPresets.push_back({-500, -50, 2.5f, 0.5f, -100, 0.02f, -100, 0.03f, 80, 70, 4000});
    spec.defaultReverbPreset = 0;
    spec.defaultReverbLevel = 0.5f;
    spec.defaultReverbTimeMs = 1000;
    spec.ambientDefaults = {{0, 1}, {1, 2}, {-1, -1}, {2, 3}};
    spec.extra = {1, 2, 3, 4, 5, 6, 7, 8};
    spec.extraCount = 2;

    const std::vector<Float4> square = {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 0, 4, 1}, {0, 0, 4, 1}};
    const auto line = LineSetShape({{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 0, 10, 1}}, {{0, 1}, {1, 2}});
    const auto box = BoxShape({5, 0, 5, 1}, {2, 2, 2}, {0, 0.5f, 0, 0});
    const auto slab = SlabShape(square, 2);
    const auto prism = PrismShape({0, 0, 0, 1}, {4, 2, 4}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                                  {{0, 1, 2}, {0, 2, 3}}, 2, 2);
    int16_t slot = 0;
    for (const auto& shape : {PointShape(1, 2, 3), line, box, slab, prism}) {
        SoundSourceSpec s;
        s.bankSlot = slot;
        s.sound = int16_t(slot + 10);
        s.condition = slot;
        s.shape = shape;
        ++slot;
        spec.sources.push_back(s);
        SoundAreaSpec a;
        a.shape = shape;
        a.fadeDistance = 20;
        a.channels = {{0, 1, 0, 0.5f, 100, 200}, {1, 2, 1, 0.25f, 0, 0}};
        spec.areas.push_back(a);
    }
    spec.sources[1].block = {9, 9, 9, 9};
    spec.sources[1].blockCount = 1;
    spec.areas[2].block = {7, 7, 7, 7, 7, 7, 7, 7};
    spec.areas[2].blockCount = 2;
    for (const auto& shape : {box, slab, prism}) {
        SoundZoneSpec z;
        z.flags = 2;
        z.reverbPreset = 1;
        z.ambientCategory = 0;
        z.ambientBankSlot = 1;
        z.ambientSound = 4;
        z.shape = ZoneKind(shape);
        spec.zones.push_back(z);
    }
    spec.zones[0].block = {1, 1, 1, 1};
    spec.zones[0].blockCount = 1;
    spec.sourceKeys = {{-5, 0}, {3, 1}, {10, 2}, {11, 3}, {400, 4}};
    spec.zoneKeys = {{7, 2}};
    spec.areaKeys = {{1, 0}, {2, 1}};
    spec.listenerOptions = true;
    spec.listenerFlags = 3;
    spec.listenerLists = {{{0, 1, -1, -1}, {1, 0, 2, -1}, {3, -1, -1, -1}}};
    spec.streamConfig = true;
    spec.streamSourceCount = 4;
    spec.streamChannels = {{0, 0.8f, 500}, {-1, 1, 0}};
    return spec;
}

}  // namespace testsupport
