// The least content the scene flow's waits read, written into a host folder
// that a test mounts as "RES:" (and a save file into the user folder): each
// piece is a small, valid file of the kind its reader takes, built with the
// shared writers. Missing files end the same waits as failed reads, so a
// test that leaves a piece out still walks; what the pieces add is that the
// readers really take them.
//
// Header of the game's test program (the writers build on the game's types).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class SyntheticContent {
public:
    // `resourceFolder`: the host folder that is (or will be) "RES:".
    explicit SyntheticContent(std::string resourceFolder);

    // Every piece below.
    void WriteAll();

    // The boot's XML: character model information and local lights.
    void WriteBootXml();
    // The common message files in every text-language folder.
    void WriteMessages();
    // The fonts and the button texture the font system loads.
    void WriteFonts();
    // The five resident sound-effect banks and the two voice packs.
    void WriteSoundBanks();
    // The post-effect parameter file.
    void WritePostEffects();

    // The save file "GAMEDATA" in the user folder `userFolder` (a host path
    // that ends in the game's own sub-folder): a saved game at `startPoint`
    // with check point data when `atCheckPoint`.
    static void WriteSaveFile(const std::string& userFolder, int32_t startPoint, bool atCheckPoint);

    // Writes one file below the resource folder ("boot/x.xml").
    void Write(std::string_view relative, const std::vector<uint8_t>& bytes) const;
    void Write(std::string_view relative, std::string_view text) const;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

}  // namespace testsupport
