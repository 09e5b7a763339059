#include "qmgl/core/logger.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "host/os/debug_output.h"
#include "host/os/text.h"
#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"

namespace qmgl {
namespace {

// Set at start-up (and by tests); read by every logging thread.
std::atomic<uint32_t> g_logMask{kInitialLogMask};
std::atomic<ILogSink*> g_logSink{nullptr};

constexpr const char* kLevelNames[kLastLogLevel - kFirstLogLevel + 1] = {
    "log",    "info_r", "war1_r", "war2_r", "war3_r", "err1_r", "err2_r",
    "info_f", "war1_f", "war2_f", "war3_f", "err1_f", "err2_f",
};

// Bytes of one dump line: 16 bytes as "XX ", then 16 characters.
constexpr size_t kDumpBytesPerLine = 16;
constexpr size_t kDumpLineSize = kDumpBytesPerLine * 4 + 1;

// Stands in for a wide character that is no Unicode scalar value.
constexpr char16_t kReplacementCharacter = 0xFFFD;

bool IsKnownLevel(int32_t level)
{
    return level >= kFirstLogLevel && level <= kLastLogLevel;
}

bool IsEnabled(int32_t level, bool suppress)
{
    // A level outside the table is refused rather than used as a shift or
    // an index.
    if (suppress || !IsKnownLevel(level))
        return false;
    return (g_logMask.load(std::memory_order_relaxed) >> level & 1u) != 0;
}

// Holds the process-wide lock hook, when one is installed, for one scope.
class HookBracket {
public:
    HookBracket() : m_hook(GetLockHook())
    {
        if (m_hook != nullptr)
            m_hook(false);
    }
    ~HookBracket()
    {
        if (m_hook != nullptr)
            m_hook(true);
    }
    HookBracket(const HookBracket&) = delete;
    HookBracket& operator=(const HookBracket&) = delete;

private:
    LockHook m_hook;
};

void Deliver(int32_t level, const char* file, int32_t line, const char* function,
             const char* message)
{
    HookBracket bracket;
    if (ILogSink* sink = g_logSink.load(std::memory_order_acquire))
        sink->Write(level, 0, file, line, function, message);
    else
        WriteLogLine(level, 0, file, line, function, message);
}

// Wide text to UTF-8 in `out` (kLogBufferSize bytes), cut at a character
// boundary when it does not fit.
void WideToUtf8(const wchar_t* wide, char* out)
{
    // Each wide character becomes at most two UTF-16 units.
    char16_t utf16[kLogBufferSize * 2];
    size_t units = 0;
    for (size_t i = 0; wide[i] != L'\0' && i < kLogBufferSize; ++i) {
        const auto code = static_cast<uint32_t>(wide[i]);
        if (code >= 0x10000 && code <= 0x10FFFF) {
            utf16[units++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            utf16[units++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            utf16[units++] = kReplacementCharacter;
        } else {
            utf16[units++] = static_cast<char16_t>(code);
        }
    }
    utf16[units] = u'\0';

    // Up to three bytes per UTF-16 unit, and a 0.
    char utf8[kLogBufferSize * 2 * 3 + 1];
    if (host::os::Utf16ToUtf8(utf16, utf8, sizeof utf8) < 0)
        utf8[0] = '\0';
    size_t length = 0;
    while (utf8[length] != '\0')
        ++length;
    if (length >= kLogBufferSize) {
        length = kLogBufferSize - 1;
        // Back off continuation bytes so that no character is split.
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    for (size_t i = 0; i < length; ++i)
        out[i] = utf8[i];
    out[length] = '\0';
}

}  // namespace

void CDebuggerLogSink::Write(int32_t level, int32_t reserved, const char* file, int32_t line,
                             const char* function, const char* message)
{
    WriteLogLine(level, reserved, file, line, function, message);
}

void Log(int32_t level, bool suppress, const char* file, int32_t line, const char* function,
         const char* format, ...)
{
    if (!IsEnabled(level, suppress))
        return;
    char message[kLogBufferSize] = {};
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
    }
    Deliver(level, file, line, function, message);
}

void LogWide(int32_t level, bool suppress, const char* file, int32_t line, const char* function,
             const wchar_t* format, ...)
{
    if (!IsEnabled(level, suppress))
        return;
    // Zero-filled, so that whatever a failed format leaves is terminated.
    wchar_t wide[kLogBufferSize] = {};
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        std::vswprintf(wide, kLogBufferSize, format, arguments);
        va_end(arguments);
        wide[kLogBufferSize - 1] = L'\0';
    }
    char message[kLogBufferSize];
    WideToUtf8(wide, message);
    Deliver(level, file, line, function, message);
}

void WriteLogLine(int32_t level, int32_t /*reserved*/, const char* file, int32_t line,
                  const char* function, const char* message)
{
    const uint32_t mask = g_logMask.load(std::memory_order_relaxed);
    if ((mask & kLogPrefixSource) != 0)
        DebugPrint("%s(%d):", file != nullptr ? file : "", line);
    if ((mask & kLogPrefixThread) != 0)
        DebugPrint("(TID:0x%llx):", static_cast<unsigned long long>(host::os::CurrentThreadId()));
    if ((mask & kLogPrefixFunction) != 0)
        DebugPrint("(%s)", function != nullptr ? function : "");
    DebugPrint(" - %s - ", IsKnownLevel(level) ? kLevelNames[level - kFirstLogLevel] : "");
    host::os::OutputDebugText(message != nullptr ? message : "");
}

void DebugPrint(const char* format, ...)
{
    if (format == nullptr)
        return;
    char text[kLogBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (written < 0)
        text[0] = '\0';
    host::os::OutputDebugText(text);
}

uint32_t GetLogMask()
{
    return g_logMask.load(std::memory_order_relaxed);
}

void SetLogMask(uint32_t mask)
{
    g_logMask.store(mask, std::memory_order_relaxed);
}

bool TestLogMask(uint32_t bits)
{
    return (g_logMask.load(std::memory_order_relaxed) & bits) != 0;
}

void SetLogSink(ILogSink* sink)
{
    g_logSink.store(sink, std::memory_order_release);
}

ILogSink* GetLogSink()
{
    return g_logSink.load(std::memory_order_acquire);
}

void DumpMemory(const void* data, uint64_t size)
{
    if (data == nullptr)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    HookBracket bracket;
    for (uint64_t offset = 0; offset < size; offset += kDumpBytesPerLine) {
        const uint64_t count = size - offset < kDumpBytesPerLine ? size - offset : kDumpBytesPerLine;
        char line[kDumpLineSize];
        char* hex = line;
        char* text = line + kDumpBytesPerLine * 3;
        for (uint64_t i = 0; i < kDumpBytesPerLine; ++i) {
            if (i < count) {
                const unsigned char byte = bytes[offset + i];
                hex[0] = kHexDigits[byte >> 4];
                hex[1] = kHexDigits[byte & 0xF];
                text[i] = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
            } else {
                hex[0] = ' ';
                hex[1] = ' ';
                text[i] = ' ';
            }
            hex[2] = ' ';
            hex += 3;
        }
        line[kDumpLineSize - 1] = '\0';
        // The label is the line's offset within the dump (cut to 32 bits).
        DebugPrint("%.8X %s\n", static_cast<unsigned>(offset), line);
    }
}

}  // namespace qmgl
