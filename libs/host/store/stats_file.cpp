#include "host/store/stats_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <unordered_set>

namespace host::store {
namespace {

constexpr uint8_t kMagic[4] = {'Q', 'S', 'T', 'S'};

bool IsNameCharacter(uint8_t c)
{
    return c > 0x20 && c < 0x7F;
}

bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxAchievementNameLength)
        return false;
    for (char c : name)
        if (!IsNameCharacter(static_cast<uint8_t>(c)))
            return false;
    return true;
}

// A bounded cursor: a read past the end fails, and so does every later one.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Take(void* out, size_t count)
    {
        if (m_failed || count > m_size - m_offset) {
            m_failed = true;
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            static_cast<uint8_t*>(out)[i] = m_bytes[m_offset + i];
        m_offset += count;
        return true;
    }
    uint8_t U8()
    {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Take(b, 4);
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
               uint32_t{b[3]} << 24;
    }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return !m_failed && m_offset == m_size; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_offset = 0;
    bool m_failed = false;
};

void PutU32(std::vector<uint8_t>* out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

bool ParseStatsFile(const uint8_t* bytes, size_t size, std::vector<StatsRecord>* records)
{
    if (records == nullptr)
        return false;
    records->clear();
    if (bytes == nullptr || size < kStatsFileHeaderSize || size > kMaxStatsFileSize)
        return false;
    Reader reader(bytes, size);
    uint8_t magic[4] = {};
    reader.Take(magic, 4);
    const uint32_t version = reader.U32();
    const uint32_t count = reader.U32();
    if (reader.Failed() || magic[0] != kMagic[0] || magic[1] != kMagic[1] ||
        magic[2] != kMagic[2] || magic[3] != kMagic[3] || version != kStatsFileVersion ||
        count > kMaxStatsRecords)
        return false;
    // Each record takes at least 3 bytes: refuse a count the size cannot hold
    // before reserving room for it.
    if (uint64_t{count} * 3 > size - kStatsFileHeaderSize)
        return false;

    std::vector<StatsRecord> parsed;
    parsed.reserve(count);
    std::unordered_set<std::string> seen;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t length = reader.U8();
        if (length == 0 || length > kMaxAchievementNameLength)
            return false;
        char name[kMaxAchievementNameLength] = {};
        if (!reader.Take(name, length))
            return false;
        StatsRecord record;
        record.name.assign(name, length);
        const uint8_t achieved = reader.U8();
        if (reader.Failed() || achieved > 1 || !IsValidName(record.name) ||
            !seen.insert(record.name).second)
            return false;
        record.achieved = achieved == 1;
        parsed.push_back(std::move(record));
    }
    if (!reader.AtEnd())
        return false;
    *records = std::move(parsed);
    return true;
}

std::vector<uint8_t> BuildStatsFile(const std::vector<StatsRecord>& records)
{
    std::vector<uint8_t> bytes;
    if (records.size() > kMaxStatsRecords)
        return bytes;
    std::unordered_set<std::string> seen;
    for (const StatsRecord& record : records)
        if (!IsValidName(record.name) || !seen.insert(record.name).second)
            return bytes;
    bytes.insert(bytes.end(), kMagic, kMagic + 4);
    PutU32(&bytes, kStatsFileVersion);
    PutU32(&bytes, static_cast<uint32_t>(records.size()));
    for (const StatsRecord& record : records) {
        bytes.push_back(static_cast<uint8_t>(record.name.size()));
        bytes.insert(bytes.end(), record.name.begin(), record.name.end());
        bytes.push_back(record.achieved ? 1 : 0);
    }
    return bytes;
}

StatsFileStatus LoadStatsFile(const std::string& path, std::vector<StatsRecord>* records)
{
    if (records == nullptr)
        return StatsFileStatus::kMalformed;
    records->clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return StatsFileStatus::kMissing;
    if (error || status.type() != std::filesystem::file_type::regular)
        return StatsFileStatus::kMalformed;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return StatsFileStatus::kMalformed;
    // Read one byte more than the largest valid file, so that a longer one is
    // seen without reading all of it.
    std::vector<uint8_t> bytes(static_cast<size_t>(kMaxStatsFileSize) + 1);
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError || !ParseStatsFile(bytes.data(), size, records))
        return StatsFileStatus::kMalformed;
    return StatsFileStatus::kLoaded;
}

bool SaveStatsFile(const std::string& path, const std::vector<StatsRecord>& records)
{
    const std::vector<uint8_t> bytes = BuildStatsFile(records);
    if (bytes.empty() || path.empty())
        return false;
    const std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        return false;

    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = ::fsync(::fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written)
        std::filesystem::rename(temporary, target, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace host::store
