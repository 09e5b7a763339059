#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/package/qscl_bytes.h"

#include <algorithm>
#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/resource/resource_value.h"

namespace qmgl::scl {

namespace {

using qscl::LoadU16;
using qscl::LoadU32;

// The name the pre-count sizes every pane with; longer names use the
// arena's slack (or its fallback).
constexpr char kPrecountName[] = "********************";
// Bytes of one key-curve key record and one index word, per header word.
constexpr uint64_t kPrecountKeyBytes = 40;
constexpr uint64_t kPrecountIndexBytes = 4;
// One mesh vertex handle.
constexpr uint64_t kPrecountVertexHandleBytes = 80;
// Bookkeeping of the animation records beside their objects.
constexpr uint64_t kPrecountAnimationExtra = 144;
constexpr uint64_t kPrecountSlack = 256;
// The second arena: bytes the caller's extra and the pool's head add, and
// what each allocation may cost the pool beyond its rounded size.
constexpr uint64_t kPoolBaseBytes = 128;
constexpr uint64_t kPoolAllocationSlack = 64;
// The most header bytes any version has.
constexpr uint32_t kLargestHeader = qscl::kMagicAndVersionSize + qscl::kHeaderSize92;
// Section 0 records, section 3 records.
constexpr uint32_t kResourceRecordSize = 8;
constexpr uint32_t kGroupRecordSize = 4;

uint64_t Up16(uint64_t value)
{
    return (value + 15) & ~uint64_t{15};
}

}  // namespace

CQSCLFileReader::CQSCLFileReader(IMemoryAllocator* allocator, IMemoryAllocator* fallback, CGraphicsDevice* device,
                                 CAllocatorHolder* defaultHolder)
    : m_allocator(allocator), m_device(device), m_defaultHolder(defaultHolder)
{
    CAllocatorHolder::Retain(m_defaultHolder);
    m_file.SetAllocators(allocator, fallback);
}

CQSCLFileReader::~CQSCLFileReader()
{
    Close();
    ReleaseStaged();
    CAllocatorHolder::Drop(m_defaultHolder);
}

bool CQSCLFileReader::Open(CByteArrayInputStream* stream, uint32_t value)
{
    Close();
    m_version = 0;
    if (stream == nullptr)
        return false;
    m_file.SetStream(stream);
    // Magic and version first, then only the header that version has: a
    // package may end right behind a short header.
    uint8_t bytes[kLargestHeader] = {};
    uint64_t got = stream->Read(bytes, 0, qscl::kMagicAndVersionSize);
    if (got == qscl::kMagicAndVersionSize)
        got += stream->Read(bytes, got, qscl::GetHeaderSize(qscl::LoadU32(bytes + 4)));
    uint64_t consumed = 0;
    qscl::S_QSCL_HEADER header{};
    if (!qscl::ReadHeader(bytes, got, &header, &consumed)) {
        Close();
        return false;
    }
    // Sections before the first of type 0 are skipped unread.
    qscl::S_SECTION_INFO info{};
    bool found = header.sectionCount == 0;
    if (found)
        info.fileOffset = m_file.GetFileOffset();
    for (uint32_t i = 0; !found && i < header.sectionCount; ++i) {
        if (!m_file.ReadSectionRecord(&info)) {
            Close();
            return false;
        }
        if (info.type == qscl::kSectionResourceNames) {
            found = true;
            break;
        }
        if (!m_file.SkipSectionBody(info)) {
            Close();
            return false;
        }
    }
    if (!found || !m_file.LoadSection(info)) {
        Close();
        return false;
    }
    m_header = header;
    if (header.version - qscl::kVersion0024 > qscl::kVersion0060 - qscl::kVersion0024)
        return false;  // the section stays loaded until Close
    m_version = header.version;
    m_value = value;
    return true;
}

void CQSCLFileReader::Close()
{
    m_file.Close();
}

uint64_t CQSCLFileReader::ComputeArenaSize() const
{
    const qscl::S_QSCL_HEADER& h = m_header;
    uint64_t size = 0;
    for (int32_t kind = 0; kind < kPaneKindCount; ++kind) {
        const uint64_t count = qscl::GetHeaderKindCount(h, kind);
        if (count != 0)
            size += count * Up16(GetPaneKindAllocationSize(kind, kPrecountName, nullptr));
    }
    size += kPrecountKeyBytes * h.keyCount + kPrecountIndexBytes * h.keyCountCopy;
    size += kPrecountVertexHandleBytes * h.section7Count;
    const uint64_t curve = Up16(CAnimationCurve::GetSize());
    // Section-9 curves are counted too: from '0055' the section-2 count is
    // that of the bindings, not of the curves.
    size += curve * (uint64_t{h.section8Count} + h.section2Count + h.keyCurveCount);
    size += Up16(CPaneGroup::GetObjectSize()) * h.groupCount;
    size += (Up16(CAnimationData::GetSize()) + kPrecountAnimationExtra) * h.animationCount;
    return size + kPrecountSlack;
}

uint32_t CQSCLFileReader::StoreString(const uint8_t* bytes, uint32_t length)
{
    const auto offset = static_cast<uint32_t>(m_strings.size());
    m_strings.insert(m_strings.end(), bytes, bytes + length);
    m_strings.push_back('\0');
    return offset;
}

void CQSCLFileReader::ReleaseStaged()
{
    for (S_STAGED_PANE& pane : m_panes) {
        if (pane.pane != nullptr)
            pane.pane->ReleaseReference();
    }
    for (S_STAGED_ANIMATION& animation : m_animations) {
        if (animation.data != nullptr)
            animation.data->ReleaseReference();
    }
    for (S_STAGED_CURVE& curve : m_curves) {
        if (curve.curve != nullptr)
            curve.curve->ReleaseReference();
    }
    m_strings.clear();
    m_indices.clear();
    m_resources.clear();
    m_panes.clear();
    m_groups.clear();
    m_animations.clear();
    m_events.clear();
    m_curves.clear();
    m_keys.clear();
    m_bindings.clear();
    m_layers.clear();
    m_textSettings.clear();
    m_patterns.clear();
}

CLayout* CQSCLFileReader::Build(const S_QSCL_BUILD_PARAMS& params)
{
    if (m_version == 0 || !m_file.IsSectionLoaded())
        return nullptr;
    ReleaseStaged();
    CLayout* layout = CLayout::Create(m_allocator, m_device, nullptr, 0, ComputeArenaSize(), params.dynamicLayout);
    if (layout == nullptr)
        return nullptr;
    m_layout = layout;
    layout->SetScreenSize(params.screenWidth, params.screenHeight);
    layout->SetReferenceSize(params.referenceWidth, params.referenceHeight);
    m_paneOwnStorage = params.paneOwnStorage;
    // The staging arrays take their sizes from the header once.
    m_resources.reserve(m_header.resourceNameCount);
    m_panes.reserve(m_header.paneCount);
    m_groups.reserve(m_header.groupCount);
    m_animations.reserve(m_header.animationCount);
    m_events.reserve(m_header.eventCount);
    m_curves.reserve(uint64_t{m_header.keyCurveCount} + m_header.section2Count);
    m_bindings.reserve(m_header.section2Count);

    CPaneFactory factory;
    CLayoutSystem* system = params.layoutSystem;
    factory.Init(system, layout->GetObjectAllocator(), system != nullptr ? system->GetFontSystem() : nullptr,
                 params.factoryMode);
    // Render-target panes make their targets on the layout's device.
    factory.SetDevice(m_device);
    const bool built = ReadSections(&factory) && Attach(params);
    ReleaseStaged();
    m_layout = nullptr;
    if (!built) {
        layout->ReleaseReference();
        return nullptr;
    }
    layout->ApplyAnimationToAll(0.0f);
    layout->UpdatePanes(nullptr, 0.0f);
    return layout;
}

bool CQSCLFileReader::NextSectionOfType(uint32_t type)
{
    return m_file.NextSection() && m_file.GetSection().type == type;
}

bool CQSCLFileReader::ReadSections(CPaneFactory* factory)
{
    const qscl::S_QSCL_HEADER& h = m_header;
    const bool newCurves = m_version >= qscl::kVersion0055;
    if (m_file.GetSection().type != qscl::kSectionResourceNames || !ReadResourceNames())
        return false;
    if (!NextSectionOfType(qscl::kSectionPanes) || !ReadPanes(factory))
        return false;
    if (!newCurves && !(NextSectionOfType(qscl::kSectionCurveBindings) && ReadOldCurves()))
        return false;
    if (!NextSectionOfType(qscl::kSectionGroups) || !ReadGroups())
        return false;
    if (!NextSectionOfType(qscl::kSectionAnimations) || !ReadAnimations())
        return false;
    if (!NextSectionOfType(qscl::kSectionSettings) || !ReadSettings())
        return false;
    if (h.eventCount != 0 && !(NextSectionOfType(qscl::kSectionEvents) && ReadEvents()))
        return false;
    if (newCurves && h.keyCurveCount != 0 && !(NextSectionOfType(qscl::kSectionKeyCurves) && ReadKeyCurves()))
        return false;
    if (newCurves && h.section2Count != 0 &&
        !(NextSectionOfType(qscl::kSectionCurveBindings) && ReadCurveBindings()))
        return false;
    if (h.section7Count != 0 && !(NextSectionOfType(qscl::kSectionVertexHandles) && ReadVertexHandles()))
        return false;
    if (h.section8Count != 0 && !(NextSectionOfType(qscl::kSectionVertexCurves) && ReadVertexCurves()))
        return false;
    return true;
}

bool CQSCLFileReader::ReadResourceNames()
{
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kResourceRecordSize];
        if (!m_file.ReadRecord(i, record, sizeof(record)))
            return false;
        uint32_t length = 0;
        const uint8_t* name = m_file.GetItem(qscl::kItemResourceName, static_cast<int16_t>(LoadU16(record + 2)),
                                             &length);
        if (name == nullptr || length == 0)
            return false;
        // The extension goes: the name up to its last '.'.
        uint32_t kept = length;
        for (uint32_t c = length; c-- > 0;) {
            if (name[c] == '.') {
                kept = c;
                break;
            }
        }
        m_resources.push_back(S_STAGED_RESOURCE{StoreString(name, kept), static_cast<uint8_t>(record[4] & 1)});
    }
    return true;
}

