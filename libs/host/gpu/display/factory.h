// The factory and its one adapter: where devices come from, whose outputs
// swap chains show on, and which makes swap chains.
//
// Thread rules: any thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/gpu/display/display_setup.h"
#include "host/gpu/object.h"
#include "host/gpu/ref.h"

namespace host::gpu {

class Device;
class Factory;
class Output;
class SwapChain;
struct SwapChainDesc;

struct AdapterDesc {
    std::string description = "Software stand-in adapter";
    uint64_t dedicatedVideoMemory = 0;
};

// Each EnumAdapters call makes a new adapter object with outputs of its own;
// a device keeps the adapter it was made on, so its swap chains and the
// engine see one set of outputs.
class Adapter final : public Object {
public:
    // kErrorNotFound past the last output.
    Result EnumOutputs(uint32_t index, Output** out);
    // Adds a reference for the caller.
    void GetParent(Factory** out);
    void GetDesc(AdapterDesc* desc) const;
    uint32_t GetOutputCount() const { return static_cast<uint32_t>(m_outputs.size()); }

    // The adapter CreateDevice makes when it is given none.
    static Result CreateDefault(Adapter** out);

private:
    friend class Factory;
    Adapter(Factory& factory, const SystemSetup& setup);
    Ref<Factory> m_factory;
    std::vector<Ref<Output>> m_outputs;
};

class Factory final : public Object {
public:
    // kErrorNotFound past the one adapter.
    Result EnumAdapters(uint32_t index, Adapter** out);
    Result CreateSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out);
    // Flags of WindowAssociationFlag; recorded per window (GetWindowAssociation).
    Result MakeWindowAssociation(void* window, uint32_t flags);

private:
    friend Result CreateFactory(Factory** out);
    Factory() = default;
    SystemSetup m_setup;
};

// Reads the current system setup into a new factory.
Result CreateFactory(Factory** out);

}  // namespace host::gpu
