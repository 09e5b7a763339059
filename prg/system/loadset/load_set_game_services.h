// What the load sets ask of the game above the system, beyond making its
// resources (system/loadset/load_set_resource_kinds.h): the text language
// of the mission sets' message files, and what happens to a stage set's
// models and terrain once it is ready. Installed by their owners at
// start-up (tests install their own); a service that is not installed
// does nothing: message files stay in the folder they are named in, and a
// ready stage set is left as it is.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

class StageLoadSet;

namespace System {

struct LoadSetGameServices {
    // The same message file in the current text language, or `fileIndex`.
    int32_t (*localizedMessageFile)(int32_t fileIndex) = nullptr;
    // Once, when a stage set becomes ready (after it published its files).
    void (*stagePublished)(const StageLoadSet& set) = nullptr;
};

void SetLoadSetGameServices(const LoadSetGameServices& services);
const LoadSetGameServices& GetLoadSetGameServices();

int32_t LocalizedMessageFile(int32_t fileIndex);

}  // namespace System
