// The engine's diagnostic output: a leveled logger filtered by one
// process-wide mask, a plain debug print and a memory dump. Text goes to an
// installed log sink or else to the debugger output; there is no log file.
//
// Any thread may log. While an engine context exists, a whole message (its
// prefixes, level name and text) and a whole dump are written inside the
// context's global lock, so that lines of different threads do not
// interleave; DebugPrint called on its own takes no lock.
//
// Every message, prefix and debug print is formatted into 1,024 bytes; a
// longer text is cut at 1,023 bytes (the wide form at 1,023 characters, and
// its converted text at a character boundary within 1,023 bytes).
//
// Wide text is wchar_t, formatted by the C library's wide printf rules (so a
// wide string argument is "%ls"); it is converted to UTF-8 before output.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {

// The mask every process starts with: all levels but "info_f", all prefixes.
constexpr uint32_t kInitialLogMask = 0x820FBF87u;
// Mask bits of the prefixes written before the level name.
constexpr uint32_t kLogPrefixSource = 1u << 0;    // "file(line):"
constexpr uint32_t kLogPrefixThread = 1u << 1;    // "(TID:0x...):"
constexpr uint32_t kLogPrefixFunction = 1u << 2;  // "(function)"

// Levels; level n is written when mask bit n is set. No other level exists.
enum LogLevel : int32_t {
    kLogLevelLog = 7,
    kLogLevelInfoR = 8,
    kLogLevelWar1R = 9,
    kLogLevelWar2R = 10,
    kLogLevelWar3R = 11,
    kLogLevelErr1R = 12,
    kLogLevelErr2R = 13,
    kLogLevelInfoF = 14,
    kLogLevelWar1F = 15,
    kLogLevelWar2F = 16,
    kLogLevelWar3F = 17,
    kLogLevelErr1F = 18,
    kLogLevelErr2F = 19,
};
constexpr int32_t kFirstLogLevel = kLogLevelLog;
constexpr int32_t kLastLogLevel = kLogLevelErr2F;

// Size of every formatting buffer, its terminating 0 included.
constexpr size_t kLogBufferSize = 1024;

// Receives each finished message in place of the debugger output.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    // `reserved` is always 0.
    virtual void Write(int32_t level, int32_t reserved, const char* file, int32_t line,
                       const char* function, const char* message) = 0;
};

// The sink that writes like the default path (WriteLogLine).
class CDebuggerLogSink final : public ILogSink {
public:
    void Write(int32_t level, int32_t reserved, const char* file, int32_t line,
               const char* function, const char* message) override;
};

// Writes one message of `level` unless the level is masked off, `suppress`
// is set, or the level is not one of 7-19.
void Log(int32_t level, bool suppress, const char* file, int32_t line, const char* function,
         const char* format, ...) __attribute__((format(printf, 6, 7)));

// The same for a wide format. The formatted text is written as it stands (a
// "%" in it is not read as a format again).
void LogWide(int32_t level, bool suppress, const char* file, int32_t line, const char* function,
             const wchar_t* format, ...);

// The default writer: the prefixes the mask asks for, " - level - ", then the
// message, each as its own piece of debugger output. No line end is added.
void WriteLogLine(int32_t level, int32_t reserved, const char* file, int32_t line,
                  const char* function, const char* message);

// Formats into 1,024 bytes and writes to the debugger output, unlocked.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

uint32_t GetLogMask();
void SetLogMask(uint32_t mask);
// True when any of `bits` is set in the mask.
bool TestLogMask(uint32_t bits);

// Null restores the debugger output.
void SetLogSink(ILogSink* sink);
ILogSink* GetLogSink();

// Hexadecimal dump, 16 bytes a line: "%.8X" offset of the line, each byte as
// two digits and a blank, then the bytes as characters (outside 0x20-0x7E as
// "."); a short last line is filled up with blanks.
void DumpMemory(const void* data, uint64_t size);

}  // namespace qmgl

// Log with the caller's source position and function.
#define QMGL_LOG(level, ...) ::qmgl::Log((level), false, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define QMGL_LOG_WIDE(level, ...) \
    ::qmgl::LogWide((level), false, __FILE__, __LINE__, __func__, __VA_ARGS__)
