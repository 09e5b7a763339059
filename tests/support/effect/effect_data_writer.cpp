#include "support/effect/effect_data_writer.h"

#include <utility>

namespace testsupport {
namespace {

void WriteTiming(ByteWriter& out, const EffectTimingSpec& timing)
{
    out.F32(timing.time).F32(timing.startDelay).F32(timing.duration).U32(timing.flags);
}

}  // namespace

void WriteEffectObject(ByteWriter& out, const EffectObjectSpec& object)
{
    out.U32(object.kind);
    for (float value : object.matrix)
        out.F32(value);
    WriteTiming(out, object.timing);
    if (!object.block.empty()) {
        out.Bytes(object.block.data(), object.block.size());
        return;
    }
    if (!object.writeData)
        return;
    out.U32(object.tag).U32(static_cast<uint32_t>(object.payload.size()));
    out.Bytes(object.payload.data(), object.payload.size());
}

void WriteEffectInstance(ByteWriter& out, const EffectInstanceSpec& instance)
{
    for (float value : instance.matrix)
        out.F32(value);
    WriteTiming(out, instance.timing);
    out.U32(instance.countOverride >= 0 ? static_cast<uint32_t>(instance.countOverride)
                                        : static_cast<uint32_t>(instance.objects.size()));
    for (const EffectObjectSpec& object : instance.objects)
        WriteEffectObject(out, object);
}

std::vector<uint8_t> BuildEffectInstance(const EffectInstanceSpec& instance)
{
    ByteWriter out;
    WriteEffectInstance(out, instance);
    return out.Take();
}

std::vector<uint8_t> BuildEffectFile(const EffectFileSpec& file)
{
    ByteWriter out;
    out.Magic("G1FX").Magic("0025");
    const size_t size = out.Placeholder32();
    out.U32(file.flags).U32(static_cast<uint32_t>(file.instances.size()));
    std::vector<size_t> offsets;
    for (size_t i = 0; i < file.instances.size(); ++i)
        offsets.push_back(out.Placeholder32());
    for (size_t i = 0; i < file.instances.size(); ++i) {
        out.PatchHere(offsets[i]);
        WriteEffectInstance(out, file.instances[i]);
    }
    if (file.trailer) {
        for (float value : file.trailerValues)
            out.F32(value);
    }
    out.PatchHere(size);
    return out.Take();
}

std::vector<uint8_t> BuildValueTable(uint32_t blockSize, const std::vector<ValueRecordSpec>& records)
{
    ByteWriter out;
    out.U32(blockSize).U32(static_cast<uint32_t>(records.size()));
    for (const ValueRecordSpec& record : records) {
        out.I32(record.id).U8(record.kind).Fill(3).U64(0);
        out.Bytes(record.following.data(), record.following.size());
    }
    return out.Take();
}

namespace {

uint64_t EffectModelIndexSize(uint32_t format)
{
    return format == 1 ? 2 : format == 2 ? 4 : 1;
}

}  // namespace

std::vector<uint8_t> EffectModelMeshData(const EffectModelMeshSpec& mesh, bool indices)
{
    const std::vector<uint8_t>& given = indices ? mesh.indexData : mesh.vertexData;
    if (!given.empty())
        return given;
    int64_t bytes = 0;
    if (indices)
        bytes = mesh.indexBytesOverride >= 0 ? mesh.indexBytesOverride
                                             : static_cast<int64_t>(mesh.indexCount * EffectModelIndexSize(mesh.indexFormat));
    else
        bytes = mesh.vertexBytesOverride >= 0 ? mesh.vertexBytesOverride
                                              : static_cast<int64_t>(uint64_t{mesh.vertexCount} * mesh.stride);
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    const uint8_t start = static_cast<uint8_t>(mesh.seed + (indices ? 0x80 : 0));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(start + i);
    return data;
}

std::vector<uint8_t> BuildEffectModel(const EffectModelSpec& model, std::vector<size_t>* boundaries)
{
    ByteWriter out;
    auto mark = [&] {
        if (boundaries != nullptr)
            boundaries->push_back(out.Size());
    };
    const std::string digits(model.version.rbegin(), model.version.rend());
    out.Magic("G1EM");
    mark();
    out.Chars(digits);
    mark();
    out.U32(0);
    mark();
    out.U16(static_cast<uint16_t>(model.meshCountOverride >= 0 ? model.meshCountOverride : model.meshes.size()));
    mark();
    out.U16(static_cast<uint16_t>(model.partCountOverride >= 0 ? model.partCountOverride : model.parts.size()));
    mark();
    for (const EffectModelMeshSpec& mesh : model.meshes) {
        out.U32(static_cast<uint32_t>(mesh.elementCountOverride >= 0 ? mesh.elementCountOverride
                                                                     : static_cast<int64_t>(mesh.elements.size())));
        mark();
        for (const EffectModelElementSpec& element : mesh.elements) {
            out.U16(element.stream).U16(element.offset).U8(element.type).U8(element.method).U8(element.semantic);
            out.U8(element.semanticIndex);
            mark();
        }
        out.U32(mesh.vertexCount).U32(mesh.stride);
        mark();
        out.U32(mesh.indexCount).U32(mesh.indexFormat);
        mark();
        const std::vector<uint8_t> vertices = EffectModelMeshData(mesh, false);
        out.Bytes(vertices.data(), vertices.size());
        mark();
        const std::vector<uint8_t> indices = EffectModelMeshData(mesh, true);
        out.Bytes(indices.data(), indices.size());
        mark();
    }
    const bool wide = model.version >= "0001";
    for (const EffectModelPartSpec& part : model.parts) {
        out.U32(part.mesh).U32(part.primitive);
        mark();
        const uint32_t rest[4] = {part.second, part.third, part.firstIndex, part.indexCount};
        for (uint32_t value : rest) {
            if (wide)
                out.U32(value);
            else
                out.U16(static_cast<uint16_t>(value));
            mark();
        }
    }
    return out.Take();
}

std::vector<uint8_t> BuildTextureAnimController(const TextureAnimControllerSpec& controller)
{
    ByteWriter out;
    out.I32(controller.kind).U32(0);
    if (controller.kind == 4)
        out.I16(controller.speedU).I16(controller.speedV);
    else
        out.F32(controller.rate);
    out.U32(controller.cellCountOverride >= 0 ? static_cast<uint32_t>(controller.cellCountOverride)
                                              : static_cast<uint32_t>(controller.cells.size()));
    for (const auto& cell : controller.cells)
        for (float value : cell)
            out.F32(value);
    return out.Take();
}

int32_t ParticleTemplateColourAt(int16_t kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 6: case 7: case 13:
        return 48;
    case 4:
        return 84;
    case 5:
        return 132;
    case 8:
        return 64;
    default:
        return -1;
    }
}

