// Fuzzes the file-information block reader: the input is one block, read
// over a small content table; every size query afterwards must stay inside
// the tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "system/file/content_file_table.h"
#include "system/file/file_info_block.h"
#include "system/file/file_search_buffer.h"

namespace {

constexpr uint32_t kFileCount = 8;

System::ContentFileRecord g_records[kFileCount];
System::ContentFileSize g_sizes[kFileCount];
volatile uint64_t g_fileInfoBlockSink;

void InstallTable()
{
    static const char* const paths[kFileCount] = {"RES:/a/0.bin", "RES:/a/1.bin", "RES:/a/2.bin",
                                                  "RES:/a/3.bin", "RES:/a/4.bin", "RES:/a/5.bin",
                                                  "RES:/a/6.bin", "RES:/a/7.bin"};
    for (uint32_t i = 0; i < kFileCount; ++i) {
        g_records[i] = System::ContentFileRecord{paths[i], System::kMainArchive, -1, 0xFFFF};
        g_sizes[i] = System::ContentFileSize{i, 0};
    }
    System::ContentFileTable table{g_records, g_sizes, kFileCount};
    CFileSearchBuffer::SetContentFileTable(&table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallTable();
    // An exact-size copy, so that the sanitizer sees a read past its end.
    uint8_t* copy = static_cast<uint8_t*>(::operator new(size > 0 ? size : 1));
    if (size > 0)
        std::memcpy(copy, data, size);
    System::FileInfoBlockView view;
    if (view.Open(copy, size)) {
        for (uint32_t i = 0; i < view.GetEntryCount() && i < 64; ++i)
            g_fileInfoBlockSink = view.GetEntry(i).info;
    }
    CFileSearchBuffer::ReadFileInfoBlock(copy, size);
    for (uint32_t i = 0; i < kFileCount; ++i) {
        const System::ContentFileRecord* record = CFileSearchBuffer::FindFile(static_cast<int32_t>(i));
        g_fileInfoBlockSink = CFileSearchBuffer::GetFileSize(record, false) + CFileSearchBuffer::GetExtraValue(record) +
                 CFileSearchBuffer::GetAlignedFileSize(record, false);
        if (CFileSearchBuffer::TestInfoBit30(record))
            g_fileInfoBlockSink = CFileSearchBuffer::GetEffectiveSize(record);
    }
    ::operator delete(copy);
    return 0;
}
