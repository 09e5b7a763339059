// Audio fixtures: 16-bit PCM and MS-ADPCM sample data, RIFF WAVE files with
// an optional "smpl" loop, and wave banks ("QWB2" header block with cue
// table, cue records, 72-byte element records and an optional "HDDB" name
// table, plus the data block). Every field can be set, so tests can also
// build banks whose offsets and sizes are inconsistent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples);

// MS-ADPCM with predictor 0 and the standard step adaptation, one channel;
// the last block is padded with silence.
struct AdpcmData {
    std::vector<uint8_t> bytes;
    uint16_t blockAlign = 0;
    uint16_t samplesPerBlock = 0;
};
AdpcmData EncodeAdpcmMono(const std::vector<int16_t>& samples, uint16_t blockAlign);

struct WaveFileSpec {
    uint16_t channels = 1;
    uint32_t sampleRate = 48000;
    std::vector<int16_t> samples;  // interleaved
    bool loop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // last frame of the loop
};
std::vector<uint8_t> WriteWaveFile(const WaveFileSpec& spec);

// `frames` samples of a triangle tone between -amplitude and +amplitude,
// `period` frames a cycle (at least 4), starting at 0 and rising; integer
// arithmetic only, so that the bytes are the same on every machine.
std::vector<int16_t> ToneSamples(uint32_t frames, uint32_t period, int16_t amplitude);

// Sentinel for "work it out from the samples".
constexpr uint32_t kAuto = 0xFFFFFFFFu;

struct BankElementSpec {
    uint32_t sampleRate = 48000;
    uint32_t codec = 0;  // 0 PCM16, 1 MS-ADPCM
    uint32_t channels = 1;
    uint16_t blockAlign = 0;
    uint16_t samplesPerBlock = 0;
    uint32_t placement = 0;
    std::vector<uint8_t> data;     // appended to the data block
    uint32_t frames = kAuto;       // PCM: bytes / 2 / channels
    uint32_t dataOffset = kAuto;   // where `data` landed
    uint32_t dataBytes = kAuto;    // data.size()
    uint32_t loopStart = 0;
    uint8_t flags = 0;
    uint8_t variationIndex = 0;
    uint8_t lfePercent = 0;
    uint8_t sendPercent = 0;
    float volume = 1.0f;
    float volumeRange = 0.0f;
    float pitch = 0.0f;
    float pitchRange = 0.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    uint32_t cutoff = 0;
    uint32_t cutoffRange = 0;
    uint32_t delay = 0;
    uint32_t delayRange = 0;
};

struct BankCueSpec {
    bool absent = false;  // cue offset 0
    uint16_t flags = 0;
    uint8_t priority = 0;
    uint8_t instanceLimit = 0;
    uint8_t groupId = 0;
    uint8_t groupLimit = 0;
    uint8_t variationCount = 0;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
    float lowPassFactor = 0.0f;
    uint32_t lengthBase = 0, lengthRange = 0;
    uint32_t fadeInBase = 0, fadeInRange = 0;
    uint32_t fadeOutBase = 0, fadeOutRange = 0;
    // Non-zero: flag bit 14 is set and the element table starts `tableOffset`
    // bytes into the cue record with this stride.
    uint16_t stride = 0;
    uint16_t tableOffset = 48;
    std::vector<BankElementSpec> elements;
    std::string name;  // empty: no name
};

struct BankSpec {
    uint8_t priorityBias = 0;
    float volume = 1.0f;
    uint32_t outputCode = 0;
    bool nameTable = false;
    std::string nameMagic = "HDDB";
    uint32_t cueCount = kAuto;  // cues.size()
    std::vector<BankCueSpec> cues;
};

struct BuiltBank {
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    // Offset of each cue record in the header (0 for absent cues).
    std::vector<uint32_t> cueOffsets;
    uint32_t nameTableOffset = 0;
};
BuiltBank BuildWaveBank(const BankSpec& spec);

// A one-channel PCM element of `frames` frames of `value`.
BankElementSpec PcmElement(uint32_t frames, int16_t value, uint32_t rate = 48000);

// The engine's wave-bank file around a bank block: `magic` ("_HBW" for the
// header block, "_DBW" for the data block), version "0000", the total size
// (12 + body unless given), then the body.
std::vector<uint8_t> WaveBankFile(const char* magic, const std::vector<uint8_t>& body,
                                  uint32_t total = kAuto);

// A "_L1G" sound stream container: magic, version "0000", total size, header
// size (28: one stream, the value 1 at byte 20 and 0 at byte 24), then the
// stream's bytes.
std::vector<uint8_t> StreamContainer(const std::vector<uint8_t>& stream);
// The same with a header of `headerSize` bytes (at least 28; zeros after
// byte 28) and the magic given, for headers that fill or overrun the 32
// bytes a stream set reads.
std::vector<uint8_t> StreamContainer(const std::vector<uint8_t>& stream, uint32_t headerSize,
                                     const char* magic = "_L1G");
// A music file (".g1l"): the same one-stream container, but its entry
// offset (byte 24) names where the stream begins in the file (28), as the
// BGM channels play a stream from the file at that offset. The form above,
// with offset 0, is the header the game builds in memory for a line whose
// stream is a file of its own.
std::vector<uint8_t> MusicStreamFile(const std::vector<uint8_t>& stream);

// A sound-effect bank file (".sed"): the item-table package container of
// package_writer (entry count at 20, offset table at 32, size table at 36)
// with byte 8 = 0 and byte 10 = 1, holding the entries as given. The
// switches overwrite the header words with hostile values after the build.
struct SedSpec {
    std::vector<std::vector<uint8_t>> entries;
    bool withSizes = true;
    uint32_t count = kAuto;        // kAuto: the entries' count
    uint32_t offsetTable = kAuto;  // kAuto: where the table landed
    uint32_t sizeTable = kAuto;
};
struct SedFile {
    std::vector<uint8_t> bytes;
    size_t offsetTable = 0;
    size_t sizeTable = 0;
    std::vector<size_t> entryOffsets;  // 0 for empty entries

    void Patch32(size_t position, uint32_t value);
};
SedFile BuildSedFile(const SedSpec& spec);
// The usual bank: entry 0 the "_HBW" file around the bank's header block,
// entry 1 the "_DBW" file around its data block.
SedFile BuildSedFile(const BuiltBank& bank);

}  // namespace testsupport

namespace testsupport {

// Entries of a "_L1G" container with several streams: a plain stream, or a
// segment stream whose bytes begin with a 64-byte segment header ("ATSP" or
// "ATSL", version at byte 15, zeros elsewhere).
struct StreamEntrySpec {
    std::string magic;  // "" plain, else "ATSP" / "ATSL"
    uint8_t version = 1;
    std::vector<uint8_t> body;
};
// Header: magic, "0000", total size, header size 24 + 4N, the count N at
// byte 20 and then N offsets (relative to the header's end); the entries
// follow in order.
std::vector<uint8_t> StreamContainerEntries(const std::vector<StreamEntrySpec>& entries);

}  // namespace testsupport