std::vector<uint8_t> BuildParticleTracks(const std::vector<ParticleTrackSpec>& tracks)
{
    ByteWriter out;
    for (const ParticleTrackSpec& track : tracks) {
        uint32_t units = track.units;
        if (units == 0) {
            switch (track.kind) {
            case 1: case 9: units = 5; break;
            case 3: units = 4; break;
            case 4: case 5: units = 3; break;
            default: units = 2; break;
            }
        }
        const size_t at = out.Size();
        out.Fill(size_t{units} * 16);
        out.Patch32(at + 4, static_cast<uint32_t>(track.kind));
        for (size_t i = 0; i < track.bytes.size(); ++i)
            out.Patch8(at + 12 + i, track.bytes[i]);
    }
    return out.Take();
}

std::vector<uint8_t> BuildParticleTemplate(const ParticleTemplateSpec& image)
{
    std::vector<uint8_t> tracks = BuildParticleTracks(image.tracks);
    size_t size = image.size;
    if (image.kind == 13 && image.trackAt + tracks.size() > size)
        size = image.trackAt + tracks.size();
    ByteWriter out;
    out.Fill(size);
    out.Patch32(0, static_cast<uint32_t>(size));
    out.Patch16(4, static_cast<uint16_t>(image.kind));
    out.Patch16(34, image.drawFlags);
    out.Patch8(46, image.renderState);
    const int32_t colourAt = ParticleTemplateColourAt(image.kind);
    if (colourAt >= 0)
        for (size_t i = 0; i < 4; ++i)
            out.Patch8(static_cast<size_t>(colourAt) + i, image.colour[i]);
    if (image.kind == 13) {
        const uint32_t units = image.trackUnitsOverride >= 0 ? static_cast<uint32_t>(image.trackUnitsOverride)
                                                             : static_cast<uint32_t>(tracks.size() / 16);
        out.Patch32(164, units);
        out.Patch32(168, image.trackAt - 32);
        for (size_t i = 0; i < tracks.size(); ++i)
            out.Patch8(image.trackAt + i, tracks[i]);
    }
    return out.Take();
}

