/*
 * Reads and writes a font header table: Load copies the fixed-size record, zeroes the field at
 * AdjustmentAt and reads its key values, rejecting a table shorter than Size or with zero units
 * per em. Save stores the table with that field zeroed in the output too, and SaveFontHeader later
 * writes the kept record over it with the given checksum at byte 8.
 */
#include "export/truetype/fontheader.h"

#include <cstring>

namespace ttf {

void FontHeaderClass::Load(FontBuffer &font)
{
    if (entry.length < Size)
        RaiseFormatError();
    std::memcpy(m_record, font.at(entry.offset, Size), Size);
    put32(m_record + AdjustmentAt, 0);
    magicNumber = be32(m_record + 12);
    flags = be16(m_record + 16);
    unitsPerEm = be16(m_record + 18);
    indexToLocFormat = int16_t(be16(m_record + 50));
    if (unitsPerEm == 0)
        RaiseFormatError();
}

uint32_t FontHeaderClass::Save(const FontBuffer &font, QByteArray &out, uint32_t offset)
{
    const uint32_t end = StoreTable(font, out, offset);
    put32(reinterpret_cast<uint8_t *>(out.data()) + saved.offset + AdjustmentAt, 0);
    return end;
}

void FontHeaderClass::SaveFontHeader(QByteArray &out, uint32_t checkSum) const
{
    uint8_t *p = OutputAt(out, saved.offset, Size);
    std::memcpy(p, m_record, Size);
    put32(p + 8, checkSum);
}

} // namespace ttf
