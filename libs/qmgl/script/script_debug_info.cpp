#include "qmgl/script/script_debug_info.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/script/module/script_input_stream.h"

namespace qmgl {
namespace {

// Bytes an entry takes in the stream at least: a count that asks for more
// entries than the bytes left could hold is refused before anything is reserved.
constexpr uint64_t kLineEntryBytes = 8;
constexpr uint64_t kTextEntryBytes = 7;  // u16 length, u32 hash, the terminator

// 0 for up to one entry, else the smallest 2^k - 1 with 2^k >= count.
uint32_t BucketMask(uint64_t count)
{
    if (count <= 1)
        return 0;
    uint64_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    return static_cast<uint32_t>(buckets - 1);
}

// Bucket b starts at the first element of bucket b; empty buckets start
// where the next non-empty one does; mask + 2 starts, the last ones the end.
template <class Index, class BucketOf>
bool BuildStarts(const CScriptVector<Index>& index, uint32_t mask, CScriptVector<uint64_t>* starts, BucketOf bucketOf)
{
    starts->Clear();
    if (!starts->Reserve(uint64_t{mask} + 2))
        return false;
    uint64_t element = 0;
    for (uint64_t b = 0; b <= uint64_t{mask} + 1; ++b) {
        while (element < index.Size() && bucketOf(index[element]) < b)
            ++element;
        starts->PushBack(element);
    }
    return true;
}

// A name sorts first when it is greater over the shorter length, or when it
// is the longer of two with equal prefixes.
bool NameFirst(const S_SCRIPT_DEBUG_NAME& a, const S_SCRIPT_DEBUG_NAME& b)
{
    const uint64_t shorter = a.length < b.length ? a.length : b.length;
    const int order = shorter > 0 ? std::memcmp(a.text, b.text, shorter) : 0;
    if (order != 0)
        return order > 0;
    return a.length > b.length;
}

}  // namespace

CScriptDebugInfo::CScriptDebugInfo(IMemoryAllocator* allocator)
    : m_allocator(allocator),
      m_files(allocator),
      m_lines(allocator),
      m_lineIndex(allocator),
      m_lineBuckets(allocator),
      m_nameIndex(allocator),
      m_names(allocator),
      m_nameBuckets(allocator)
{
}

CScriptDebugInfo::~CScriptDebugInfo() = default;

CScriptDebugInfo* CScriptDebugInfo::Create(const S_SCRIPT_DEBUG_RECORD& record)
{
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptDebugInfo));
    if (block == nullptr)
        return nullptr;
    auto* info = new (block) CScriptDebugInfo(record.allocator);
    if (!info->Read(record)) {
        info->Destroy();
        return nullptr;
    }
    return info;
}

void CScriptDebugInfo::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CScriptDebugInfo();
    ScriptFree(allocator, this);
}

bool CScriptDebugInfo::Read(const S_SCRIPT_DEBUG_RECORD& record)
{
    CScriptInputStream* stream = record.stream;
    if (stream == nullptr || stream->GetBuffer() == nullptr || stream->GetBuffer()->GetData() == nullptr)
        return false;
    m_buffer = stream->GetBuffer()->GetData();
    return ReadFiles(stream) && ReadLines(stream) && ReadNames(stream);
}

bool CScriptDebugInfo::ReadFiles(CScriptInputStream* stream)
{
    uint16_t count = 0;
    m_files.Clear();
    if (!stream->ReadU16(&count) || count * kTextEntryBytes > stream->GetRemaining() || !m_files.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        uint32_t hash = 0;
        if (!stream->ReadU16(&length) || !stream->ReadU32(&hash))
            return false;
        const char* text = reinterpret_cast<const char*>(m_buffer + stream->GetPosition());
        if (!stream->Skip(uint64_t{length} + 1))
            return false;
        m_files.PushBack(CScriptTextView(text, length));
    }
    return true;
}

bool CScriptDebugInfo::ReadLines(CScriptInputStream* stream)
{
    uint32_t count = 0;
    m_lines.Clear();
    m_lineIndex.Clear();
    // A forged count could otherwise ask for 4 G entries before the first read.
    if (!stream->ReadU32(&count) || count * kLineEntryBytes > stream->GetRemaining() || !m_lines.Reserve(count) ||
        !m_lineIndex.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        S_SCRIPT_LINE_ENTRY entry{};
        if (!stream->ReadU32(&entry.position) || !stream->ReadU16(&entry.fileIndex) || !stream->ReadU16(&entry.line))
            return false;
        m_lines.PushBack(entry);
        m_lineIndex.PushBack(i);
    }
    BuildLineBuckets();
    return BuildStarts(m_lineIndex, m_lineMask, &m_lineBuckets,
                       [this](uint32_t e) { return uint64_t{(m_lines[e].position >> 2) & m_lineMask}; });
}

