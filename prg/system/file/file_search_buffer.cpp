// The file table side of CFileSearchBuffer: the installed table, FindFile
// with override chains, sizes and the file-information block.
#include "system/file/file_search_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "system/file/file_info_block.h"

using System::ContentFileRecord;
using System::ContentFileTable;
using System::kNoFileIndex;

namespace {

const ContentFileRecord kEmptyRecord = {"(none)", System::kNoLinkArchive, -1,
                                        static_cast<uint16_t>(kNoFileIndex)};

struct ExtraSizeRow {
    uint64_t extraSize;
    uint32_t extraValue;
};

// Start-up state of the module (see the header's thread rules).
struct ModuleState {
    bool tableInstalled = false;
    ContentFileTable table;
    const char* preferredArchive = nullptr;
    bool linked = false;
    ExtraSizeRow extra[CFileSearchBuffer::kExtraSizeRowCount] = {};
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

const ContentFileTable& Table()
{
    ModuleState& state = State();
    if (!state.tableInstalled) {
        state.table = System::GetStoredContentFileTable();
        state.tableInstalled = true;
    }
    return state.table;
}

// Bytewise comparison as unsigned characters; null sorts first.
int CompareArchives(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return (a != nullptr) - (b != nullptr);
    return std::strcmp(a, b);  // compares as unsigned char
}

// The file index of a record of the installed table, or -1 for any other
// pointer (the empty record among them).
int64_t IndexOf(const ContentFileRecord* record)
{
    const ContentFileTable& table = Table();
    if (record == nullptr || table.records == nullptr)
        return -1;
    const std::less<const ContentFileRecord*> before;
    if (before(record, table.records) || !before(record, table.records + table.count))
        return -1;
    return record - table.records;
}

// Walks the override chain of the index per the archive rule. The walk is
// bounded by the table's size, so a chain that a foreign table made
// circular still ends.
const ContentFileRecord* WalkChain(int32_t index, const char* archive)
{
    const ContentFileTable& table = Table();
    if (static_cast<uint32_t>(index) >= table.count)
        return &kEmptyRecord;
    const ContentFileRecord* records = table.records;
    uint32_t current = static_cast<uint32_t>(index);
    if (!System::IsKnownContentRecord(records[current]))
        return &kEmptyRecord;
    const ContentFileRecord& base = records[current];
    if (archive == nullptr) {
        if (base.link == -1 && base.next != kNoFileIndex && base.next < table.count)
            return &records[base.next];
        return &base;
    }
    if (base.link == -1) {
        if (base.next == kNoFileIndex || base.next >= table.count)
            return &base;
        current = base.next;
    }
    for (uint32_t steps = 0; steps <= table.count; ++steps) {
        const ContentFileRecord& record = records[current];
        if (CompareArchives(record.archive, archive) <= 0)
            return &record;
        if (record.next == kNoFileIndex || record.next >= table.count) {
            const uint32_t overridden = static_cast<uint16_t>(record.link);
            return overridden < table.count && record.link != -1 ? &records[overridden] : &record;
        }
        current = record.next;
    }
    return &records[index];
}

// The record to open; a row the table does not know answers as none.
const ContentFileRecord* SelectInArchive(int32_t index, const char* archive)
{
    const ContentFileRecord* record = WalkChain(index, archive);
    return System::IsKnownContentRecord(*record) ? record : &kEmptyRecord;
}

const System::ContentFileSize* SizeRowOf(const ContentFileRecord* record)
{
    const int64_t index = IndexOf(record);
    if (index < 0 || Table().sizes == nullptr)
        return nullptr;
    return &Table().sizes[index];
}

const ExtraSizeRow* ExtraRowOf(const ContentFileRecord* record)
{
    const System::ContentFileSize* size = SizeRowOf(record);
    if (size == nullptr)
        return nullptr;
    const uint32_t row = size->info & System::kFileInfoExtraIndexMask;
    // A foreign table's info word may name a row past the table: none then.
    return row < CFileSearchBuffer::kExtraSizeRowCount ? &State().extra[row] : nullptr;
}

bool TestInfoBit(const ContentFileRecord* record, uint32_t bit)
{
    const System::ContentFileSize* size = SizeRowOf(record);
    return size != nullptr && (size->info & (1u << bit)) != 0;
}

}  // namespace

void CFileSearchBuffer::SetContentFileTable(const ContentFileTable* table)
{
    ModuleState& state = State();
    state.table = table != nullptr ? *table : System::GetStoredContentFileTable();
    if (state.table.records == nullptr || state.table.sizes == nullptr)
        state.table = ContentFileTable{};
    // Indices are 16-bit in the link fields: a larger table keeps its rows
    // below 0xFFFF only.
    state.table.count = std::min<uint32_t>(state.table.count, kNoFileIndex);
    state.tableInstalled = true;
    state.linked = false;
    std::fill(std::begin(state.extra), std::end(state.extra), ExtraSizeRow{0, 0});
    GetInstance()->Clear();
}

ContentFileTable CFileSearchBuffer::GetContentFileTable()
{
    return Table();
}

const ContentFileRecord* CFileSearchBuffer::FindFile(int32_t index)
{
    return SelectInArchive(index, State().preferredArchive);
}

const ContentFileRecord* CFileSearchBuffer::FindFileInArchive(int32_t index, const char* archive)
{
    return SelectInArchive(index, archive);
}

const ContentFileRecord* CFileSearchBuffer::GetEmptyRecord()
{
    return &kEmptyRecord;
}

void CFileSearchBuffer::SetPreferredArchive(const char* archive)
{
    State().preferredArchive = archive;
}

const char* CFileSearchBuffer::GetPreferredArchive()
{
    return State().preferredArchive;
}

void CFileSearchBuffer::LinkArchives()
{
    ModuleState& state = State();
    const ContentFileTable& table = Table();
    if (state.linked)
        return;
    state.linked = true;
    ContentFileRecord* records = table.records;
    // The chains come from the link fields alone: whatever a table brought
    // in its next fields (or an earlier pass left there) goes first.
    for (uint32_t i = 0; i < table.count; ++i)
        records[i].next = static_cast<uint16_t>(kNoFileIndex);
    for (uint32_t i = 0; i < table.count; ++i) {
        if (records[i].link == -1 || !System::IsKnownContentRecord(records[i]))
            continue;
        const uint32_t base = static_cast<uint16_t>(records[i].link);
        // Only a stored record in the table can be overridden: a link to
        // itself or into another chain would make the chains circular.
        if (base >= table.count || base == i || records[base].link != -1 || !System::IsKnownContentRecord(records[base]))
            continue;
        if (records[base].next == kNoFileIndex) {
            records[base].next = static_cast<uint16_t>(i);
            continue;
        }
        // Chains run by descending archive name; among equal names the later
        // file comes first.
        uint32_t previous = base;
        for (uint32_t steps = 0; steps <= table.count; ++steps) {
            const uint32_t current = records[previous].next;
            if (CompareArchives(records[i].archive, records[current].archive) >= 0) {
                records[i].next = static_cast<uint16_t>(current);
                records[previous].next = static_cast<uint16_t>(i);
                break;
            }
            if (records[current].next == kNoFileIndex) {
                records[current].next = static_cast<uint16_t>(i);
                break;
            }
            previous = current;
        }
    }
}

uint64_t CFileSearchBuffer::GetFileSize(const ContentFileRecord* record, bool askFileSystem)
{
    const System::ContentFileSize* size = SizeRowOf(record);
    if (size == nullptr || !System::IsKnownContentRecord(*record))
        return 0;
    if (askFileSystem) {
        qmgl::CEngineContext* context = qmgl::GetEngineContext();
        qmgl::CFileSystem* fileSystem = context != nullptr ? context->GetFileSystem() : nullptr;
        qmgl::S_FILE_INFO info;
        if (fileSystem != nullptr && fileSystem->GetFileInfo(record->path, &info) == 0)
            return info.size;
    }
    return size->size;
}

uint32_t CFileSearchBuffer::GetAlignedFileSize(const ContentFileRecord* record, bool askFileSystem)
{
    // Rounded in 64 bits: a size near 4 GiB or above answers 0 instead of
    // wrapping to a small size that a caller would allocate and read into.
    const uint64_t size = GetFileSize(record, askFileSystem);
    const uint64_t aligned = (size + (kFileAlignment - 1)) & ~uint64_t{kFileAlignment - 1};
    return aligned <= UINT32_MAX ? static_cast<uint32_t>(aligned) : 0;
}

uint64_t CFileSearchBuffer::GetEffectiveSize(const ContentFileRecord* record)
{
    if (TestInfoBit30(record)) {
        const ExtraSizeRow* row = ExtraRowOf(record);
        return row != nullptr ? row->extraSize : 0;
    }
    return GetFileSize(record, true);
}

uint32_t CFileSearchBuffer::GetExtraValue(const ContentFileRecord* record)
{
    const ExtraSizeRow* row = ExtraRowOf(record);
    return row != nullptr ? row->extraValue : 0;
}

bool CFileSearchBuffer::TestInfoBit29(const ContentFileRecord* record)
{
    return TestInfoBit(record, 29);
}

bool CFileSearchBuffer::TestInfoBit30(const ContentFileRecord* record)
{
    return TestInfoBit(record, 30);
}

bool CFileSearchBuffer::TestInfoBit31(const ContentFileRecord* record)
{
    return TestInfoBit(record, 31);
}

bool CFileSearchBuffer::ReadFileInfoBlock(const void* block, uint64_t length)
{
    System::FileInfoBlockView view;
    if (!view.Open(block, length))
        return false;
    const ContentFileTable& table = Table();
    // Check every entry first, so that a malformed block changes nothing.
    for (uint32_t i = 0; i < view.GetEntryCount(); ++i) {
        const System::FileInfoEntry entry = view.GetEntry(i);
        if (static_cast<uint32_t>(entry.fileIndex) < table.count &&
            (entry.info & System::kFileInfoExtraIndexMask) >= kExtraSizeRowCount)
            return false;
    }
    for (uint32_t i = 0; i < view.GetEntryCount(); ++i) {
        const System::FileInfoEntry entry = view.GetEntry(i);
        const uint32_t index = static_cast<uint32_t>(entry.fileIndex);
        if (index >= table.count)
            continue;  // a file this table does not have
        table.sizes[index] = System::ContentFileSize{entry.size, entry.info};
        const uint32_t row = entry.info & System::kFileInfoExtraIndexMask;
        if (row != 0)
            State().extra[row] = ExtraSizeRow{entry.extraSize, entry.extraValue};
    }
    return true;
}
