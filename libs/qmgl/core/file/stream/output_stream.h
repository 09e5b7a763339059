// The base of every output stream of the engine. Its default Write works
// byte by byte through WriteByte. A stream belongs to one thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

class COutputStream {
public:
    COutputStream() = default;
    COutputStream(const COutputStream&) = delete;
    COutputStream& operator=(const COutputStream&) = delete;
    virtual ~COutputStream() = default;

    virtual void Close() {}

    virtual bool WriteByte(uint8_t byte) = 0;

    // Writes `count` bytes of data + offset, stopping at the first failure;
    // the number written.
    virtual uint64_t Write(const void* data, uint64_t offset, uint64_t count);
};

}  // namespace qmgl
