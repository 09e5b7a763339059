// Recording of GPU event markers. The text travels inside the list, so it
// lives exactly as long as the command that carries it; markers always go
// through the list, also where the description asks for the fence list,
// whose entries would point into list memory that a wrap can reuse before
// the end of the frame executes them.
#include <cstdio>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// The formatted text with its NUL.
constexpr size_t kMarkerTextBuffer = 1024;

}  // namespace

bool CGraphicsDevice::EnableMarkers(bool enable)
{
    if (!CGraphicsContext::EnableMarkers(enable))
        return false;
    uint32_t* word = ReserveCommand(1);
    if (word != nullptr)
        *word = MakeCommand(DL_ENABLE_MARKERS, enable ? 1 : 0);
    return true;
}

bool CGraphicsDevice::BeginEvent(uint32_t colour, const char* text)
{
    if (!AreMarkersEnabled())
        return false;
    const size_t length = text != nullptr ? strnlen(text, kMarkerTextBuffer - 1) : 0;
    // Whole words holding the text and its NUL.
    const auto words = static_cast<uint32_t>((length + 4) / 4);
    uint32_t* command = ReserveCommand(2 + words);
    if (command == nullptr)
        return false;
    command[0] = MakeCommand(DL_BEGIN_MARKER, words);
    command[1] = colour;
    command[1 + words] = 0;  // the filler behind the NUL
    if (length > 0)
        std::memcpy(command + 2, text, length);
    reinterpret_cast<char*>(command + 2)[length] = '\0';
    return true;
}

bool CGraphicsDevice::BeginEventV(uint32_t colour, const char* format, va_list arguments)
{
    if (!AreMarkersEnabled())
        return false;
    char text[kMarkerTextBuffer];
    if (format == nullptr || std::vsnprintf(text, sizeof(text), format, arguments) < 0)
        text[0] = '\0';
    return BeginEvent(colour, text);
}

bool CGraphicsDevice::BeginEventColorF(uint32_t colour, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const bool recorded = BeginEventV(colour, format, arguments);
    va_end(arguments);
    return recorded;
}

bool CGraphicsDevice::BeginEventF(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const bool recorded = BeginEventV(0, format, arguments);
    va_end(arguments);
    return recorded;
}

void CGraphicsDevice::EndEvent()
{
    if (!AreMarkersEnabled())
        return;
    if (uint32_t* word = ReserveCommand(1))
        *word = DL_END_MARKER;
}

}  // namespace qmgl
