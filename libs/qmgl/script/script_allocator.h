// The allocator of the behaviour script machine: every script object and
// stack comes from it. Installed while the application is built, cleared
// while it is torn down.
#pragma once

namespace qmgl {

class IMemoryAllocator;

// Stores the allocator the reference names; true when it is not null.
bool SetScriptAllocator(IMemoryAllocator* const& allocator);
void ClearScriptAllocator();
// The installed allocator, or null.
IMemoryAllocator* GetScriptAllocator();

}  // namespace qmgl
