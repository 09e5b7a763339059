// The animation sections of a layout package.
//
// Key curves (section 9 from '0055'; the 32-byte head of the old-form
// records): 0 f64 default, 8 f64 minimum, 16 f64 maximum, 24 u16 key item
// (kind 3: 64-byte keys of seven f64 - time, out-handle time and value,
// in-handle time and value, out value, in value - and an i8 segment kind at
// 56). Old-form section 2 (before '0055'; 40 bytes from '0048', else 32):
// the head, then u16 pane index at 32 (26), i8 curve kind at 35 (29), u8
// target index at 36 (30; 0 before '0028'). Curve bindings (section 2 from
// '0055', 12 bytes): u32 curve index, u16 pane index at 4, i8 kind at 7,
// u8 target at 8.
//
// Animations (section 4; 44 bytes from '0052', 36 from '0032', else 20;
// older forms converted), events (section 6; 72 bytes from '0042', else
// 28), settings (section 5; 112 bytes from '0044', else 16), mesh vertex
// handles (section 7, 80 bytes) and their curves (section 8, 20 bytes from
// '0055', else 48).
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/package/qscl_bytes.h"

namespace qmgl::scl {

namespace {

using qscl::LoadU16;
using qscl::LoadU32;
using qscl::LoadF32;
using qscl::LoadF64;

constexpr uint32_t kCurveHeadSize = 32;
constexpr uint32_t kOldCurveSize = 40;
constexpr uint32_t kOlderCurveSize = 32;
constexpr uint32_t kBindingSize = 12;
constexpr uint32_t kStoredKeySize = 64;
constexpr uint32_t kAnimationSize = 44;
constexpr uint32_t kAnimationSize32 = 36;
constexpr uint32_t kAnimationSizeOld = 20;
constexpr uint32_t kEventSize = 72;
constexpr uint32_t kEventSizeOld = 28;
constexpr uint32_t kSettingsSize = 112;
constexpr uint32_t kSettingsSizeOld = 16;
constexpr uint32_t kVertexHandleSize = 80;
constexpr uint32_t kVertexCurveSize = 20;
constexpr uint32_t kVertexCurveSizeOld = 48;
// Frame flag word of records before '0032': bits 7, 11, 12 and 13 set.
constexpr uint32_t kOldAnimationFlags = 0x3880;
constexpr uint32_t kAlwaysSetFlag = 1u << 13;

// Finite doubles beyond the float range become the largest float, so the
// conversion stays defined; infinities and NaN convert as they are.
float ToFloat(double value)
{
    if (std::isfinite(value)) {
        if (value > FLT_MAX)
            return FLT_MAX;
        if (value < -FLT_MAX)
            return -FLT_MAX;
    }
    return static_cast<float>(value);
}

uint32_t Bit(uint32_t word, uint32_t bit)
{
    return (word >> bit) & 1;
}

}  // namespace

namespace qscl {

uint32_t MapAnimationOptionBits(uint32_t flags, uint32_t version, uint32_t current)
{
    const uint32_t f = flags;
    uint32_t bits = current & ~uint32_t{0xFFF};
    bits |= Bit(f, 0) << 0;
    bits |= (version >= kVersion0060 ? Bit(f, 16) : 1u) << 1;
    bits |= Bit(f, 3) << 2;
    bits |= Bit(f, 2) << 3;
    bits |= ((f & 0xF0) != 0 ? 1u : 0u) << 4;
    bits |= ((f & 0x700) != 0 ? 1u : 0u) << 5;
    bits |= Bit(f, 1) << 6;
    bits |= Bit(f, 13) << 7;
    bits |= Bit(f, 11) << 8;
    bits |= Bit(f, 12) << 9;
    bits |= Bit(f, 14) << 10;
    bits |= Bit(f, 15) << 11;
    return bits;
}

uint32_t MapAnimationSubTrackBits(uint32_t flags, uint32_t current)
{
    return (current & ~uint32_t{0x7F}) | ((flags >> 4) & 0x7F);
}

}  // namespace qscl

bool CQSCLFileReader::StageCurve(const uint8_t* record)
{
    const bool ownStorage = (m_layout->GetLayoutFlags() & CLayout::kFlagDynamicStorage) != 0;
    CAnimationCurve* curve = CAnimationCurve::Create(m_layout->GetObjectAllocator(), ownStorage);
    if (curve == nullptr)
        return false;
    S_STAGED_CURVE staged{curve, static_cast<uint32_t>(m_keys.size()), 0};
    m_curves.push_back(staged);
    uint32_t length = 0;
    const uint8_t* keys = m_file.GetItem(qscl::kItemKeys, static_cast<int16_t>(LoadU16(record + 24)), &length);
    if (keys == nullptr)
        return true;  // no keys: the curve stays as created
    const uint32_t count = length / kStoredKeySize;
    curve->SetDefaultValue(ToFloat(LoadF64(record)));
    curve->SetLimits(ToFloat(LoadF64(record + 8)), ToFloat(LoadF64(record + 16)));
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* stored = keys + uint64_t{k} * kStoredKeySize;
        S_ANIMATION_KEY key{};
        key.time = ToFloat(LoadF64(stored));
        key.outHandleTime = ToFloat(LoadF64(stored + 8));
        key.outHandleValue = ToFloat(LoadF64(stored + 16));
        key.inHandleTime = ToFloat(LoadF64(stored + 24));
        key.inHandleValue = ToFloat(LoadF64(stored + 32));
        key.outValue = ToFloat(LoadF64(stored + 40));
        key.inValue = ToFloat(LoadF64(stored + 48));
        key.kind = static_cast<int8_t>(stored[56]);
        // A key the curve cannot sample (a NaN or infinite time or value) fails the section.
        if (!std::isfinite(key.time) || !std::isfinite(key.outHandleTime) || !std::isfinite(key.outHandleValue) ||
            !std::isfinite(key.inHandleTime) || !std::isfinite(key.inHandleValue) || !std::isfinite(key.outValue) ||
            !std::isfinite(key.inValue))
            return false;
        m_keys.push_back(key);
    }
    m_curves.back().keyCount = count;
    if (count > 0) {
        const float end = m_keys.back().time;
        curve->SetEndTime(end < 0.0f ? 0.0f : end);
    }
    return true;
}

