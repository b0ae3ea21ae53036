/*
 * Writes the three ZIP record kinds into a byte buffer and turns times into the DOS date and time
 * that the headers hold. Each AppendTo sends its fields through a Record, which appends
 * little-endian integers in the order it is called, so the order of calls in AppendTo is the
 * record's field order. The variable-length name, extra field and comment come after their 16-bit
 * lengths. A length over 65,535 bytes throws EkvlZipError partway through, after part of the
 * record has already been appended.
 */
#include "export/zip/ziprecords.h"

#include "export/zip/kvlzip.h"

#include <algorithm>
#include <ctime>

namespace kvl::zip {

namespace {

// Little-endian field writer appending one record to a buffer.
class Record
{
public:
    explicit Record(QByteArray &Out) : FBytes(Out) {}
    Record &u16(uint16_t v)
    {
        FBytes.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    // Low half first: 0x12345678 comes out as the bytes 78 56 34 12.
    Record &u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Record &bytes(const QByteArray &b)
    {
        FBytes.append(b);
        return *this;
    }
    // Shared fields in the order both headers hold them, from the general-purpose flags to the
    // uncompressed size: 20 bytes in all.
    Record &fields(const TkvlZipEntryFields &f)
    {
        return u16(f.FGeneralPurpose)
            .u16(f.FCompressionMethod)
            .u16(f.FLastModFileTime)
            .u16(f.FLastModFileDate)
            .u32(f.FCrc32)
            .u32(f.FCompressedSize)
            .u32(f.FUnCompressedSize);
    }

private:
    QByteArray &FBytes;
};

// Checks that a variable-length field fits its 16-bit length field. A field of 70,000 bytes
// throws, and its byte count is shown in the message.
uint16_t length16(const QByteArray &b, const char *what)
{
    if (b.size() > 0xFFFF)
        throw EkvlZipError(QStringLiteral("The %1 is longer than a ZIP archive allows (%2 bytes)")
                               .arg(QLatin1String(what))
                               .arg(b.size()));
    return uint16_t(b.size());
}

// Takes the name by value so the caller's bytes stay unchanged.
QByteArray slashes(QByteArray Name)
{
    Name.replace('\\', '/');
    return Name;
}

} // namespace

void TkvlZipLocalFileHeader::SetFileName(const QByteArray &Name) { FFileName = slashes(Name); }
void TkvlZipLocalFileHeader::SetExtraField(const QByteArray &Extra) { FExtraField = Extra; }

void TkvlZipLocalFileHeader::AppendTo(QByteArray &Out) const
{
    Record r(Out);
    r.u32(kSignature).u16(FVersion).fields(F);
    // Both lengths are checked and written before the name and extra bytes they describe.
    r.u16(length16(FFileName, "file name")).u16(length16(FExtraField, "extra field"));
    r.bytes(FFileName).bytes(FExtraField);
}

void TkvlZipFileHeader::SetFileName(const QByteArray &Name) { FFileName = slashes(Name); }
void TkvlZipFileHeader::SetExtraField(const QByteArray &Extra) { FExtraField = Extra; }
void TkvlZipFileHeader::SetFileComment(const QByteArray &Comment) { FFileComment = Comment; }

void TkvlZipFileHeader::AppendTo(QByteArray &Out) const
{
    Record r(Out);
    r.u32(kSignature).u16(FVersionMadeBy).u16(FVersionNeeded).fields(F);
    r.u16(length16(FFileName, "file name"))
        .u16(length16(FExtraField, "extra field"))
        .u16(length16(FFileComment, "file comment"));
    r.u16(FDiskNumberStart).u16(FInternalFileAttribute).u32(FExternalFileAttribute).u32(FRelativeOffsetLocalHeader);
    r.bytes(FFileName).bytes(FExtraField).bytes(FFileComment);
}

void TkvlZipCentralDirectory::SetComment(const QByteArray &Comment) { FComment = Comment; }

void TkvlZipCentralDirectory::AppendTo(QByteArray &Out) const
{
    Record r(Out);
    r.u32(kSignature).u16(FNumberOfTheDisk).u16(FNumberOfTheDiskStartCentralDir);
    r.u16(FTotalOfEntriesCentralDirOnDisk).u16(FTotalOfEntriesCentralDir);
    // Only serializes. The counts, directory size and offset are whatever the caller put in the
    // fields.
    r.u32(FSizeOfCentralDir).u32(FOffsetStartingDiskDir).u16(length16(FComment, "archive comment"));
    r.bytes(FComment);
}

uint32_t DosDateTime(int64_t UnixTime)
{
    const time_t t = time_t(UnixTime);
    struct tm lt {};
    // tm_year counts from 1900, so 80 is 1980, the first year a DOS date holds. A failed
    // conversion gives the same floor.
    if (!localtime_r(&t, &lt) || lt.tm_year < 80)
        return (uint32_t((0 << 9) | (1 << 5) | 1) << 16);  // 1980-01-01 00:00:00
    // The 7-bit year field ends at 127, which is 2107.
    if (lt.tm_year > 207)
        return (uint32_t((127 << 9) | (12 << 5) | 31) << 16) | uint32_t((23 << 11) | (59 << 5) | 29);
    const uint32_t date = uint32_t(((lt.tm_year - 80) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
    // Seconds are kept in two-second units. Clamping to 59 keeps a leap second at 29, so 13:45:31
    // gives (13 << 11) | (45 << 5) | 15.
    const uint32_t time = uint32_t((lt.tm_hour << 11) | (lt.tm_min << 5) | (std::min(lt.tm_sec, 59) / 2));
    return (date << 16) | time;
}

} // namespace kvl::zip