namespace {

void ModifierHeader(ByteWriter& out, int32_t kind, int32_t destination, uint8_t flags)
{
    out.U32(0);
    out.I32(kind);
    out.I32(destination);
    out.U8(flags);
    out.U8(0);
    out.U8(0);
    out.U8(0);
}

void ModifierCurve(ByteWriter& out, const ModifierCurveSpec& curve)
{
    out.I32(0);
    out.I32(curve.kind);
    out.I32(0);
    out.I32(0);
    for (float p : curve.p)
        out.F32(p);
}

}  // namespace

std::vector<uint8_t> BuildCurveModifier(int32_t kind, int32_t destination, int32_t input, int32_t life,
                                        int32_t scale, float period, const ModifierCurveSpec& curve)
{
    ByteWriter out;
    ModifierHeader(out, kind, destination, 0);
    out.I32(input);
    out.I32(life);
    out.I32(scale);
    out.F32(period);
    ModifierCurve(out, curve);
    return out.Take();
}

std::vector<uint8_t> BuildImpulseModifier(int32_t kind, int32_t destination, int32_t input, int32_t scale,
                                          float period, const std::vector<std::array<float, 2>>& keys)
{
    ByteWriter out;
    ModifierHeader(out, kind, destination, 0);
    out.I32(input);
    out.I32(scale);
    out.F32(period);
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const auto& key : keys) {
        out.F32(key[0]);
        out.F32(key[1]);
    }
    return out.Take();
}

std::vector<uint8_t> BuildProgramModifier(int32_t kind, int32_t destination, const std::vector<uint8_t>& stream)
{
    ByteWriter out;
    ModifierHeader(out, kind, destination, 0);
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.Bytes(stream.data(), stream.size());
    return out.Take();
}

std::vector<uint8_t> BuildLinkModifier(int32_t kind, int32_t destination, uint8_t flags, int32_t scale,
                                       const ModifierCurveSpec& curve)
{
    ByteWriter out;
    ModifierHeader(out, kind, destination, flags);
    if (kind == 27) {
        out.U32(0);
        out.U32(0);
        return out.Take();
    }
    out.I32(0);
    if (kind == 34 || kind == 36)
        return out.Take();
    out.I32(scale);
    out.U32(0);
    out.U32(0);
    ModifierCurve(out, curve);
    return out.Take();
}

std::vector<uint8_t> BuildWrapperModifier(int32_t kind, int32_t destination, const std::vector<uint8_t>& inner)
{
    ByteWriter out;
    ModifierHeader(out, kind, destination, 0);
    out.Bytes(inner.data(), inner.size());
    return out.Take();
}

std::vector<uint8_t> BuildGeneratorRecord(const GeneratorSpec& generator)
{
    ByteWriter out;
    out.I32(416).U32(generator.flags).F32(0.0f);
    for (int i = 0; i < 24; ++i)
        out.F32(generator.parameter);
    out.F32(generator.rate).F32(generator.rate).F32(0.0f);
    out.Fill(152 - out.Size());
    out.Fill(8);
    // The locator: kind, mode, distance, identity matrices, zero rate, no
    // targets, no slots.
    out.I32(0).I16(generator.locatorKind).U16(0).U32(0).F32(0.0f);
    for (int m = 0; m < 2; ++m) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                out.F32(r == c ? 1.0f : 0.0f);
        }
    }
    out.Fill(64);
    out.U64(0).U64(0);
    out.I32(-1).I32(0).I32(-1).I32(0);
    out.Fill(416 - out.Size());
    return out.Take();
}

