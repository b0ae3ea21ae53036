#pragma once
// 'head': em size, loca form; its checkSumAdjustment counts as zero (in the table's checksum
// and in the copy written) and is written last.
#include "export/truetype/truetypetable.h"

namespace ttf {

enum IndexToLoc { IndexToLoc_ShortType = 0, IndexToLoc_LongType = 1 };

class FontHeaderClass : public TrueTypeTable {
public:
    using TrueTypeTable::TrueTypeTable;
    static constexpr uint32_t Size = 54;

    void Load(FontBuffer &font) override;
    // The table's bytes with checkSumAdjustment zero, so the table's checksum is computed
    // without it.
    uint32_t Save(const FontBuffer &font, QByteArray &out, uint32_t offset) override;
    static constexpr uint32_t AdjustmentAt = 8;
    // The record at the written table's offset of out, with checkSumAdjustment := checkSum.
    void SaveFontHeader(QByteArray &out, uint32_t checkSum) const;

    int get_indexToLocFormat() const { return indexToLocFormat; }

    uint32_t magicNumber = 0;
    uint16_t flags = 0, unitsPerEm = 0;
    int16_t indexToLocFormat = 0;

private:
    uint8_t m_record[Size] = {};
};

} // namespace ttf
