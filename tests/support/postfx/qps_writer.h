// Builds post-effect package files (".qps") for tests: the 100-byte header,
// the body tables in file order, the parameter- and sampler-use masks in the
// 16-byte ("4100") or 8-byte ("3100") form, and the shader section (pixel
// blobs and vertex-program records, e.g. from ShaderContainerWriter).
//
// Texts go into the string table in the order they are met; an empty text is
// written as "no text" (an offset past the table). Name hashes are the
// engine's x31 hash of the whole text. Build() also reports where each
// section starts, so that tests can damage a package byte by byte.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct QpsParameterSpec {
    QpsParameterSpec() = default;
    QpsParameterSpec(std::string n, std::string s, uint32_t t, std::vector<uint8_t> v = {})
        : name(std::move(n)), semantic(std::move(s)), type(t), value(std::move(v))
    {
    }
    std::string name;
    std::string semantic;
    uint32_t type = 25;        // four floats
    uint8_t elementCount = 0;
    uint8_t exposed = 1;
    uint16_t annotation = 0xFFFF;
    uint32_t reported16 = 0;
    std::vector<uint8_t> value;  // its size is the record's size
};

struct QpsAnnotationSpec {
    std::string texts[3];  // flag bit n is set for a non-empty text n
    uint32_t value = 0;
    float vectors[3][4] = {};
};

struct QpsTargetSpec {
    QpsTargetSpec() = default;
    QpsTargetSpec(std::string n, std::string s, uint32_t k, uint16_t size = 0xFFFF)
        : name(std::move(n)), semantic(std::move(s)), kind(k), sizeIndex(size)
    {
    }
    std::string name;
    std::string semantic;
    uint32_t kind = 3;
    uint16_t sizeIndex = 0xFFFF;
};

struct QpsSizeSpec {
    uint32_t format = 1;
    uint32_t baseWidth = 0;
    uint32_t baseHeight = 0;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    uint8_t renderTarget = 1;
    uint8_t textureFlag = 0;
    uint8_t optionSwitch = 0;
};

// A sampler record and the sampler-state record of the same index.
struct QpsSamplerSpec {
    QpsSamplerSpec() = default;
    QpsSamplerSpec(std::string n, std::string s, uint32_t from) : name(std::move(n)), semantic(std::move(s)), source(from)
    {
    }
    std::string name;
    std::string semantic;
    uint16_t samplerState = 0xFFFF;  // 0xFFFF: its own index
    uint32_t source = 0;             // render-target index
    uint32_t settings[4] = {};       // A, B, C, D
};

struct QpsPassSpec {
    QpsPassSpec() = default;
    QpsPassSpec(std::string n, uint16_t count, int32_t first = -1) : name(std::move(n)), entryCount(count), firstEntry(first)
    {
    }
    std::string name;
    uint16_t entryCount = 1;
    int32_t firstEntry = -1;  // -1: where the previous pass ends
};

struct QpsEntrySpec {
    QpsEntrySpec() = default;
    explicit QpsEntrySpec(std::string n, uint16_t state = 0xFFFF) : name(std::move(n)), entryState(state) {}
    std::string name;
    uint32_t vertexProgram = 0;
    uint32_t pixelShader = 0;
    uint16_t reported20 = 0;
    uint16_t entryState = 0xFFFF;
};

struct QpsEntryStateSpec {
    std::string functor;
    float arguments[4] = {};
    uint16_t target = 0xFFFF;
    uint16_t source = 0xFFFF;
    uint32_t clearColour = 0;
    uint8_t clear = 0;
    uint8_t clearOnce = 0;
    int16_t destinationMargin[2] = {0, 0};
    int16_t sourceMargin[2] = {0, 0};
    uint32_t texelOffsets = 2147483647u;
    uint8_t options[4] = {255, 255, 255, 255};
};

struct QpsRenderStateSpec {
    uint8_t blendEnable = 0;
    uint8_t alphaTest = 0;
    uint8_t alphaReference = 0;
    uint32_t blendWord = 0x00554400u;
    uint32_t alphaFunction = 7;
};

