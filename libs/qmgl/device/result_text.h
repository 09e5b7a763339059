// Readable texts of device result codes and debug names of device objects.
//
// Thread rules: FormatErrorText and the name setters keep no state;
// GetErrorText writes a buffer that belongs to the calling thread.
#pragma once
#include <cstdint>

namespace host::gpu {
class DeviceChild;
}

namespace qmgl {

// Bytes of the per-thread buffer of GetErrorText and of the formatted names.
constexpr uint32_t kErrorTextBufferSize = 1024;

// The text of a result code, cut to size - 1 characters and terminated.
// Never fails: a null buffer or size 0 writes nothing and returns `buffer`.
char* FormatErrorText(int32_t code, char* buffer, uint32_t size);

// FormatErrorText into the calling thread's own buffer; valid until the same
// thread asks again.
const char* GetErrorText(int32_t code);

// The name graphics debuggers show for an object; true when it was stored.
bool SetDebugObjectName(host::gpu::DeviceChild* object, const char* name);
bool SetDebugObjectNameF(host::gpu::DeviceChild* object, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace qmgl
