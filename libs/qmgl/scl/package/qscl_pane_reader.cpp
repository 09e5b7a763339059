// Section 1 of a layout package: the panes. They lie one after another in
// the section's data area from data offset 0, one kind body each; the first
// 64 bytes of every body (56 before '0052') are the pane record:
//
//   0 u16 pane value 0          2 u16 name item (kind 1)     4 u8 bit 0 visible
//   8 3 x f32 translation       20 4 x f32 rotation quaternion
//   36 2 x f32 scale            44 2 x u16 size             48 u8, 49 u8 pane values
//   50, 52, 54 u16 links: 50 the parent pane (0xFFFF none), 52 and 54 kept
//   56 u8 kind (0-14)           58 u16 user-string item (kind 13, from '0053'; 0xFFFF none)
//
// The 56-byte record moves its words at 4-43 to 8-47, its word at 44 to 48,
// its byte 48 to the kind, its byte 49 (not 0) to the visible bit and its
// u16 at 50 and 52 to 52 and 54.
//
// Kinds 5 and 9 have no body: a package holding one cannot be walked and is
// refused. Bodies of kinds 1, 2, 3 and 7 before '0052' have no known
// conversion and are refused too. What every kind carries behind the
// record, and how it reaches the pane, is in qscl_pane_bodies.cpp.
#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_euler.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/package/qscl_bytes.h"

namespace qmgl::scl {

namespace {

using qscl::LoadU16;
using qscl::LoadU32;
using qscl::LoadF32;

constexpr uint32_t kPaneRecordSize = 64;
constexpr uint32_t kOldPaneRecordSize = 56;
constexpr uint32_t kLargestBody = 736;
constexpr int32_t kReaderMeshKind = 8;
// Mesh bodies: vertex and index items and counts, from '0052'.
constexpr uint32_t kMeshVertexItem = 128;
constexpr uint32_t kMeshIndexItem = 130;
constexpr uint32_t kMeshVertexCount = 132;
constexpr uint32_t kMeshIndexCount = 136;
constexpr uint64_t kMeshVertexBytes = 40;
constexpr uint64_t kMeshIndexBytes = 4;
// Indices are 16-bit when drawn: more vertices cannot be addressed.
constexpr uint32_t kMeshMaxVertices = 65536;
constexpr float kPackageRadiansToDegrees = 57.29578f;

// Body size of `kind` at `version`; 0 for a body the reader cannot walk.
uint32_t GetBodySize(int32_t kind, uint32_t version)
{
    const bool current = version >= qscl::kVersion0052;
    switch (kind) {
    case 0: return current ? 88 : 68;
    case 1: return current ? 144 : 0;
    case 2: return current ? 224 : 0;
    case 3: return current ? 736 : 0;
    case 4: return current ? 104 : 96;
    case 6: return current ? 144 : 136;
    case 7: return current ? 192 : 0;
    case 8: return current ? 228 : 208;
    case 10: return 244;
    case 11: return 208;
    case 12: return 80;
    case 13: return 88;
    case 14: return 128;
    default: return 0;  // 5 and 9 have no body; others are no kind
    }
}

// The 56-byte record in the 64-byte form.
void WidenPaneRecord(const uint8_t* old, uint8_t* record)
{
    std::memset(record, 0, kPaneRecordSize);
    std::memcpy(record, old, 4);
    std::memcpy(record + 8, old + 4, 40);
    std::memcpy(record + 48, old + 44, 4);
    record[56] = old[48];
    record[4] = old[49] != 0 ? 1 : 0;
    std::memcpy(record + 52, old + 50, 4);
}

bool AllFinite(const float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

}  // namespace

bool CQSCLFileReader::ReadPanes(CPaneFactory* factory)
{
    const uint32_t count = m_file.GetSection().recordCount;
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadPane(factory, i, &offset))
            return false;
    }
    return true;
}

