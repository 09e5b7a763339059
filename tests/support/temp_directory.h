// A fresh directory under the system's temporary folder for one test,
// removed with everything in it when the object goes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The absolute host path, without a trailing '/'.
    const std::string& Path() const { return m_path; }
    // Path() + "/" + relative.
    std::string At(std::string_view relative) const;

    // Writes a file (creating its folders); reads one back whole ("" when missing).
    void Write(std::string_view relative, const std::vector<uint8_t>& bytes) const;
    void Write(std::string_view relative, std::string_view text) const;
    std::vector<uint8_t> Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    bool IsDirectory(std::string_view relative) const;

private:
    std::string m_path;
};

}  // namespace testsupport
