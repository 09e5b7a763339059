#include "support/game/spd_writer.h"

namespace testsupport {

void SpdWriter::Begin(std::string_view tag, uint32_t count)
{
    m_chunks.push_back(m_out.Size());
    m_out.Chars(tag.substr(0, 4));
    m_out.Placeholder32();
    m_out.U32(count);
}

void SpdWriter::End()
{
    const size_t start = m_chunks.back();
    m_out.Patch32(start + 4, static_cast<uint32_t>(m_out.Size() - start));
}

void SpdWriter::Position(const SpdPosition& p)
{
    m_out.U32(p.id);
    for (float v : p.position)
        m_out.F32(v);
    for (float v : p.rotation)
        m_out.F32(v);
    m_out.U32(p.value);
}

SpdWriter& SpdWriter::Header(uint32_t count)
{
    Begin("HDPS", count);
    End();
    return *this;
}

SpdWriter& SpdWriter::Events(int32_t split, int32_t base, const std::vector<std::vector<uint8_t>>& code)
{
    Begin("TNVE", static_cast<uint32_t>(code.size()));
    m_out.I32(split).I32(base);
    for (const std::vector<uint8_t>& event : code)
        m_out.U32(static_cast<uint32_t>(event.size()));
    for (const std::vector<uint8_t>& event : code)
        m_out.Bytes(event.data(), event.size());
    End();
    return *this;
}

SpdWriter& SpdWriter::Positions(const std::vector<SpdPosition>& positions)
{
    Begin("DSOP", static_cast<uint32_t>(positions.size()));
    for (const SpdPosition& p : positions)
        Position(p);
    End();
    return *this;
}

SpdWriter& SpdWriter::PositionLists(const std::vector<std::vector<SpdPosition>>& lists)
{
    Begin("LSOP", static_cast<uint32_t>(lists.size()));
    for (const std::vector<SpdPosition>& list : lists)
        m_out.U32(static_cast<uint32_t>(list.size()));
    for (const std::vector<SpdPosition>& list : lists)
        for (const SpdPosition& p : list)
            Position(p);
    End();
    return *this;
}

SpdWriter& SpdWriter::Boxes(const std::vector<SpdBox>& boxes)
{
    Begin("XOBA", static_cast<uint32_t>(boxes.size()));
    for (const SpdBox& b : boxes) {
        m_out.U32(b.id).U32(b.value);
        for (float v : b.corner)
            m_out.F32(v);
        for (float v : b.size)
            m_out.F32(v);
        for (float v : b.rotation)
            m_out.F32(v);
        m_out.U32(0xDEADBEEFu);  // unused word: must not be read
    }
    End();
    return *this;
}

SpdWriter& SpdWriter::Cylinders(const std::vector<SpdCylinder>& cylinders)
{
    Begin("NLYC", static_cast<uint32_t>(cylinders.size()));
    for (const SpdCylinder& c : cylinders) {
        m_out.U32(c.id).U32(c.value);
        for (float v : c.base)
            m_out.F32(v);
        m_out.F32(c.radius).F32(c.height).F32(c.yaw).F32(c.sector);
    }
    End();
    return *this;
}

SpdWriter& SpdWriter::Groups(const std::vector<std::vector<uint32_t>>& groups)
{
    Begin("PURG", static_cast<uint32_t>(groups.size()));
    for (const std::vector<uint32_t>& group : groups)
        m_out.U32(static_cast<uint32_t>(group.size()));
    for (const std::vector<uint32_t>& group : groups)
        for (uint32_t member : group)
            m_out.U32(member);
    End();
    return *this;
}

SpdWriter& SpdWriter::Names(std::string_view tag, const std::vector<std::string>& names)
{
    Begin(tag, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        m_out.CString(name);
    m_out.Align(4);
    End();
    return *this;
}

SpdWriter& SpdWriter::Raw(std::string_view tag, uint32_t count, const ByteWriter& body)
{
    Begin(tag, count);
    m_out.Bytes(body.Data(), body.Size());
    End();
    return *this;
}

SpdWriter& SpdWriter::Trailing(const std::vector<uint8_t>& bytes)
{
    m_out.Bytes(bytes.data(), bytes.size());
    return *this;
}

}  // namespace testsupport
