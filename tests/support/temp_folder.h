// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Names are random, so tests running
// in parallel processes never share one.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
