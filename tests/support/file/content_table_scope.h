// A content file table built in the test and installed for its lifetime:
// rows of (path, archive, link, size); a null path leaves a row unknown.
// The stored table comes back, with module state cleared, when it goes.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "support/arena_scope.h"
#include "system/file/content_file_table.h"
#include "system/file/file_search_buffer.h"

namespace testsupport {

struct ContentRow {
    const char* path;
    const char* archive = System::kMainArchive;
    int16_t link = -1;
    uint64_t size = 0;
};

class ContentTableScope {
public:
    explicit ContentTableScope(const std::vector<ContentRow>& rows)
    {
        for (const ContentRow& row : rows) {
            const char* path = nullptr;
            if (row.path != nullptr)
                path = m_texts.emplace_back(row.path).c_str();
            const char* archive = m_texts.emplace_back(row.archive).c_str();
            m_records.push_back(System::ContentFileRecord{path, archive, row.link, 0xFFFF});
            m_sizes.push_back(System::ContentFileSize{row.size, 0});
        }
        Install();
    }
    // Reinstalls the same rows, with the links and sizes as built.
    void Install()
    {
        m_table = System::ContentFileTable{m_records.data(), m_sizes.data(),
                                           static_cast<uint32_t>(m_records.size())};
        CFileSearchBuffer::SetContentFileTable(&m_table);
        CFileSearchBuffer::SetPreferredArchive(nullptr);
    }
    ~ContentTableScope()
    {
        CFileSearchBuffer::SetPreferredArchive(nullptr);
        CFileSearchBuffer::SetContentFileTable(nullptr);
    }
    ContentTableScope(const ContentTableScope&) = delete;
    ContentTableScope& operator=(const ContentTableScope&) = delete;

    const System::ContentFileRecord* Record(uint32_t index) const { return &m_records[index]; }
    std::vector<System::ContentFileRecord>& Records() { return m_records; }
    std::vector<System::ContentFileSize>& Sizes() { return m_sizes; }

private:
    std::deque<std::string> m_texts;  // stable addresses
    std::vector<System::ContentFileRecord> m_records;
    std::vector<System::ContentFileSize> m_sizes;
    System::ContentFileTable m_table;
};

}  // namespace testsupport