bool CScriptDebugInfo::ReadNames(CScriptInputStream* stream)
{
    uint16_t count = 0;
    m_names.Clear();
    m_nameIndex.Clear();
    if (!stream->ReadU16(&count) || count * kTextEntryBytes > stream->GetRemaining() || !m_names.Reserve(count) ||
        !m_nameIndex.Reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        uint32_t hash = 0;
        if (!stream->ReadU16(&length) || !stream->ReadU32(&hash))
            return false;
        const char* text = reinterpret_cast<const char*>(m_buffer + stream->GetPosition());
        if (!stream->Skip(uint64_t{length} + 1))
            return false;
        m_names.PushBack(S_SCRIPT_DEBUG_NAME{text, length, hash});
        m_nameIndex.PushBack(static_cast<uint16_t>(i));
    }
    BuildNameBuckets();
    return BuildStarts(m_nameIndex, m_nameMask, &m_nameBuckets,
                       [this](uint16_t e) { return uint64_t{m_names[e].hash & m_nameMask}; });
}

void CScriptDebugInfo::BuildLineBuckets()
{
    m_lineMask = BucketMask(m_lines.Size());
    const uint32_t mask = m_lineMask;
    std::stable_sort(m_lineIndex.begin(), m_lineIndex.end(), [this, mask](uint32_t a, uint32_t b) {
        const uint32_t bucketA = (m_lines[a].position >> 2) & mask;
        const uint32_t bucketB = (m_lines[b].position >> 2) & mask;
        if (bucketA != bucketB)
            return bucketA < bucketB;
        return m_lines[a].position < m_lines[b].position;
    });
}

void CScriptDebugInfo::BuildNameBuckets()
{
    m_nameMask = BucketMask(m_names.Size());
    const uint32_t mask = m_nameMask;
    std::stable_sort(m_nameIndex.begin(), m_nameIndex.end(), [this, mask](uint16_t a, uint16_t b) {
        const uint32_t bucketA = m_names[a].hash & mask;
        const uint32_t bucketB = m_names[b].hash & mask;
        if (bucketA != bucketB)
            return bucketA < bucketB;
        return NameFirst(m_names[a], m_names[b]);
    });
}

bool CScriptDebugInfo::FindPosition(S_SCRIPT_LINE_ENTRY* entry, uint32_t position) const
{
    const uint64_t bucket = (position >> 2) & m_lineMask;
    if (m_lineBuckets.Size() < bucket + 2)
        return false;
    const uint32_t* first = m_lineIndex.begin() + m_lineBuckets[bucket];
    const uint32_t* last = m_lineIndex.begin() + m_lineBuckets[bucket + 1];
    const uint32_t* found = std::lower_bound(
        first, last, position, [this](uint32_t e, uint32_t p) { return m_lines[e].position < p; });
    if (found == last || m_lines[*found].position != position)
        return false;
    *entry = m_lines[*found];
    return true;
}

bool CScriptDebugInfo::FindPositionOrdered(S_SCRIPT_LINE_ENTRY* entry, uint32_t position) const
{
    if (m_lines.Empty())
        return false;
    uint64_t low = 0;
    uint64_t high = m_lines.Size();
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (m_lines[middle].position == position) {
            *entry = m_lines[middle];
            return true;
        }
        if (m_lines[middle].position < position)
            low = middle + 1;
        else
            high = middle;
    }
    *entry = m_lines[low < m_lines.Size() ? low : m_lines.Size() - 1];
    return true;
}

bool CScriptDebugInfo::EndsWith(CScriptTextView text, CScriptTextView stored)
{
    if (stored.GetLength() > text.GetLength())
        return false;
    return stored.GetLength() == 0 ||
           std::memcmp(text.GetText() + (text.GetLength() - stored.GetLength()), stored.GetText(),
                       stored.GetLength()) == 0;
}

uint16_t CScriptDebugInfo::FindFile(CScriptTextView name) const
{
    for (uint64_t i = 0; i < m_files.Size() && i < kScriptNoFile; ++i) {
        if (EndsWith(m_files[i], name))
            return static_cast<uint16_t>(i);
    }
    return kScriptNoFile;
}

bool CScriptDebugInfo::FindLine(S_SCRIPT_LINE_ENTRY* entry, CScriptTextView file, uint16_t line) const
{
    const uint16_t index = FindFile(file);
    if (index == kScriptNoFile || m_lines.Empty())
        return false;
    if (m_lines[0].fileIndex == index && m_lines[0].line == line) {
        *entry = m_lines[0];
        return true;
    }
    const S_SCRIPT_LINE_ENTRY* previous = &m_lines[0];
    for (uint64_t i = 1; i < m_lines.Size(); ++i) {
        const S_SCRIPT_LINE_ENTRY& next = m_lines[i];
        if (next.fileIndex != index)
            continue;
        if (next.line == line || (previous->line < line && next.line > line)) {
            *entry = next;
            return true;
        }
        previous = &next;
    }
    return false;
}

CScriptTextView CScriptDebugInfo::GetFileName(uint16_t index) const
{
    return index < m_files.Size() ? m_files[index] : CScriptTextView();
}

CScriptTextView CScriptDebugInfo::GetName(uint16_t index) const
{
    return index < m_names.Size() ? CScriptTextView(m_names[index].text, m_names[index].length) : CScriptTextView();
}

bool CScriptDebugInfo::GetName(uint16_t index, CScriptTextView* name) const
{
    if (index >= m_names.Size())
        return false;
    *name = GetName(index);
    return true;
}

}  // namespace qmgl