std::vector<uint8_t> BuildEmitterSetBlock(const EmitterSetBlockSpec& block)
{
    // Empty composites (48 zero bytes: kind 0, no children), then the nodes given.
    std::vector<std::vector<uint8_t>> forceFields(block.forceFields, std::vector<uint8_t>(48, 0));
    forceFields.insert(forceFields.end(), block.forceFieldNodes.begin(), block.forceFieldNodes.end());
    const std::vector<std::vector<uint8_t>>* lists[4] = {&block.generators, &block.spawners, &block.emitters,
                                                         &forceFields};
    ByteWriter out;
    const size_t sizeAt = out.Placeholder32();
    out.U32(0);
    for (const auto* list : lists)
        out.U32(static_cast<uint32_t>(list->size()));
    size_t listFields[4];
    for (size_t& field : listFields)
        field = out.Placeholder32();
    out.U16(0).U16(block.fadeMode).F32(block.fadeDuration).F32(0.0f).F32(1.0f);
    out.U64(0);
    out.U32(block.warmupCount).F32(block.warmupStep).U32(0).F32(0.0f);
    size_t arrays[4];
    for (int l = 0; l < 4; ++l) {
        arrays[l] = out.Size();
        if (!lists[l]->empty())
            out.Patch32(listFields[l], static_cast<uint32_t>(arrays[l] - listFields[l]));
        out.Fill(4 * lists[l]->size());
    }
    for (int l = 0; l < 4; ++l) {
        for (size_t i = 0; i < lists[l]->size(); ++i) {
            out.Align(16);
            const size_t slot = arrays[l] + 4 * i;
            out.Patch32(slot, static_cast<uint32_t>(out.Size() - slot));
            out.Bytes((*lists[l])[i].data(), (*lists[l])[i].size());
        }
    }
    out.Align(16);
    out.Patch32(sizeAt, block.sizeOverride >= 0 ? static_cast<uint32_t>(block.sizeOverride)
                                                : static_cast<uint32_t>(out.Size()));
    return out.Take();
}

}  // namespace testsupport

// --- particle physics records -------------------------------------------------