struct QpsVertexProgramSpec {
    QpsVertexProgramSpec() = default;
    QpsVertexProgramSpec(uint32_t selector, int32_t k, std::vector<uint8_t> bytes)
        : familySelector(selector), kind(k), code(std::move(bytes))
    {
    }
    uint32_t familySelector = 4;
    int32_t kind = 0;
    std::vector<uint8_t> code;
};

// Absolute file positions of what Build wrote.
struct QpsLayout {
    size_t strings = 0, parameters = 0, annotations = 0, data = 0, targets = 0, sizes = 0, samplers = 0;
    size_t samplerStates = 0, passes = 0, parameterMasks = 0, samplerMasks = 0, entries = 0, entryStates = 0;
    size_t renderStates = 0, bodyEnd = 0, shaders = 0;
};

class QpsWriter {
public:
    // "4100" (16-byte masks) or "3100" (8-byte masks).
    explicit QpsWriter(std::string version = "4100") : m_version(std::move(version)) {}

    // Each returns the new record's index.
    uint32_t Parameter(const QpsParameterSpec& spec);
    uint32_t Annotation(const QpsAnnotationSpec& spec);
    uint32_t Target(const QpsTargetSpec& spec);
    uint32_t Size(const QpsSizeSpec& spec);
    uint32_t Sampler(const QpsSamplerSpec& spec);
    uint32_t Pass(const QpsPassSpec& spec);
    uint32_t Entry(const QpsEntrySpec& spec);
    uint32_t EntryState(const QpsEntryStateSpec& spec);
    uint32_t RenderState(const QpsRenderStateSpec& spec);
    uint32_t PixelShader(std::vector<uint8_t> code);
    uint32_t VertexProgram(const QpsVertexProgramSpec& spec);
    // Entries `bits` (bit k: entry k of the pass, k < 96) use the parameter
    // or sampler; `carried` is the entry's first byte.
    void UseParameter(uint32_t pass, uint32_t parameter, std::vector<uint32_t> entries, uint8_t carried = 0);
    void UseSampler(uint32_t pass, uint32_t sampler, std::vector<uint32_t> entries, uint8_t carried = 0);
    // Bytes appended to the body after the last table (the loader ignores them).
    void BodyPadding(uint32_t bytes) { m_padding = bytes; }
    // Extra parameter-data bytes beyond the values.
    void DataPadding(uint32_t bytes) { m_dataPadding = bytes; }

    std::vector<uint8_t> Build(QpsLayout* layout = nullptr) const;

    // Offsets of the header fields, for tests that patch them.
    static constexpr size_t kHeaderSizeField = 0x10;
    static constexpr size_t kParameterCountField = 0x34;
    static constexpr size_t kEntryCountField = 0x3A;
    static constexpr size_t kPassCountField = 0x3C;
    static constexpr size_t kFileSizeField = 0x54;

private:
    struct MaskEntry {
        uint8_t carried = 0;
        uint32_t words[3] = {};
    };

    std::string m_version;
    std::vector<QpsParameterSpec> m_parameters;
    std::vector<QpsAnnotationSpec> m_annotations;
    std::vector<QpsTargetSpec> m_targets;
    std::vector<QpsSizeSpec> m_sizes;
    std::vector<QpsSamplerSpec> m_samplers;
    std::vector<QpsPassSpec> m_passes;
    std::vector<QpsEntrySpec> m_entries;
    std::vector<QpsEntryStateSpec> m_entryStates;
    std::vector<QpsRenderStateSpec> m_renderStates;
    std::vector<std::vector<uint8_t>> m_pixelShaders;
    std::vector<QpsVertexProgramSpec> m_vertexPrograms;
    std::map<std::pair<uint32_t, uint32_t>, MaskEntry> m_parameterMasks;
    std::map<std::pair<uint32_t, uint32_t>, MaskEntry> m_samplerMasks;
    uint32_t m_padding = 0;
    uint32_t m_dataPadding = 0;
};

}  // namespace testsupport