bool CQSCLFileReader::ReadGroups()
{
    const uint32_t count = m_file.GetSection().recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kGroupRecordSize];
        if (!m_file.ReadRecord(i, record, sizeof(record)))
            return false;
        uint32_t nameLength = 0;
        uint32_t listLength = 0;
        const uint8_t* name = m_file.GetItem(qscl::kItemGroupName, static_cast<int16_t>(LoadU16(record)),
                                             &nameLength);
        const uint8_t* list = m_file.GetItem(qscl::kItemGroupMembers, static_cast<int16_t>(LoadU16(record + 2)),
                                             &listLength);
        if (name == nullptr || nameLength == 0 || list == nullptr || listLength / 2 == 0)
            return false;
        S_STAGED_GROUP group{StoreString(name, nameLength), static_cast<uint32_t>(m_indices.size()),
                             listLength / 2};
        for (uint32_t m = 0; m < group.memberCount; ++m) {
            const uint16_t member = LoadU16(list + 2 * m);
            // A member must be one of the package's panes.
            if (member >= m_panes.size())
                return false;
            m_indices.push_back(member);
        }
        m_groups.push_back(group);
    }
    return true;
}

uint64_t CQSCLFileReader::ComputePoolSize(const S_QSCL_BUILD_PARAMS& params) const
{
    const uint64_t slack = kPoolAllocationSlack;
    uint64_t size = params.extraBytes + kPoolBaseBytes;
    const uint64_t entries = std::max<uint64_t>(params.resourceCapacity, m_resources.size());
    const uint64_t panes = std::max<uint64_t>(params.paneCapacity, m_panes.size());
    const uint64_t groups = std::max<uint64_t>(params.groupCapacity, m_groups.size());
    const uint64_t animations = std::max<uint64_t>(params.animationCapacity, m_animations.size());
    // The layout's containers, either in one block or each growing alone.
    size += Up16(CLayout::StorageSize(static_cast<uint32_t>(entries), static_cast<uint32_t>(panes),
                                      static_cast<uint32_t>(groups), static_cast<uint32_t>(animations))) +
            16 * slack;
    const uint64_t map = GetTextureMapSize();
    for (const S_STAGED_PANE& pane : m_panes) {
        size += Up16(8 * uint64_t{pane.childCount}) + Up16(16 * uint64_t{pane.trackCount}) + 3 * slack;
        // Texture maps and mesh handle slots share the pane's block (or
        // come one by one with own storage), each pattern list alone.
        const qscl::S_PANE_BODY_RESULT& body = pane.storage;
        size += map * body.mapCount + Up16(sizeof(void*) * uint64_t{body.meshHandles}) + 16 +
                slack * body.mapCount;
        size += Up16(sizeof(void*) * uint64_t{body.patternEntries}) + (16 + slack) * uint64_t{body.patternLists};
    }
    for (const S_STAGED_GROUP& group : m_groups)
        size += Up16(8 * uint64_t{group.memberCount} + CPaneGroup::kCarvedNameSize) + 2 * slack;
    for (const S_STAGED_ANIMATION& animation : m_animations)
        size += Up16(8 * uint64_t{animation.groupCount} + 32 * uint64_t{animation.eventCount} +
                     CAnimationData::kAttachedNameCapacity) +
                3 * slack;
    for (const S_STAGED_CURVE& curve : m_curves)
        size += Up16(sizeof(S_ANIMATION_KEY) * uint64_t{curve.keyCount}) + slack;
    // The pool's size classes round up: a quarter more keeps every request in it.
    return size + size / 4;
}

