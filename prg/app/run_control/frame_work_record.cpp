#include "app/run_control/frame_work_record.h"

namespace Game {
namespace {

// The name under which the work outside every marker is reported.
constexpr const char* kOutsideMarkers = "(none)";

// Marker texts are Latin-1 widened, or UTF-16 from elsewhere: written as
// UTF-8 (a lone surrogate as U+FFFD).
std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

double Mean(uint64_t total, uint64_t frames)
{
    return frames != 0 ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}

}  // namespace

void FrameWorkRecord::Figure::Take(uint64_t count)
{
    // A count below the last one comes from a new device, which began at 0.
    frame = count >= last ? count - last : count;
    total += frame;
    if (frame > worst)
        worst = frame;
    last = count;
}

FrameWorkRecord::Pass& FrameWorkRecord::PassAt(size_t deviceIndex, const std::u16string& name)
{
    if (m_passes.empty())
        m_passes.push_back({kOutsideMarkers, u"", {}, {}});
    if (deviceIndex == 0)
        return m_passes[0];
    if (deviceIndex >= m_fromDevice.size())
        m_fromDevice.resize(deviceIndex + 1, 0);
    size_t& ours = m_fromDevice[deviceIndex];
    if (ours != 0 && m_passes[ours].marker == name)
        return m_passes[ours];
    for (ours = 1; ours < m_passes.size(); ++ours)
        if (m_passes[ours].marker == name)
            return m_passes[ours];
    m_passes.push_back({ToUtf8(name), name, {}, {}});
    return m_passes[ours];
}

void FrameWorkRecord::Add(const host::gpu::WorkCounters& counts)
{
    ++m_frames;
    // A pass the device no longer lists drew nothing this frame.
    for (Pass& pass : m_passes)
        pass.draws.frame = 0;
    for (size_t i = 0; i < counts.passes.size(); ++i) {
        const host::gpu::PassWork& work = counts.passes[i];
        Pass& pass = PassAt(i, work.name);
        pass.draws.Take(work.draws);
        pass.dispatches.Take(work.dispatches);
    }
    m_primitives.Take(counts.primitivesDrawn);
    m_refused.Take(counts.refusedDraws);
}

void FrameWorkRecord::WriteFigure(std::FILE* out, const char* what, const Figure& figure) const
{
    std::fprintf(out, "%s mean %.2f, worst %llu", what, Mean(figure.total, m_frames),
                 static_cast<unsigned long long>(figure.worst));
}

void FrameWorkRecord::Write(std::FILE* out) const
{
    const Pass outside{kOutsideMarkers, u"", {}, {}};
    const size_t count = m_passes.empty() ? 1 : m_passes.size();
    for (size_t i = 0; i < count; ++i) {
        const Pass& pass = m_passes.empty() ? outside : m_passes[i];
        std::fprintf(out, "stats: pass %s: ", pass.name.c_str());
        WriteFigure(out, "draws", pass.draws);
        std::fputs("; ", out);
        WriteFigure(out, "dispatches", pass.dispatches);
        std::fputc('\n', out);
    }
    std::fprintf(out, "stats: primitives drawn per frame: mean %.2f, worst %llu\n",
                 Mean(m_primitives.total, m_frames), static_cast<unsigned long long>(m_primitives.worst));
    std::fprintf(out, "stats: refused draws: %llu\n", static_cast<unsigned long long>(m_refused.total));
}

}  // namespace Game