bool CQSCLFileReader::ReadKeyCurves()
{
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kCurveHeadSize];
        if (!m_file.ReadRecord(i, record, sizeof(record)) || !StageCurve(record))
            return false;
    }
    return true;
}

bool CQSCLFileReader::ReadCurveBindings()
{
    // Section 9 came just before: its curves are all the reader has.
    const auto curveCount = static_cast<uint32_t>(m_curves.size());
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kBindingSize];
        if (!m_file.ReadRecord(i, record, sizeof(record)))
            return false;
        const uint32_t curve = LoadU32(record);
        const uint16_t pane = LoadU16(record + 4);
        if (curve >= curveCount || pane >= m_panes.size())
            return false;
        m_bindings.push_back(S_STAGED_BINDING{curve, pane, static_cast<int8_t>(record[7]), record[8]});
    }
    return true;
}

bool CQSCLFileReader::ReadOldCurves()
{
    const uint32_t capacity = m_version >= qscl::kVersion0048 ? kOldCurveSize : kOlderCurveSize;
    const uint32_t count = m_file.GetSection().recordCount;
    if (count > m_header.section2Count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kOldCurveSize] = {};
        if (!m_file.ReadRecord(i, record, capacity))
            return false;
        if (capacity == kOlderCurveSize) {
            // Widen: pane index, kind and target move up to 32, 35 and 36.
            const uint8_t pane[2] = {record[26], record[27]};
            const uint8_t kind = record[29];
            const uint8_t target = record[30];
            std::memset(record + 26, 0, kOldCurveSize - 26);
            record[32] = pane[0];
            record[33] = pane[1];
            record[35] = kind;
            record[36] = target;
        }
        const uint16_t pane = LoadU16(record + 32);
        if (pane >= m_panes.size() || !StageCurve(record))
            return false;
        const int32_t target = m_version >= qscl::kVersion0028 ? record[36] : 0;
        m_bindings.push_back(S_STAGED_BINDING{static_cast<uint32_t>(m_curves.size() - 1), pane,
                                              static_cast<int8_t>(record[35]), target});
    }
    return true;
}