bool CQSCLFileReader::Attach(const S_QSCL_BUILD_PARAMS& params)
{
    CLayout* layout = m_layout;
    const auto paneCount = static_cast<uint32_t>(m_panes.size());
    // Links: the parent (link 0) and two further links name a pane of the
    // package or none; a parent chain must end (no cycles). Every link is
    // checked before any chain is walked: a chain runs through later panes,
    // whose parents would otherwise be followed unchecked.
    for (uint32_t i = 0; i < paneCount; ++i) {
        for (uint16_t link : m_panes[i].links) {
            if (link != qscl::kNoItem && link >= paneCount)
                return false;
        }
    }
    for (uint32_t i = 0; i < paneCount; ++i) {
        const uint16_t parent = m_panes[i].links[0];
        if (parent == i)
            return false;
        if (parent != qscl::kNoItem)
            ++m_panes[parent].childCount;
        uint32_t steps = 0;
        for (uint16_t p = parent; p != qscl::kNoItem; p = m_panes[p].links[0]) {
            if (++steps > paneCount)
                return false;
        }
    }
    for (const S_STAGED_BINDING& binding : m_bindings)
        ++m_panes[binding.pane].trackCount;

    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(m_allocator, ComputePoolSize(params));
    if (pool == nullptr)
        return false;
    layout->SetStorageHolder(pool);
    CAllocatorHolder::Drop(pool);  // the layout holds it now
    const auto capacity = [](uint32_t asked, size_t staged) {
        return std::max(asked, static_cast<uint32_t>(staged));
    };
    if (!layout->ReserveStorage(pool, capacity(params.resourceCapacity, m_resources.size()),
                                capacity(params.paneCapacity, m_panes.size()),
                                capacity(params.groupCapacity, m_groups.size()),
                                capacity(params.animationCapacity, m_animations.size())))
        return false;

    // Resource names become placeholders that binding resolves later; the
    // flag travels in byte 0 of the entry's descriptor.
    for (const S_STAGED_RESOURCE& resource : m_resources) {
        uint8_t descriptor[kResourceDescriptorSize] = {};
        descriptor[0] = resource.flag;
        if (layout->BindResource(GetString(resource.nameOffset), S_RESOURCE_SOURCE{}, descriptor, false) == nullptr)
            return false;
    }
    for (S_STAGED_PANE& staged : m_panes) {
        if (!staged.pane->PrepareStorage(staged.childCount, staged.trackCount, pool) || !layout->AddPane(staged.pane))
            return false;
    }
    for (S_STAGED_PANE& staged : m_panes) {
        const uint16_t parent = staged.links[0];
        if (parent != qscl::kNoItem && !m_panes[parent].pane->AddChild(staged.pane, false))
            return false;
    }
    if (!LinkPaneBodies())
        return false;
    for (S_STAGED_CURVE& staged : m_curves) {
        staged.curve->ReserveKeys(pool, staged.keyCount);
        for (uint32_t k = 0; k < staged.keyCount; ++k) {
            if (!staged.curve->Add(m_keys[staged.firstKey + k]))
                return false;
        }
    }
    // A refused binding (a kind the pane does not take, or a second binding
    // of the same target and kind) leaves the curve unbound.
    for (const S_STAGED_BINDING& binding : m_bindings)
        (void)m_panes[binding.pane].pane->BindCurve(binding.kind, m_curves[binding.curve].curve, false,
                                                    binding.target);
    for (const S_STAGED_GROUP& staged : m_groups) {
        CPaneGroup* group = layout->CreateGroup(GetString(staged.nameOffset), staged.memberCount);
        if (group == nullptr)
            return false;
        for (uint32_t m = 0; m < staged.memberCount; ++m) {
            if (!group->AddPane(m_panes[m_indices[staged.firstMember + m]].pane))
                return false;
        }
    }
    // Events in record order per animation.
    std::vector<uint32_t> eventStart(m_animations.size() + 1, 0);
    for (const S_STAGED_EVENT& event : m_events)
        ++eventStart[event.animation + 1];
    for (size_t a = 0; a < m_animations.size(); ++a)
        eventStart[a + 1] += eventStart[a];
    std::vector<uint32_t> eventOrder(m_events.size());
    {
        std::vector<uint32_t> next(eventStart.begin(), eventStart.end() - 1);
        for (uint32_t e = 0; e < m_events.size(); ++e)
            eventOrder[next[m_events[e].animation]++] = e;
    }
    for (size_t a = 0; a < m_animations.size(); ++a) {
        S_STAGED_ANIMATION& staged = m_animations[a];
        CAnimationData* data = staged.data;
        data->ReserveArrays(pool, staged.groupCount, staged.eventCount);
        data->SetName(GetString(staged.nameOffset));
        for (uint32_t g = 0; g < staged.groupCount; ++g) {
            const uint16_t index = m_indices[staged.firstGroup + g];
            if (index >= layout->GetGroupCount() || !data->AddGroup(layout->GetGroup(index)))
                return false;
        }
        for (uint32_t e = eventStart[a]; e < eventStart[a + 1]; ++e) {
            if (!data->AddEvent(m_events[eventOrder[e]].event))
                return false;
        }
        if (!layout->AddAnimationResource(data))
            return false;
    }
    return true;
}

