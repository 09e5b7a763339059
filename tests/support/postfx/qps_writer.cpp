#include "support/postfx/qps_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "qmgl/core/name_hash.h"
#include "support/byte_writer.h"

namespace testsupport {
namespace {

uint32_t Hash(const std::string& text)
{
    return qmgl::HashName(text.c_str(), static_cast<uint32_t>(text.size()));
}

// The string table: texts in the order they are asked for.
class QpsStringTable {
public:
    // Offset of the text; an empty text is "no text" (patched to the table
    // size once it is known).
    uint32_t Add(const std::string& text)
    {
        if (text.empty())
            return kNone;
        const uint32_t offset = static_cast<uint32_t>(m_bytes.size());
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return offset;
    }
    uint32_t Resolve(uint32_t offset) const { return offset == kNone ? static_cast<uint32_t>(m_bytes.size()) : offset; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    static constexpr uint32_t kNone = 0xFFFFFFFFu;

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

uint32_t QpsWriter::Parameter(const QpsParameterSpec& spec)
{
    m_parameters.push_back(spec);
    return static_cast<uint32_t>(m_parameters.size() - 1);
}
uint32_t QpsWriter::Annotation(const QpsAnnotationSpec& spec)
{
    m_annotations.push_back(spec);
    return static_cast<uint32_t>(m_annotations.size() - 1);
}
uint32_t QpsWriter::Target(const QpsTargetSpec& spec)
{
    m_targets.push_back(spec);
    return static_cast<uint32_t>(m_targets.size() - 1);
}
uint32_t QpsWriter::Size(const QpsSizeSpec& spec)
{
    m_sizes.push_back(spec);
    return static_cast<uint32_t>(m_sizes.size() - 1);
}
uint32_t QpsWriter::Sampler(const QpsSamplerSpec& spec)
{
    m_samplers.push_back(spec);
    return static_cast<uint32_t>(m_samplers.size() - 1);
}
uint32_t QpsWriter::Pass(const QpsPassSpec& spec)
{
    m_passes.push_back(spec);
    return static_cast<uint32_t>(m_passes.size() - 1);
}
uint32_t QpsWriter::Entry(const QpsEntrySpec& spec)
{
    m_entries.push_back(spec);
    return static_cast<uint32_t>(m_entries.size() - 1);
}
uint32_t QpsWriter::EntryState(const QpsEntryStateSpec& spec)
{
    m_entryStates.push_back(spec);
    return static_cast<uint32_t>(m_entryStates.size() - 1);
}
uint32_t QpsWriter::RenderState(const QpsRenderStateSpec& spec)
{
    m_renderStates.push_back(spec);
    return static_cast<uint32_t>(m_renderStates.size() - 1);
}
uint32_t QpsWriter::PixelShader(std::vector<uint8_t> code)
{
    m_pixelShaders.push_back(std::move(code));
    return static_cast<uint32_t>(m_pixelShaders.size() - 1);
}
uint32_t QpsWriter::VertexProgram(const QpsVertexProgramSpec& spec)
{
    m_vertexPrograms.push_back(spec);
    return static_cast<uint32_t>(m_vertexPrograms.size() - 1);
}

void QpsWriter::UseParameter(uint32_t pass, uint32_t parameter, std::vector<uint32_t> entries, uint8_t carried)
{
    MaskEntry& mask = m_parameterMasks[{pass, parameter}];
    mask.carried = carried;
    for (uint32_t entry : entries)
        mask.words[entry / 32] |= 1u << (entry % 32);
}

void QpsWriter::UseSampler(uint32_t pass, uint32_t sampler, std::vector<uint32_t> entries, uint8_t carried)
{
    MaskEntry& mask = m_samplerMasks[{pass, sampler}];
    mask.carried = carried;
    for (uint32_t entry : entries)
        mask.words[entry / 32] |= 1u << (entry % 32);
}

std::vector<uint8_t> QpsWriter::Build(QpsLayout* layout) const
{
    QpsLayout at;
    QpsStringTable strings;
    // Texts first, in record order, so that their offsets are known.
    struct TextPair {
        uint32_t name, semantic;
    };
    std::vector<TextPair> parameterTexts, targetTexts, samplerTexts;
    std::vector<uint32_t> passTexts, entryTexts, functorTexts;
    std::vector<std::array<uint32_t, 3>> annotationTexts;
    for (const QpsParameterSpec& p : m_parameters)
        parameterTexts.push_back({strings.Add(p.name), strings.Add(p.semantic)});
    for (const QpsAnnotationSpec& a : m_annotations)
        annotationTexts.push_back({strings.Add(a.texts[0]), strings.Add(a.texts[1]), strings.Add(a.texts[2])});
    for (const QpsTargetSpec& t : m_targets)
        targetTexts.push_back({strings.Add(t.name), strings.Add(t.semantic)});
    for (const QpsSamplerSpec& s : m_samplers)
        samplerTexts.push_back({strings.Add(s.name), strings.Add(s.semantic)});
    for (const QpsPassSpec& p : m_passes)
        passTexts.push_back(strings.Add(p.name));
    for (const QpsEntrySpec& e : m_entries)
        entryTexts.push_back(strings.Add(e.name));
    for (const QpsEntryStateSpec& s : m_entryStates)
        functorTexts.push_back(strings.Add(s.functor));

    const bool narrow = m_version == "3100";
    ByteWriter body;
    at.strings = 100;
    body.Bytes(strings.Bytes().data(), strings.Bytes().size());

    // Values are laid out one after another in the parameter data.
    std::vector<uint32_t> valueOffsets;
    uint32_t dataSize = 0;
    for (const QpsParameterSpec& p : m_parameters) {
        valueOffsets.push_back(dataSize);
        dataSize += static_cast<uint32_t>(p.value.size());
    }
    at.parameters = 100 + body.Size();
    for (size_t n = 0; n < m_parameters.size(); ++n) {
        const QpsParameterSpec& p = m_parameters[n];
        body.U32(strings.Resolve(parameterTexts[n].name)).U32(strings.Resolve(parameterTexts[n].semantic));
        body.U32(Hash(p.name)).U32(p.semantic.empty() ? 0 : Hash(p.semantic));
        body.U32(p.reported16).U32(p.type);
        body.U8(0).U8(0).U8(p.elementCount).U8(0).U8(p.exposed).U8(0).U16(0);
        body.U16(p.annotation).U16(0);
        body.U32(static_cast<uint32_t>(p.value.size())).U32(valueOffsets[n]);
    }
    at.annotations = 100 + body.Size();
    for (size_t n = 0; n < m_annotations.size(); ++n) {
        const QpsAnnotationSpec& a = m_annotations[n];
        uint32_t flags = 0;
        for (uint32_t t = 0; t < 3; ++t) {
            body.U32(strings.Resolve(annotationTexts[n][t]));
            flags |= a.texts[t].empty() ? 0 : 1u << t;
        }
        body.U32(a.value);
        for (const auto& vector : a.vectors)
            for (float value : vector)
                body.F32(value);
        body.U32(flags);
    }
    at.data = 100 + body.Size();
    for (const QpsParameterSpec& p : m_parameters)
        body.Bytes(p.value.data(), p.value.size());
    body.Fill(m_dataPadding);
    at.targets = 100 + body.Size();
    for (size_t n = 0; n < m_targets.size(); ++n) {
        const QpsTargetSpec& t = m_targets[n];
        body.U32(strings.Resolve(targetTexts[n].name)).U32(strings.Resolve(targetTexts[n].semantic));
        body.U32(Hash(t.name)).U32(t.semantic.empty() ? 0 : Hash(t.semantic));
        body.U32(t.kind).U16(t.sizeIndex).U16(0);
    }
    at.sizes = 100 + body.Size();
    for (const QpsSizeSpec& s : m_sizes) {
        body.U32(s.format).U32(s.baseWidth).U32(s.baseHeight).F32(s.widthScale).F32(s.heightScale);
        body.U8(s.renderTarget).U8(s.textureFlag).U8(s.optionSwitch).U8(0);
    }
    at.samplers = 100 + body.Size();
    for (size_t n = 0; n < m_samplers.size(); ++n) {
        const QpsSamplerSpec& s = m_samplers[n];
        body.U32(strings.Resolve(samplerTexts[n].name)).U32(strings.Resolve(samplerTexts[n].semantic));
        body.U32(Hash(s.name)).U32(0);
        body.U16(s.samplerState == 0xFFFF ? static_cast<uint16_t>(n) : s.samplerState).U16(0);
    }
    at.samplerStates = 100 + body.Size();
    for (const QpsSamplerSpec& s : m_samplers)
        body.U32(s.source).U32(s.settings[0]).U32(s.settings[1]).U32(s.settings[2]).U32(s.settings[3]);
    at.passes = 100 + body.Size();
    uint32_t first = 0;
    for (size_t n = 0; n < m_passes.size(); ++n) {
        const QpsPassSpec& p = m_passes[n];
        const uint32_t start = p.firstEntry >= 0 ? static_cast<uint32_t>(p.firstEntry) : first;
        body.U32(strings.Resolve(passTexts[n])).U32(Hash(p.name)).U16(static_cast<uint16_t>(start)).U16(p.entryCount);
        first = start + p.entryCount;
    }
    auto writeMasks = [&](const std::map<std::pair<uint32_t, uint32_t>, MaskEntry>& masks, size_t columns) {
        for (uint32_t p = 0; p < m_passes.size(); ++p) {
            for (uint32_t m = 0; m < columns; ++m) {
                const auto found = masks.find({p, m});
                const MaskEntry mask = found != masks.end() ? found->second : MaskEntry{};
                body.U8(mask.carried).Fill(3).U32(mask.words[0]);
                if (!narrow)
                    body.U32(mask.words[1]).U32(mask.words[2]);
            }
        }
    };
    at.parameterMasks = 100 + body.Size();
    writeMasks(m_parameterMasks, m_parameters.size());
    at.samplerMasks = 100 + body.Size();
    writeMasks(m_samplerMasks, m_samplers.size());
    at.entries = 100 + body.Size();
    for (size_t n = 0; n < m_entries.size(); ++n) {
        const QpsEntrySpec& e = m_entries[n];
        body.U32(strings.Resolve(entryTexts[n])).U32(Hash(e.name)).U32(0);
        body.U32(e.vertexProgram).U32(e.pixelShader).U16(e.reported20).U16(e.entryState).U32(0);
    }
    at.entryStates = 100 + body.Size();
    for (size_t n = 0; n < m_entryStates.size(); ++n) {
        const QpsEntryStateSpec& s = m_entryStates[n];
        body.U32(strings.Resolve(functorTexts[n]));
        for (float argument : s.arguments)
            body.F32(argument);
        body.U16(s.target).U16(s.source).U32(s.clearColour).U8(s.clear).U8(s.clearOnce).U16(0);
        body.I16(s.destinationMargin[0]).I16(s.destinationMargin[1]);
        body.I16(s.sourceMargin[0]).I16(s.sourceMargin[1]);
        body.U32(s.texelOffsets);
        for (uint8_t option : s.options)
            body.U8(option);
    }
    at.renderStates = 100 + body.Size();
    for (const QpsRenderStateSpec& s : m_renderStates)
        body.U8(s.blendEnable).U8(s.alphaTest).U8(s.alphaReference).U8(0).U32(s.blendWord).U32(s.alphaFunction);
    body.Fill(m_padding);
    at.bodyEnd = 100 + body.Size();

    ByteWriter shaders;
    uint32_t largest = 0;
    for (const std::vector<uint8_t>& code : m_pixelShaders) {
        shaders.U32(static_cast<uint32_t>(code.size())).Bytes(code.data(), code.size());
        largest = std::max<uint32_t>(largest, static_cast<uint32_t>(code.size()));
    }
    for (const QpsVertexProgramSpec& program : m_vertexPrograms) {
        shaders.U32(program.familySelector).I32(program.kind).U32(static_cast<uint32_t>(program.code.size()));
        shaders.Bytes(program.code.data(), program.code.size());
        largest = std::max<uint32_t>(largest, static_cast<uint32_t>(program.code.size()));
    }

    ByteWriter file;
    file.Chars("_SPQ").Chars(m_version).Fill(8).U32(100).Fill(32);
    file.U16(static_cast<uint16_t>(m_parameters.size())).U16(static_cast<uint16_t>(m_targets.size()));
    file.U16(static_cast<uint16_t>(m_samplers.size())).U16(static_cast<uint16_t>(m_entries.size()));
    file.U16(static_cast<uint16_t>(m_passes.size())).U16(static_cast<uint16_t>(m_annotations.size()));
    file.U16(static_cast<uint16_t>(m_sizes.size())).U16(static_cast<uint16_t>(m_entryStates.size()));
    file.U16(0).U16(static_cast<uint16_t>(m_renderStates.size())).U32(0);
    file.U32(static_cast<uint32_t>(m_vertexPrograms.size())).U32(static_cast<uint32_t>(m_pixelShaders.size()));
    file.U32(static_cast<uint32_t>(100 + body.Size()));
    file.U32(static_cast<uint32_t>(strings.Bytes().size())).U32(dataSize + m_dataPadding).U32(largest);
    file.Bytes(body.Data(), body.Size());
    at.shaders = file.Size();
    file.Bytes(shaders.Data(), shaders.Size());
    if (layout != nullptr)
        *layout = at;
    return file.Take();
}

}  // namespace testsupport
