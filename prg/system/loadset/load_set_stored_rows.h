// System::GetStoredLoadSetRows: the game's own load-set rows, the ones the
// start-up installs (SetLoadSetRows). Like the stored content file table
// they hold what this build knows: a row names only records of that table
// that have a path (the rest of the game's rows come with the content), and
// every other row names no file.
//
// Thread rules: constant data, built on first use; readable from any thread
// once the start-up has built it.
#pragma once

#include "system/loadset/load_set_factory_table.h"

namespace System {

// kLoadSetCount rows, in index order (static storage).
const LoadSetRow* GetStoredLoadSetRows();

}  // namespace System
