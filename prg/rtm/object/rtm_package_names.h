// Names of a model package's entries, as the event objects read them: an
// entry's name from the package's name index, the lookup of a name, and the
// parts of a model set. A model set is one package entry followed by its
// parts, the entries named after the set with "_" and the part name; the
// set's part count is the run of such entries right after it.
//
// Thread rules: update thread only, on a set-up package.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace System {
class ModelPackageResource;
}

namespace Rtm {

// False (out emptied) without a package or for an entry the index has no
// name for.
bool GetRtmPackageEntryName(const System::ModelPackageResource* package, uint64_t entry, std::string* out);
// The entry of `name`, -1 when absent, beyond the package's entries or
// without a package.
int64_t FindRtmPackageEntry(const System::ModelPackageResource* package, std::string_view name);
// The number of entries after `set` named set name + "_" + something.
uint64_t CountRtmModelSetParts(const System::ModelPackageResource* package, uint64_t set);

}  // namespace Rtm
