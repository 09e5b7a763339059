#include "support/postfx/psf_writer.h"

namespace testsupport {

void PsfChunk(ByteWriter* w, const char* tag, const std::vector<uint8_t>& body)
{
    w->Chars(tag).U32(static_cast<uint32_t>(body.size())).Fill(8).Bytes(body.data(), body.size());
}

std::vector<uint8_t> PsfCategoryBody(uint32_t count, const std::vector<uint8_t>& sets, bool withElem)
{
    ByteWriter w;
    w.U32(0).U32(count).Fill(8);
    if (withElem)
        w.Chars("ELEM").U32(static_cast<uint32_t>(sets.size())).Fill(8).Bytes(sets.data(), sets.size());
    return w.Take();
}

std::vector<uint8_t> PsfCategoryBody(uint32_t count, const std::vector<float>& floats, bool withElem)
{
    ByteWriter sets;
    for (const float f : floats)
        sets.F32(f);
    return PsfCategoryBody(count, sets.Take(), withElem);
}

std::vector<uint8_t> PsfGhostTypeBody(const PsfGhostType& spec)
{
    ByteWriter w;
    w.U32(spec.type).U32(0);
    if (spec.sets >= 0) {
        ByteWriter ghpe;
        ghpe.U32(spec.count == 0xFFFFFFFF ? static_cast<uint32_t>(spec.sets) : spec.count).U32(0);
        for (int32_t s = 0; s < spec.sets; ++s)
            ghpe.U32(static_cast<uint32_t>(1000 + s)).Fill(124);
        PsfChunk(&w, "GHPE", ghpe.Take());
    }
    ByteWriter text;
    text.U8(static_cast<uint8_t>(spec.name.size()));
    if (spec.terminated)
        text.CString(spec.name);
    else
        text.Chars(spec.name);
    PsfChunk(&w, "NAME", text.Take());
    return w.Take();
}

std::vector<uint8_t> PsfGhostTable(const std::vector<PsfGhostType>& types)
{
    ByteWriter w;
    w.U32(0).U32(static_cast<uint32_t>(types.size())).Fill(8);
    for (const PsfGhostType& type : types)
        PsfChunk(&w, "GHTY", PsfGhostTypeBody(type));
    PsfChunk(&w, "ENDE", {});
    return w.Take();
}

std::vector<uint8_t> BuildSamplePsf(bool withPsf)
{
    struct Table {
        const char* tag;
        uint32_t setSize;
    };
    static const Table kTables[] = {
        {"NOIS", 24}, {"RABL", 84}, {"CMFL", 36}, {"DMEF", 32}, {"DOF ", 16},  {"VIGN", 4},
        {"CRFA", 32}, {"FBBL", 48}, {"HDRR", 28}, {"CLCR", 48}, {"CCTV", 128},
    };
    ByteWriter w;
    if (withPsf)
        PsfChunk(&w, ".PSF", std::vector<uint8_t>(4, 0));
    for (const Table& table : kTables) {
        std::vector<float> floats;
        for (uint32_t n = 0; n < 2; ++n)
            for (uint32_t k = 0; k < table.setSize / 4; ++k)
                floats.push_back(1.0f + float(n) + 0.5f * float(k));
        PsfChunk(&w, table.tag, PsfCategoryBody(2, floats));
    }
    PsfChunk(&w, "GSTB", PsfGhostTable({{0, "", 2}}));
    PsfChunk(&w, "ENDE", {});
    return w.Take();
}

}  // namespace testsupport
