// The seeds of a fuzz target are made by the fixture writers: a test checks
// that the files in tests/corpus/NAME are what the writers make, and
// rewrites them when QM_WRITE_CORPUS is set.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using SeedFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Compares each seed with tests/corpus/`name`/<seed name> of the source tree
// (gtest failures name the seed), or writes them all when QM_WRITE_CORPUS is
// set in the environment.
void CheckOrWriteSeedCorpus(const char* name, const SeedFiles& seeds);

}  // namespace testsupport
