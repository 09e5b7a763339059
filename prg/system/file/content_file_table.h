// The content file table: every content file that load sets open, named by
// a file index into one table built into the game. Load-set factories and
// the load-set id tables hold file indices, never paths; CFileSearchBuffer
// (system/file_search_buffer.h) turns an index into the record to open.
//
// A table is three parallel things: the records (path, archive, override
// links), the size rows (recorded size and info word) and their count. The
// game's own table is the stored table; tests and tools install tables of
// their own (CFileSearchBuffer::SetContentFileTable). The stored table here
// holds the rows this build knows: the rest of the game's 4,622 records
// come with the content, and a row without a path answers as "no file".
//
// Thread rules: the records' `next` fields (override links) and the size
// rows are written only during start-up, before any lookup; afterwards the
// table is read from the update thread.
#pragma once
#include <cstdint>

namespace System {

// Records of the game's table; file indices run from 0 to 4,621.
constexpr uint32_t kContentFileCount = 4622;
// "None" for file indices and load-set indices alike.
constexpr uint32_t kNoFileIndex = 0xFFFF;
// The archive of every stored file but those of the sound and movie folders.
inline constexpr char kMainArchive[] = "ARCHIVE00";
// The archive name of files that no archive holds.
inline constexpr char kNoLinkArchive[] = "NO_LINK";

struct ContentFileRecord {
    // "RES:/" directory "/" ... file name; null for a row this build does
    // not know (it answers as the empty record).
    const char* path;
    // Archive name; never null in a usable row.
    const char* archive;
    // -1 for a record that stands for itself; else the file index of the
    // record this one overrides.
    int16_t link;
    // First record of this record's override chain, or the following record
    // of the chain this record is in; kNoFileIndex for none. Written by the
    // link pass only.
    uint16_t next;
};

struct ContentFileSize {
    uint64_t size;  // bytes, as recorded when the content was built
    // Flags in bits 29-31; the low 29 bits name a row of the extra-size
    // table (0 = none).
    uint32_t info;
};

struct ContentFileTable {
    ContentFileRecord* records = nullptr;
    ContentFileSize* sizes = nullptr;  // `count` rows beside the records
    uint32_t count = 0;
};

// A row the table knows: one with a path and an archive.
inline bool IsKnownContentRecord(const ContentFileRecord& record)
{
    return record.path != nullptr && record.archive != nullptr;
}

// One directory of the stored table: its files have contiguous indices.
struct ContentDirectory {
    const char* name;
    uint32_t first;
    uint32_t count;
};

// The directories of the game's table in index order (17 of them, covering
// 0 to 4,621 without gaps).
const ContentDirectory* GetContentDirectories(uint32_t* count);

// The stored table, laid out in static storage on first use.
ContentFileTable GetStoredContentFileTable();

}  // namespace System