namespace testsupport {
namespace {

struct LeafOffsets {
    uint16_t current[4];  // c, a, m, then the first scalar
    uint16_t initial[4];
    uint16_t scalars;     // how many scalars follow the first
    uint32_t size;
};
// By kind % 10; 0 for a vector the kind does not have.
constexpr LeafOffsets kLeafOffsets[10] = {
    {}, {{32, 0, 0, 0}, {48, 0, 0, 0}, 0, 64}, {{32, 0, 0, 64}, {48, 0, 0, 72}, 2, 80},
    {{32, 48, 0, 96}, {64, 80, 0, 104}, 2, 112}, {{32, 48, 0, 96}, {64, 80, 0, 104}, 2, 112},
    {{32, 48, 64, 128}, {80, 96, 112, 136}, 2, 144}, {{32, 48, 0, 96}, {64, 80, 0, 104}, 2, 112},
    {{32, 48, 0, 96}, {64, 80, 0, 112}, 2, 120}, {{32, 48, 0, 96}, {64, 80, 0, 112}, 2, 120},
    {{32, 48, 0, 96}, {64, 80, 0, 112}, 4, 128},
};

void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

}  // namespace

uint32_t WriteForceFieldLeaf(EffectRecordImage& image, size_t at, const ForceFieldSpec& field)
{
    const LeafOffsets& o = kLeafOffsets[field.kind % 10];
    image.Put<int32_t>(at + 4, field.kind);
    const Vec4* vectors[3] = {&field.c, &field.a, &field.m};
    for (int i = 0; i < 3; ++i) {
        if (o.current[i] != 0) {
            image.PutVec(at + o.current[i], *vectors[i]);
            image.PutVec(at + o.initial[i], *vectors[i]);
        }
    }
    const float scalars[4] = {field.minimum, field.strength, field.radial, field.axial};
    for (int i = 0; i < o.scalars; ++i) {
        image.Put<float>(at + o.current[3] + 4 * i, scalars[i]);
        image.Put<float>(at + o.initial[3] + 4 * i, scalars[i]);
    }
    const int32_t base = field.kind % 10;
    if (base == 7 || base == 8) {
        image.Put<uint32_t>(at + 104, field.octaves);
        if (base == 7)
            image.Put<uint32_t>(at + 108, field.mask);
    }
    return o.size;
}

uint32_t WriteForceFieldComposite(EffectRecordImage& image, size_t at, int32_t kind,
                                  const std::vector<size_t>& children, size_t locatorAt, size_t blockAt)
{
    image.Put<int32_t>(at + 4, kind);
    if (locatorAt != 0)
        image.Link(at + 32, locatorAt);
    if (blockAt != 0)
        image.Link(at + 36, blockAt);
    image.Put<uint32_t>(at + 44, static_cast<uint32_t>(children.size()));
    for (size_t i = 0; i < children.size(); ++i)
        image.Link(at + 48 + 4 * i, children[i]);
    return static_cast<uint32_t>(48 + 4 * children.size());
}

void WriteMatrixLocator(EffectRecordImage& image, size_t at, const float localToWorld[16], const float worldToLocal[16])
{
    image.Put<int16_t>(at + 4, 1);
    std::memcpy(image.At(at + 16), localToWorld, 64);
    std::memcpy(image.At(at + 80), worldToLocal, 64);
    for (size_t slot = 224; slot < 240; slot += 8)
        image.Put<int32_t>(at + slot, -1);
}

void WriteConstantWeight(EffectRecordImage& image, size_t at, size_t nodeAt, float w, const void* scalarRow)
{
    image.Put<int32_t>(at + 4, kScalarFieldKind);
    image.Put<const void*>(at + 8, scalarRow);
    image.Put<float>(at + 16, w);
    image.Link(nodeAt + 28, at);
}

uint32_t WriteNodeSampler(EffectRecordImage& image, size_t at, int16_t kind, size_t nodeAt)
{
    image.Put<int16_t>(at + 4, kind);
    image.Link(at + 16, nodeAt);
    return 20;
}

uint32_t WriteListSampler(EffectRecordImage& image, size_t at, int16_t kind, uint32_t endA, uint32_t endB,
                          uint32_t endC, const std::vector<size_t>& nodes)
{
    image.Put<int16_t>(at + 4, kind);
    image.Put<uint32_t>(at + 16, endA);
    image.Put<uint32_t>(at + 20, endB);
    image.Put<uint32_t>(at + 24, endC);
    for (size_t i = 0; i < nodes.size(); ++i)
        image.Link(at + 28 + 4 * i, nodes[i]);
    return static_cast<uint32_t>(28 + 4 * nodes.size());
}

uint32_t WriteSourceSampler(EffectRecordImage& image, size_t at, int16_t kind, uint32_t index)
{
    image.Put<int16_t>(at + 4, kind);
    image.Put<uint32_t>(at + 16, index);
    return 20;
}

void WriteKindHeader(EffectRecordImage& image, size_t at, int32_t kind, const Vec4& body)
{
    image.Put<int32_t>(at + 4, kind);
    image.PutVec(at + 16, body);
}

void WriteLinkList(EffectRecordImage& image, size_t at, int32_t kind, const std::vector<size_t>& targets,
                   size_t countAt)
{
    image.Put<int32_t>(at + 4, kind);
    image.Put<uint32_t>(at + countAt, static_cast<uint32_t>(targets.size()));
    for (size_t i = 0; i < targets.size(); ++i)
        image.Link(at + countAt + 4 + 4 * i, targets[i]);
}

void WriteBoxRegion(EffectRecordImage& image, size_t at, int32_t action, uint32_t mask, const float offset[16],
                    const Vec4& sizes)
{
    image.Put<int32_t>(at + 4, action);
    image.Put<uint32_t>(at + 8, mask);
    float identity[16];
    Identity(identity);
    WriteMatrixLocator(image, at + 16, identity, identity);
    std::memcpy(image.At(at + 256), offset, 64);
    std::memcpy(image.At(at + 320), offset, 64);
    image.Put<int32_t>(at + 384, 96);  // a box shape record
    image.Put<int32_t>(at + 388, 1);
    std::memcpy(image.At(at + 400), identity, 64);
    image.Put<float>(at + 464, sizes[0]);
    image.Put<float>(at + 468, sizes[1]);
    image.Put<float>(at + 472, sizes[2]);
}

void WritePhysicsEmitter(EffectRecordImage& image, size_t at, int32_t type, size_t paramsAt, size_t moverAt)
{
    using L = PhysicsParticleLayout;
    image.Put<int32_t>(at + 0, 608);
    image.Put<int32_t>(at + 4, type);
    image.Put<uint32_t>(at + 12, 16);
    image.Put<uint32_t>(at + 16, 1);
    image.Link(at + 20, paramsAt);
    image.Put<uint32_t>(paramsAt, L::kStride);
    for (size_t slot = 0; slot < 80; ++slot)
        image.Put<int32_t>(at + 32 + 4 * slot, -1);
    const std::pair<int, int32_t> slots[] = {
        {3, L::kNoiseInput},   {5, L::kDrawMatrix},       {6, L::kWorldPosition}, {7, L::kTransform},
        {8, L::kInverseTransform}, {9, L::kPosition},     {10, L::kVelocity},     {11, L::kAngularVelocity},
        {12, L::kParentMatrix}, {13, L::kOrientation},    {15, L::kPivot},        {16, L::kInertia},
        {18, L::kLocalMatrix}, {27, L::kFollowTarget},    {28, L::kMass},         {29, L::kDrag},
        {30, L::kCharge},      {33, L::kWorldSizeX},      {34, L::kWorldSizeY},   {57, L::kRegionCounter},
        {61, L::kSizeX},       {62, L::kSizeY},
    };
    for (const auto& [slot, offset] : slots)
        image.Put<int32_t>(at + 32 + 4 * static_cast<size_t>(slot), offset);
    if (moverAt != 0)
        image.Link(at + ((type == 3 || type == 8) ? 512 : 516), moverAt);
}

void WriteEmitterHead(EffectRecordImage& image, size_t at, int32_t type, uint32_t state, uint32_t capacity,
                      size_t paramsAt)
{
    image.Put<int32_t>(at, 608);
    image.Put<int32_t>(at + 4, type);
    image.Put<uint32_t>(at + 8, state);
    image.Put<uint32_t>(at + 12, capacity);
    image.Put<uint32_t>(at + 16, 1);
    image.Link(at + 20, paramsAt);
    for (size_t slot = 0; slot < 80; ++slot)
        image.Put<int32_t>(at + 32 + 4 * slot, -1);
}

void WriteCompositeGroup(EffectRecordImage& image, size_t emitter, uint32_t group, size_t tableAt,
                         const std::vector<size_t>& records)
{
    image.Put<int32_t>(emitter + 536 + 4 * group, static_cast<int32_t>(records.size()));
    image.Link(emitter + 552 + 4 * group, tableAt);
    for (size_t i = 0; i < records.size(); ++i)
        image.Link(tableAt + 4 * i, records[i]);
}

void WriteType8PointList(EffectRecordImage& image, size_t emitter, uint16_t capacity)
{
    image.Put<uint8_t>(emitter + 576, image.Get<uint8_t>(emitter + 576) | 0x10);
    image.Put<uint16_t>(emitter + 578, capacity);
}

void WriteChildEmission(EffectRecordImage& image, size_t at, size_t tableAt, const ChildEmissionSpec& record)
{
    image.Put<int32_t>(at, 40);
    image.Put<uint32_t>(at + 4, record.flags);
    image.Put<uint32_t>(at + 8, static_cast<uint32_t>(record.targets.size()));
    image.Put<uint32_t>(at + 12, record.rateSlot);
    if (record.shape != kNoRecord)
        image.Link(at + 16, record.shape);
    if (!record.targets.empty()) {
        image.Link(at + 20, tableAt);
        for (size_t i = 0; i < record.targets.size(); ++i)
            image.Link(tableAt + 4 * i, record.targets[i]);
    }
    if (record.rateCurve != kNoRecord)
        image.Link(at + 24, record.rateCurve);
    if (record.owner != kNoRecord)
        image.Link(at + 28, record.owner);
}

void WriteSpawnTarget(EffectRecordImage& image, size_t at, size_t emitter, size_t countProgram, uint32_t mode)
{
    image.Put<int32_t>(at, 160);
    image.Put<uint32_t>(at + 4, mode);
    if (emitter != kNoRecord)
        image.Link(at + 32, emitter);
    image.Link(at + 36, countProgram);
}

void WritePointShape(EffectRecordImage& image, size_t at)
{
    image.Put<int32_t>(at, 80);
    image.Put<int32_t>(at + 4, 10);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(image.At(at + 16), identity, sizeof(identity));
}

void WriteSpawnBlock(EffectRecordImage& image, size_t at, size_t field, size_t emitter, size_t countProgram,
                     float rate)
{
    WriteSpawnTarget(image, at, emitter, countProgram);
    image.Put<float>(at + 160, rate);
    image.Link(field, at);
}

}  // namespace testsupport