bool CQSCLFileReader::ReadPane(CPaneFactory* factory, uint32_t /*index*/, uint64_t* dataOffset)
{
    const bool current = m_version >= qscl::kVersion0052;
    uint8_t record[kPaneRecordSize] = {};
    if (current) {
        if (!m_file.ReadData(*dataOffset, record, kPaneRecordSize))
            return false;
    } else {
        uint8_t old[kOldPaneRecordSize];
        if (!m_file.ReadData(*dataOffset, old, kOldPaneRecordSize))
            return false;
        WidenPaneRecord(old, record);
    }
    const int32_t kind = record[56];
    const uint32_t bodySize = GetBodySize(kind, m_version);
    uint8_t body[kLargestBody] = {};
    if (bodySize == 0 || !m_file.ReadData(*dataOffset, body, bodySize))
        return false;
    *dataOffset += bodySize;

    // Name and user string go to the scratch buffer, each with a terminator.
    uint32_t nameLength = 0;
    const uint8_t* name = m_file.GetItem(qscl::kItemPaneName, static_cast<int16_t>(LoadU16(record + 2)), &nameLength);
    if (name == nullptr || nameLength == 0)
        return false;
    m_scratch.assign(name, name + nameLength);
    m_scratch.push_back('\0');
    size_t userOffset = 0;
    bool hasUser = false;
    if (m_version >= qscl::kVersion0053 && LoadU16(record + 58) != qscl::kNoItem) {
        uint32_t userLength = 0;
        const uint8_t* user =
            m_file.GetItem(qscl::kItemUserString, static_cast<int16_t>(LoadU16(record + 58)), &userLength);
        if (user == nullptr || userLength == 0)
            return false;
        userOffset = m_scratch.size();
        m_scratch.insert(m_scratch.end(), user, user + userLength);
        m_scratch.push_back('\0');
        hasUser = true;
    }

    float transform[9];
    for (int32_t i = 0; i < 9; ++i)
        transform[i] = LoadF32(record + 8 + 4 * i);
    const float scale[2] = {LoadF32(record + 36), LoadF32(record + 40)};
    if (!AllFinite(transform, 9) || !AllFinite(scale, 2))
        return false;

    const uint16_t width = LoadU16(record + 44);
    const uint16_t height = LoadU16(record + 46);
    S_PANE_CREATE_PARAMS params = S_PANE_CREATE_PARAMS::FromSize(width, height);
    if (kind == kReaderMeshKind) {
        // Mesh arrays: counts in 64 bits, every index below the vertex count.
        const uint32_t vertexCount = LoadU32(body + kMeshVertexCount);
        const uint32_t indexCount = LoadU32(body + kMeshIndexCount);
        uint32_t vertexLength = 0;
        uint32_t indexLength = 0;
        const uint8_t* vertices =
            m_file.GetItem(qscl::kItemMeshVertices, static_cast<int16_t>(LoadU16(body + kMeshVertexItem)), &vertexLength);
        const uint8_t* indices =
            m_file.GetItem(qscl::kItemMeshIndices, static_cast<int16_t>(LoadU16(body + kMeshIndexItem)), &indexLength);
        if (vertexCount > kMeshMaxVertices || vertices == nullptr || indices == nullptr ||
            kMeshVertexBytes * vertexCount > vertexLength || kMeshIndexBytes * indexCount > indexLength)
            return false;
        for (uint32_t i = 0; i < indexCount; ++i) {
            if (LoadU32(indices + kMeshIndexBytes * i) >= vertexCount)
                return false;
        }
        // The creator reads the arrays as words: items lie in the section at
        // any byte, so they are copied to word-aligned memory first (valid
        // for the creator's call only).
        m_meshWords.resize((kMeshVertexBytes * vertexCount + kMeshIndexBytes * indexCount) / sizeof(uint32_t));
        uint8_t* words = reinterpret_cast<uint8_t*>(m_meshWords.data());
        if (!m_meshWords.empty()) {
            std::memcpy(words, vertices, kMeshVertexBytes * vertexCount);
            std::memcpy(words + kMeshVertexBytes * vertexCount, indices, kMeshIndexBytes * indexCount);
        }
        const uint64_t vertexAddress = reinterpret_cast<uintptr_t>(words);
        const uint64_t indexAddress = reinterpret_cast<uintptr_t>(words + kMeshVertexBytes * vertexCount);
        params = S_PANE_CREATE_PARAMS{};
        std::memcpy(params.bytes, &vertexAddress, 8);
        std::memcpy(params.bytes + 8, &vertexCount, 4);
        std::memcpy(params.bytes + 16, &indexAddress, 8);
        std::memcpy(params.bytes + 24, &indexCount, 4);
    }
    qscl::SetCreationValues(kind, body, &params);
    CPane* pane = CreatePaneByKind(factory, kind, m_scratch.data(), hasUser ? m_scratch.data() + userOffset : nullptr,
                                   params, m_paneOwnStorage);
    if (pane == nullptr)
        return false;
    // Staged at once, so that a failure below still releases the pane.
    m_panes.push_back(S_STAGED_PANE{pane,
                                    {LoadU16(record + 50), LoadU16(record + 52), LoadU16(record + 54)},
                                    0,
                                    0,
                                    static_cast<uint32_t>(m_layers.size()),
                                    0,
                                    -1,
                                    {}});

    if ((record[4] & 1) == 0)
        pane->SetVisible(false);
    pane->SetTranslation(transform[0], transform[1], transform[2]);
    Math::Matrix44 rotation;
    Math::MatrixFromQuaternion(&rotation, Math::Quaternion{transform[3], transform[4], transform[5], transform[6]});
    Math::Vector4 euler;
    MatrixToEulerXYZ(&euler, rotation);
    pane->SetRotation(euler.x * kPackageRadiansToDegrees, euler.y * kPackageRadiansToDegrees, euler.z * kPackageRadiansToDegrees);
    pane->SetScale(scale[0], scale[1]);
    pane->SetSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    pane->SetPaneValue(0, record[48]);
    pane->SetPaneValue(1, record[49]);
    pane->SetFlags(kPaneWorldValid, false);

    S_STAGED_PANE& staged = m_panes.back();
    const qscl::S_PANE_BODY_CONTEXT context{&m_file, m_version, &m_layers, &m_patterns};
    if (!qscl::ApplyPaneBody(pane, kind, body, context, &staged.storage))
        return false;
    staged.layerCount = static_cast<uint32_t>(m_layers.size()) - staged.firstLayer;
    if (staged.storage.hasTextSettings) {
        staged.textSettings = static_cast<int32_t>(m_textSettings.size());
        m_textSettings.push_back(staged.storage.textSettings);
    }
    return true;
}

bool CQSCLFileReader::LinkPaneBodies()
{
    for (const S_STAGED_PANE& staged : m_panes) {
        for (uint32_t l = 0; l < staged.layerCount; ++l) {
            if (!qscl::LinkPaneLayer(staged.pane, m_layers[staged.firstLayer + l], m_patterns.data(), m_layout))
                return false;
        }
        if (staged.textSettings >= 0 &&
            !qscl::ApplyTextBoxSettings(staged.pane, m_textSettings[static_cast<size_t>(staged.textSettings)]))
            return false;
    }
    return true;
}

}  // namespace qmgl::scl
