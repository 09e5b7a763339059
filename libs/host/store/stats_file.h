// The file in which the local store keeps the user's achievements.
//
// Layout, little-endian:
//   4 bytes  magic "QSTS"
//   u32      version, kStatsFileVersion
//   u32      record count, at most kMaxStatsRecords
//   per record:
//     u8     name length, 1..kMaxAchievementNameLength
//     bytes  the name: printable ASCII without spaces; names are unique
//     u8     achieved, 0 or 1
// Nothing follows the last record. The file comes from disk, so a reader
// trusts none of it: any mismatch makes the whole file malformed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::store {

constexpr uint32_t kStatsFileVersion = 1;
// Far more than any game defines; bounds what a damaged file can make us hold.
constexpr uint32_t kMaxStatsRecords = 1024;
// An achievement name with its terminating 0 fits the 128-byte name field.
constexpr size_t kMaxAchievementNameLength = 127;
constexpr size_t kStatsFileHeaderSize = 12;
// The largest well-formed file; anything longer is refused before reading.
constexpr uint64_t kMaxStatsFileSize =
    kStatsFileHeaderSize + uint64_t{kMaxStatsRecords} * (1 + kMaxAchievementNameLength + 1);

struct StatsRecord {
    std::string name;
    bool achieved = false;
};

// False, with `records` empty, when the bytes are not a well-formed file.
bool ParseStatsFile(const uint8_t* bytes, size_t size, std::vector<StatsRecord>* records);

// The file's bytes; empty when the records cannot be written (too many, or a
// name that breaks the rules above).
std::vector<uint8_t> BuildStatsFile(const std::vector<StatsRecord>& records);

enum class StatsFileStatus {
    kLoaded,
    kMissing,    // no file yet: a user who has achieved nothing
    kMalformed,  // unreadable, too large or not well formed: taken as empty
};

StatsFileStatus LoadStatsFile(const std::string& path, std::vector<StatsRecord>* records);

// Creates the missing folders and replaces the file as a whole (written
// beside it, then renamed), so that a crash mid-write leaves the old file.
bool SaveStatsFile(const std::string& path, const std::vector<StatsRecord>& records);

}  // namespace host::store