bool CQSCLFileReader::ReadAnimations()
{
    const uint32_t capacity = m_version >= qscl::kVersion0052   ? kAnimationSize
                              : m_version >= qscl::kVersion0032 ? kAnimationSize32
                                                                : kAnimationSizeOld;
    const bool ownStorage = (m_layout->GetLayoutFlags() & CLayout::kFlagDynamicStorage) != 0;
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t raw[kAnimationSize];
        if (!m_file.ReadRecord(i, raw, capacity))
            return false;
        uint8_t record[kAnimationSize] = {};
        uint32_t flags = 0;
        if (capacity == kAnimationSize) {
            std::memcpy(record, raw, sizeof(record));
            flags = LoadU32(raw + 4);
        } else {
            std::memcpy(record, raw, 4);
            std::memcpy(record + 8, raw + 4, 4);
            if (capacity == kAnimationSize32) {
                record[14] = static_cast<uint8_t>(9999 & 0xFF);
                record[15] = static_cast<uint8_t>(9999 >> 8);
                std::memcpy(record + 16, raw + 20, 2);
                record[18] = raw[19];
                for (uint32_t b = 0; b <= 10; ++b)
                    flags |= (raw[8 + b] != 0 ? 1u : 0u) << b;
                flags |= (raw[27] != 0 ? 1u : 0u) << 11;
                flags |= (raw[26] != 0 ? 1u : 0u) << 12;
                flags |= kAlwaysSetFlag;
            } else {
                std::memcpy(record + 16, raw + 14, 2);
                record[18] = raw[16];
                flags = kOldAnimationFlags;
                for (uint32_t b = 0; b < 4; ++b)
                    flags |= (raw[8 + b] != 0 ? 1u : 0u) << b;
                if (raw[13] != 0)
                    flags |= 0x70;
                if (raw[12] != 0)
                    flags |= 0x700;
            }
        }
        uint32_t nameLength = 0;
        const uint8_t* name = m_file.GetItem(qscl::kItemAnimationName, static_cast<int16_t>(LoadU16(record)),
                                             &nameLength);
        if (name == nullptr || nameLength == 0)
            return false;
        S_STAGED_ANIMATION staged{nullptr, StoreString(name, nameLength), static_cast<uint32_t>(m_indices.size()), 0,
                                  0};
        if (LoadU16(record + 2) != qscl::kNoItem) {
            uint32_t listLength = 0;
            const uint8_t* list = m_file.GetItem(qscl::kItemAnimationGroups, static_cast<int16_t>(LoadU16(record + 2)),
                                                 &listLength);
            if (list == nullptr || listLength / 2 == 0)
                return false;
            staged.groupCount = listLength / 2;
            for (uint32_t g = 0; g < staged.groupCount; ++g)
                m_indices.push_back(LoadU16(list + 2 * g));
        }
        CAnimationData* data = CAnimationData::Create(m_layout->GetObjectAllocator(), m_layout, ownStorage);
        if (data == nullptr)
            return false;
        staged.data = data;
        m_animations.push_back(staged);
        data->SetFrameRange(LoadU16(record + 8), LoadU16(record + 10));
        const auto first = static_cast<int16_t>(LoadU16(record + 12));
        const auto last = static_cast<int16_t>(LoadU16(record + 14));
        data->SetItemRange(first < 0 ? 0 : first, last < 0 ? 0 : last);
        data->SetValue(static_cast<int8_t>(record[18]));
        data->SetOptionBits(qscl::MapAnimationOptionBits(flags, m_version, data->GetOptionBits()));
        data->SetSubTrackBits(qscl::MapAnimationSubTrackBits(flags, data->GetSubTrackBits()));
    }
    return true;
}

