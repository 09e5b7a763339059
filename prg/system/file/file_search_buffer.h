// CFileSearchBuffer: lookups over the content file table
// (system/content_file_table.h). FindFile turns a file index into the record
// to open, applying override links and the preferred archive; Build makes a
// path search (case-blind, "RES:/" optional); the size queries answer from
// the table or from the engine file system; ReadFileInfoBlock takes size and
// info rows from a "1PIF" block.
//
// Lookups never fail loudly: an index outside the table, or a row the table
// does not know, gives the empty record (path "(none)", size 0); a path not
// in the table gives kNoFileIndex.
//
// Thread rules: SetContentFileTable, SetPreferredArchive, LinkArchives,
// Build and ReadFileInfoBlock write module state and belong to start-up,
// before any lookup; the lookups only read and run on the update thread.
#pragma once
#include <cstdint>

#include "system/file/content_file_table.h"

class CFileSearchBuffer {
public:
    // Row size that GetAlignedFileSize rounds to: one transfer block.
    static constexpr uint32_t kFileAlignment = 2048;
    // Rows of the extra-size table, row 0 unused: one per file.
    static constexpr uint32_t kExtraSizeRowCount = System::kContentFileCount + 1;

    // The search-key holder, built on first use.
    static CFileSearchBuffer* GetInstance();

    // Installs a table (null: the stored table). Clears the link pass, the
    // search entries and the extra-size rows, which belong to a table.
    static void SetContentFileTable(const System::ContentFileTable* table);
    static System::ContentFileTable GetContentFileTable();

    // The record to open for the index: never null.
    static const System::ContentFileRecord* FindFile(int32_t index);
    // The same with `archive` in place of the preferred archive.
    static const System::ContentFileRecord* FindFileInArchive(int32_t index, const char* archive);
    // The record answered for indices outside the table.
    static const System::ContentFileRecord* GetEmptyRecord();

    // The archive that FindFile prefers (null: the greatest archive name).
    // The text must outlive its use.
    static void SetPreferredArchive(const char* archive);
    static const char* GetPreferredArchive();

    // Builds the override chains from the link fields, once per table.
    static void LinkArchives();

    // Builds the path search entries of the installed table; the
    // application runs it at start-up ("file search").
    static void Build();
    // File index of the path, or kNoFileIndex (also before Build).
    static uint32_t FindIndexByPath(const char* path);
    // Recorded size of the path's file, 0 when the path is not in the table.
    static uint64_t GetSizeByPath(const char* path);

    // Size of the record's file: the engine file system's answer when
    // `askFileSystem` is set and the query succeeds, else the recorded size.
    static uint64_t GetFileSize(const System::ContentFileRecord* record, bool askFileSystem);
    // GetFileSize rounded up to kFileAlignment; 0 when that does not fit in
    // 32 bits.
    static uint32_t GetAlignedFileSize(const System::ContentFileRecord* record,
                                       bool askFileSystem);
    // The extra size when info bit 30 is set, else GetFileSize(record, true).
    static uint64_t GetEffectiveSize(const System::ContentFileRecord* record);
    static uint32_t GetExtraValue(const System::ContentFileRecord* record);
    static bool TestInfoBit29(const System::ContentFileRecord* record);
    static bool TestInfoBit30(const System::ContentFileRecord* record);
    static bool TestInfoBit31(const System::ContentFileRecord* record);

    // Reads a file-information block of `length` bytes (layout in
    // file_info_block.cpp). False, with nothing changed, for a null block or
    // one that is malformed in any way.
    static bool ReadFileInfoBlock(const void* block, uint64_t length);

    CFileSearchBuffer() = default;
    virtual ~CFileSearchBuffer();
    CFileSearchBuffer(const CFileSearchBuffer&) = delete;
    CFileSearchBuffer& operator=(const CFileSearchBuffer&) = delete;

private:
    struct Entry;

    void Clear();
    uint32_t Find(const char* path) const;

    // One block from the file-handle arena: the entries, sorted by (hash,
    // key), followed by the keys' characters.
    void* m_block = nullptr;
    const Entry* m_entries = nullptr;
    uint32_t m_entryCount = 0;
};
