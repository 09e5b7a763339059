#include "qmgl/device/result_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/gpu/device_child.h"

namespace qmgl {
namespace {

struct ResultText {
    uint32_t code;
    const char* text;
};

// The host has no system message table for these codes, so the device's own
// texts are the only source.
constexpr ResultText kResultTexts[] = {
    {0x087A0001u, "The target window or output has been occluded. The application should suspend "
                  "rendering operations if possible."},
    {0x087A0002u, "Target window is clipped."},
    {0x087A0004u, ""},
    {0x087A0005u, "No access to desktop."},
    {0x087A0006u, ""},
    {0x087A0007u, "Display mode has changed"},
    {0x087A0008u, "Display mode is changing"},
    {0x887A0001u, "The application has made an erroneous API call that it had enough information "
                  "to avoid. This error is intended to denote that the application should be "
                  "altered to avoid the error. Use of the debug version of the DXGI.DLL will "
                  "provide run-time debug output with further information."},
    {0x887A0002u, "The item requested was not found. For GetPrivateData calls, this means that "
                  "the specified GUID had not been previously associated with the object."},
    {0x887A0003u, "The specified size of the destination buffer is too small to hold the "
                  "requested data."},
    {0x887A0004u, "Unsupported."},
    {0x887A0005u, "Hardware device removed."},
    {0x887A0006u, "Device hung due to badly formed commands."},
    {0x887A0007u, "Device reset due to a badly formed commant."},
    {0x887A000Au, "Was still drawing."},
    {0x887A000Bu, "The requested functionality is not supported by the device or the driver."},
    {0x887A000Cu, "The requested functionality is not supported by the device or the driver."},
    {0x887A0020u, "An internal driver error occurred."},
    {0x887A0021u, "The application attempted to perform an operation on an DXGI output that is "
                  "only legal after the output has been claimed for exclusive owenership."},
    {0x887A0022u, "The requested functionality is not supported by the device or the driver."},
    {0x887A0023u, "Remote desktop client disconnected."},
    {0x887A0024u, "Remote desktop client is out of memory."},
    {0x887C0001u, "There are too many unique state objects."},
    {0x887C0002u, "File not found"},
    {0x887C0003u, "Therea are too many unique view objects."},
    {0x887C0004u, "Deferred context requires Map-Discard usage pattern"},
};

constexpr const char* kUnknownErrorText = "Unknown Error";

const char* TableText(int32_t code)
{
    const uint32_t bits = static_cast<uint32_t>(code);
    for (const ResultText& entry : kResultTexts) {
        if (entry.code == bits)
            return entry.text;
    }
    return kUnknownErrorText;
}

}  // namespace

char* FormatErrorText(int32_t code, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    const char* text = TableText(code);
    const size_t length = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}

const char* GetErrorText(int32_t code)
{
    thread_local char buffer[kErrorTextBufferSize];
    return FormatErrorText(code, buffer, sizeof(buffer));
}

bool SetDebugObjectName(host::gpu::DeviceChild* object, const char* name)
{
    if (object == nullptr || name == nullptr)
        return false;
    return object->SetDebugName(std::string_view(name)) >= 0;
}

bool SetDebugObjectNameF(host::gpu::DeviceChild* object, const char* format, ...)
{
    char name[kErrorTextBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(name, sizeof(name), format, arguments);
    va_end(arguments);
    if (written < 0)
        return false;
    return SetDebugObjectName(object, name);
}

}  // namespace qmgl