bool CQSCLFileReader::ReadSettings()
{
    const uint32_t capacity = m_version >= qscl::kVersion0044 ? kSettingsSize : kSettingsSizeOld;
    uint8_t raw[kSettingsSize];
    if (!m_file.ReadRecord(0, raw, capacity))
        return false;
    float values[CLayout::kSettingValueCount] = {};
    uint32_t flags = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (m_version >= qscl::kVersion0044) {
        for (uint32_t i = 0; i < 3; ++i) {
            values[i] = LoadF32(raw + 4 + 4 * i);
            values[4 + i] = LoadF32(raw + 16 + 4 * i);
        }
        // Vector C is copied as its bit patterns.
        std::memcpy(&values[8], raw + 28, 16);
        values[12] = LoadF32(raw);
        values[13] = LoadF32(raw + 44);
        values[14] = LoadF32(raw + 48);
        if (m_version >= qscl::kVersion0052) {
            flags = LoadU32(raw + 52) & 7;
            offsetX = static_cast<int32_t>(LoadU32(raw + 56));
            offsetY = static_cast<int32_t>(LoadU32(raw + 60));
        } else {
            flags = (raw[60] != 0 ? 1u : 0u) | (raw[61] != 0 ? 2u : 0u) | (raw[62] != 0 ? 4u : 0u);
            offsetX = static_cast<int32_t>(LoadU32(raw + 52));
            offsetY = static_cast<int32_t>(LoadU32(raw + 56));
        }
    } else {
        flags = (raw[12] != 0 ? 1u : 0u) | (raw[13] != 0 ? 2u : 0u);
        offsetX = static_cast<int32_t>(LoadU32(raw + 4));
        offsetY = static_cast<int32_t>(LoadU32(raw + 8));
    }
    values[3] = 1.0f;
    values[7] = 1.0f;
    CLayout* layout = m_layout;
    // Panes of the layout carry kPaneLayoutOption exactly when bit 0 is set.
    layout->SetPaneOption((flags & 1) != 0 ? 0 : 1);
    layout->SetScreenOffset(offsetX, offsetY, true);
    if (m_version >= qscl::kVersion0025)
        layout->SetDepthSort((flags & 2) != 0);
    layout->SetSettingsSwitch(static_cast<uint8_t>((flags >> 2) & 1));
    for (uint32_t i = 0; i < CLayout::kSettingValueCount; ++i)
        layout->SetSettingValue(i, values[i]);
    return true;
}

bool CQSCLFileReader::ReadEvents()
{
    const uint32_t capacity = m_version >= qscl::kVersion0042 ? kEventSize : kEventSizeOld;
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kEventSize];
        if (!m_file.ReadRecord(i, record, capacity))
            return false;
        const uint16_t animation = LoadU16(record + 8);
        if (animation >= m_animations.size())
            continue;  // an event of no animation is dropped
        S_STAGED_EVENT staged{animation, {}};
        staged.event.word0 = LoadU32(record);
        for (uint32_t w = 0; w < 5; ++w)
            staged.event.values[w] = LoadU32(record + 12 + 4 * w);
        staged.event.word4 = LoadU32(record + 4);
        staged.event.byte10 = record[10];
        m_events.push_back(staged);
        ++m_animations[animation].eventCount;
    }
    return true;
}

bool CQSCLFileReader::ReadVertexHandles()
{
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        // A short record fails the section: read with a zero tail it would
        // silently bind a vertex of pane 0.
        uint8_t record[kVertexHandleSize];
        if (m_file.GetRecordSize() != kVertexHandleSize || !m_file.ReadRecord(i, record, sizeof(record)))
            return false;
        // Only mesh panes have vertex animators, and no pane of this layout
        // can be one (the factory makes none yet): every record is skipped
        // and adds no handle entry.
    }
    return true;
}

bool CQSCLFileReader::ReadVertexCurves()
{
    const bool current = m_version >= qscl::kVersion0055;
    const uint32_t capacity = current ? kVertexCurveSize : kVertexCurveSizeOld;
    const uint32_t count = m_file.GetSection().recordCount;
    const uint32_t handleEntries = 0;  // see ReadVertexHandles
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kVertexCurveSizeOld];
        if (!m_file.ReadRecord(i, record, capacity))
            return false;
        uint16_t entry = 0;
        if (current) {
            if (LoadU32(record) >= m_curves.size())
                return false;
            entry = LoadU16(record + 4);
        } else {
            if (!StageCurve(record))
                return false;
            entry = LoadU16(record + 32);
        }
        if (entry >= handleEntries)
            return false;
    }
    return true;
}

}  // namespace qmgl::scl
