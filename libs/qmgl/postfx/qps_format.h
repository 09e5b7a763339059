// The post-effect package file (".qps"): a 100-byte header, a body of
// tables that follow each other without gaps, then the shader section
// (pixel-shader blobs and vertex-program records), which the post-effect
// system reads after the package object exists.
//
// Body, in order: string table; parameter records (44 bytes); annotation
// records (68); parameter data; render-target records (24); size records
// (24); sampler records (20); sampler-state records (20, one per sampler);
// pass records (12); parameter-use masks (passes x parameters entries);
// sampler-use masks (passes x samplers entries); entry records (28);
// entry-state records (48); render-state records (12). A mask entry is 16
// bytes in version "4100" and 8 bytes in version "3100", whose masks the
// loader widens to 16 bytes.
//
// All integers are little-endian; texts are zero-terminated strings of the
// string table named by their byte offset. The records below are the file's
// bytes; the loader reads them in place from its copy of the body.
#pragma once
#include <cstdint>

namespace qmgl {

// "_SPQ" read as a little-endian word, and the two versions "3100", "4100".
constexpr uint32_t kQpsTag = 0x5150535Fu;
constexpr uint32_t kQpsVersion13 = 0x30303133u;
constexpr uint32_t kQpsVersion14 = 0x30303134u;
constexpr uint32_t kQpsHeaderBytes = 100;

// Index values that name nothing.
constexpr uint16_t kQpsNoIndex16 = 0xFFFF;
constexpr uint32_t kQpsNoTexelOffsets = 2147483647u;
// Render-target kind of an input texture that the caller supplies.
constexpr uint32_t kQpsInputTargetKind = 5;
// Type code of a texture parameter.
constexpr uint32_t kQpsTextureType = 85;
// The mask words of a pass cover its first 96 entries.
constexpr uint32_t kQpsMaxPassEntries = 96;
constexpr uint32_t kQpsMaskEntryBytes13 = 8;
constexpr uint32_t kQpsMaskEntryBytes14 = 16;

#pragma pack(push, 1)

struct S_QPS_HEADER {
    uint32_t tag;
    uint32_t version;
    uint8_t unused08[8];
    uint32_t headerSize;
    uint8_t unused14[32];
    uint16_t parameterCount;
    uint16_t renderTargetCount;
    uint16_t samplerCount;
    uint16_t entryCount;
    uint16_t passCount;
    uint16_t annotationCount;
    uint16_t sizeCount;
    uint16_t entryStateCount;
    uint16_t unused44;
    uint16_t renderStateCount;
    uint32_t unused48;
    uint32_t vertexProgramCount;
    uint32_t pixelShaderCount;
    uint32_t fileSize;  // header plus body
    uint32_t stringTableSize;
    uint32_t parameterDataSize;
    uint32_t largestShaderSize;
};
static_assert(sizeof(S_QPS_HEADER) == kQpsHeaderBytes);

struct S_QPS_PARAMETER {
    uint32_t name;
    uint32_t semantic;
    uint32_t nameHash;
    uint32_t semanticHash;  // 0: no semantic
    uint32_t reported16;
    uint32_t type;
    uint8_t reported24;
    uint8_t reported25;
    uint8_t elementCount;
    uint8_t reported27;
    uint8_t exposed;
    uint8_t flag29;
    uint8_t unused30[2];
    uint16_t annotation;  // kQpsNoIndex16: none
    uint8_t unused34[2];
    uint32_t size;
    uint32_t offset;  // into the parameter data
};
static_assert(sizeof(S_QPS_PARAMETER) == 44);

struct S_QPS_ANNOTATION {
    uint32_t texts[3];  // valid where flag bits 0-2 are set
    uint32_t value;
    float vectors[3][4];
    uint32_t flags;
};
static_assert(sizeof(S_QPS_ANNOTATION) == 68);

struct S_QPS_RENDER_TARGET {
    uint32_t name;
    uint32_t semantic;
    uint32_t nameHash;
    uint32_t semanticHash;
    uint32_t kind;       // 0-2 fixed pool slots, 3 scratch, 4 private, 5 input
    uint16_t sizeIndex;  // kQpsNoIndex16: none
    uint8_t unused22[2];
};
static_assert(sizeof(S_QPS_RENDER_TARGET) == 24);

struct S_QPS_SIZE {
    uint32_t format;
    uint32_t baseWidth;
    uint32_t baseHeight;
    float widthScale;
    float heightScale;
    uint8_t renderTarget;   // kind-4 targets: render target, else plain texture
    uint8_t textureFlag;    // kind-4 plain textures: creation flag
    uint8_t optionSwitch;   // 0: creation option 1
    uint8_t unused23;
};
static_assert(sizeof(S_QPS_SIZE) == 24);

struct S_QPS_SAMPLER {
    uint32_t name;
    uint32_t semantic;
    uint32_t nameHash;
    uint32_t unused12;
    uint16_t samplerState;
    uint8_t unused18[2];
};
static_assert(sizeof(S_QPS_SAMPLER) == 20);

struct S_QPS_SAMPLER_STATE {
    uint32_t source;  // render-target index
    uint32_t settings[4];  // A, B, C, D; low two bits each
};
static_assert(sizeof(S_QPS_SAMPLER_STATE) == 20);

struct S_QPS_PASS {
    uint32_t name;
    uint32_t nameHash;
    uint16_t firstEntry;
    uint16_t entryCount;
};
static_assert(sizeof(S_QPS_PASS) == 12);

// A mask entry as the loader keeps it (version "3100" entries are widened).
struct S_QPS_MASK {
    uint8_t carried;
    uint8_t unused[3];
    uint32_t words[3];  // entries 0-31, 32-63, 64-95 of the pass
};
static_assert(sizeof(S_QPS_MASK) == kQpsMaskEntryBytes14);

struct S_QPS_ENTRY {
    uint32_t name;
    uint32_t nameHash;
    uint8_t unused08[4];
    uint32_t vertexProgram;
    uint32_t pixelShader;
    uint16_t reported20;
    uint16_t entryState;  // kQpsNoIndex16: none
    uint8_t unused24[4];
};
static_assert(sizeof(S_QPS_ENTRY) == 28);

struct S_QPS_ENTRY_STATE {
    uint32_t functorName;  // text; empty: no functor
    float arguments[4];
    uint16_t target;  // kQpsNoIndex16: none
    uint16_t source;
    uint32_t clearColour;
    uint8_t clear;
    uint8_t clearOnce;
    uint8_t unused30[2];
    int16_t destinationMargin[2];
    int16_t sourceMargin[2];
    uint32_t texelOffsets;  // parameter index; kQpsNoTexelOffsets: none
    uint8_t options[4];     // 255: keep the functor's default
};
static_assert(sizeof(S_QPS_ENTRY_STATE) == 48);

struct S_QPS_RENDER_STATE {
    uint8_t blendEnable;
    uint8_t alphaTest;
    uint8_t alphaReference;
    uint8_t unused3;
    uint32_t blendWord;
    uint32_t alphaFunction;  // low eight bits
};
static_assert(sizeof(S_QPS_RENDER_STATE) == 12);

#pragma pack(pop)

}  // namespace qmgl