bool FindQsclSectionData(const uint8_t* image, uint64_t size, uint32_t type, uint64_t* offset, uint64_t* length)
{
    if (image == nullptr || offset == nullptr || length == nullptr)
        return false;
    qscl::S_QSCL_HEADER header{};
    uint64_t consumed = 0;
    if (!qscl::ReadHeader(image, size, &header, &consumed) || consumed > size)
        return false;
    CByteArrayInputStream stream;
    if (!stream.Open(image, 0, size))
        return false;
    stream.Seek(consumed);
    prvt::CQSCLFileReaderTemplate file;
    file.SetStream(&stream);
    bool found = false;
    qscl::S_SECTION_INFO info{};
    for (uint32_t i = 0; i < header.sectionCount; ++i) {
        if (!file.ReadSectionRecord(&info))
            break;
        if (info.type == type) {
            found = true;
            break;
        }
        if (!file.SkipSectionBody(info))
            break;
    }
    stream.Close();
    if (!found)
        return false;
    // The data area runs from its offset to the dictionary, or to the end
    // of the section without one; both within the section.
    const uint64_t end = info.dictionaryCount != 0 ? info.dictionaryOffset : info.totalSize;
    if (info.dataOffset < qscl::kSectionRecordSize || info.dataOffset > end || end > info.totalSize)
        return false;
    const uint64_t start = consumed + info.fileOffset + info.dataOffset;
    if (start > size || end - info.dataOffset > size - start)
        return false;
    *offset = start;
    *length = end - info.dataOffset;
    return true;
}

}  // namespace qmgl::scl
