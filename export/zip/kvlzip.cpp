/*
 * Builds a ZIP archive from in-memory parts and from files on disk, and writes it to a stream or
 * file. Entries are numbered with the in-memory parts first, in the order added, then the files;
 * files come one by one or from a sorted walk of a folder. SaveToStream writes each local header
 * and body in turn while keeping their fields and offsets, then writes the central directory and
 * end record from those. Every size and offset must fit 32 bits and the entry count 16 bits,
 * otherwise EkvlZipError is thrown.
 */
#include "export/zip/kvlzip.h"

#include "export/common/deflater.h"
#include "export/zip/ziprecords.h"
#include "platform/rtl/stream.h"
#include "report/base/codepage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>
#include <vector>

using namespace kvl::zip;

namespace {

// Files of this size or less are stored: deflating them gains nothing.
constexpr int64_t kStoreLimit = 128;
// 0xFFFFFFFF marks a ZIP64 value, so a 32-bit field holds at most one less.
constexpr int64_t kMax32 = 0xFFFFFFFEll;

// Throws when Value exceeds kMax32, e.g. 0xFFFFFFFF fails; " of Entry" is added to the message
// only when Entry is given.
void check32(int64_t Value, const char *What, const QString &Entry = QString())
{
    if (Value > kMax32)
        throw EkvlZipError(QStringLiteral("The %1%2 is too large for a ZIP archive (%3 bytes, at most 4 GiB)")
                               .arg(QLatin1String(What),
                                    Entry.isEmpty() ? QString() : QStringLiteral(" of ") + Entry)
                               .arg(Value));
}

// Seconds since the epoch; 0 when stat fails.
int64_t modificationTime(const QString &Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return 0;
    return int64_t(st.st_mtime);
}

// Fields of one written entry, kept so the central directory can repeat them; offset is where its
// local header starts.
struct Entry {
    TkvlZipEntryFields fields;
    uint32_t offset = 0;
    QByteArray name;
};

} // namespace

TkvlZipArchive::TkvlZipArchive()
{
    Clear();
}

TkvlZipArchive::~TkvlZipArchive() = default;

// Leaves OnProgress as it is.
void TkvlZipArchive::Clear()
{
    FErrors.Clear();
    FFileList.Clear();
    FData.clear();
    RootFolder.clear();
    Comment.clear();
}

// A missing file is only recorded in FErrors. The first file sets RootFolder, which SaveToStream
// strips from every file's entry name.
void TkvlZipArchive::AddFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.isFile()) {
        FErrors.Add(QStringLiteral("File ") + FileName + QStringLiteral(" not found!"));
        return;
    }
    FFileList.Add(FileName);
    if (RootFolder.isEmpty())
        RootFolder = info.absolutePath() + u'/';
}

void TkvlZipArchive::AddData(const QString &Name, const QByteArray &Data)
{
    FData.push_back({Name, Data, false, 0, Data.size()});
}

// Packed holds raw deflated bytes; Crc and Size describe the unpacked data and are written
// unchanged.
void TkvlZipArchive::AddPacked(const QString &Name, const QByteArray &Packed, uint32_t Crc, int64_t Size)
{
    FData.push_back({Name, Packed, true, Crc, Size});
}

// An empty or missing folder adds nothing and reports no error.
void TkvlZipArchive::AddDir(const QString &DirName)
{
    QDir dir(DirName);
    if (DirName.isEmpty() || !dir.exists())
        return;
    const QString prefix = DirName.endsWith(u'/') ? DirName : DirName + u'/';
    QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // Plain code-unit order: the same on every machine and locale.
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        const QString path = prefix + name;
        const QFileInfo info(path);
        if (info.isDir()) {
            // A link to a folder could lead out of the package or round in a loop.
            if (!info.isSymLink())
                AddDir(path);
        } else {
            AddFile(path);
        }
    }
}

void TkvlZipArchive::SaveToStream(TStream &Stream, TkvlDeflater *Deflater)
{
    const int count = GetCount();
    // The central directory counts entries in 16-bit fields.
    if (count > 0xFFFF)
        throw EkvlZipError(QStringLiteral("A ZIP archive holds at most 65535 files, not %1").arg(count));

    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    // One stream serves every entry of the archive; an entry's header and body go to the
    // stream in one write from a buffer kept from entry to entry, and offsets are counted
    // here rather than asked of the stream.
    std::unique_ptr<TkvlDeflater> own;
    // A deflater is made only when the caller gives none; ZIP method 8 takes raw deflate data
    // without a zlib header.
    if (!Deflater)
        Deflater = (own = std::make_unique<TkvlDeflater>(Z_DEFAULT_COMPRESSION, TkvlDeflater::Raw)).get();
    QByteArray read, packed, out;
    int64_t offset = Stream.Position();
    // Every in-memory entry gets this one time, taken once before the loop.
    const uint32_t madeNow = DosDateTime(QDateTime::currentSecsSinceEpoch());
    for (int i = 0; i < count; ++i) {
        // With 3 in-memory parts, i = 4 is file 1 of the file list.
        const bool inMemory = i < int(FData.size());
        const MemoryEntry *memory = inMemory ? &FData[size_t(i)] : nullptr;
        const QString &path = inMemory ? memory->Name : FFileList[i - int(FData.size())];
        QString name = path;
        // Removes the first occurrence of RootFolder: with RootFolder "/tmp/pkg/",
        // "/tmp/pkg/xl/media/image1.png" becomes "xl/media/image1.png".
        if (!inMemory && !RootFolder.isEmpty()) {
            const qsizetype at = name.indexOf(RootFolder);
            if (at >= 0)
                name.remove(at, RootFolder.size());
        }
        Entry e;
        e.name = cp::Encode(name, cp::kAnsiCodePage).replace('\\', '/');

        if (!inMemory) {
            TFileStream file(path, fmOpenRead | fmShareDenyWrite);
            const int64_t size = file.Size();
            // Checked before the whole file is read into the buffer.
            check32(size, "file", name);
            read.resize(qsizetype(size));
            file.ReadBuffer(read.data(), size);
        }
        const QByteArray &data = inMemory ? memory->Bytes : read;
        const bool packedAlready = inMemory && memory->Packed;
        const int64_t size = packedAlready ? memory->Size : data.size();
        check32(size, "file", name);
        e.fields.FUnCompressedSize = uint32_t(size);
        const auto *bytes = reinterpret_cast<const Bytef *>(data.constData());
        // A pre-packed body cannot be hashed, so its CRC comes from AddPacked.
        e.fields.FCrc32 = packedAlready ? memory->Crc : uint32_t(crc32(crc32(0, nullptr, 0), bytes, uInt(size)));
        const uint32_t dosTime = inMemory ? madeNow : DosDateTime(modificationTime(path));
        e.fields.FLastModFileDate = uint16_t(dosTime >> 16);
        e.fields.FLastModFileTime = uint16_t(dosTime & 0xFFFF);

        const char *body = data.constData();
        int64_t bodySize = data.size();
        // A 128-byte body is stored as is; a 129-byte one is deflated.
        if (packedAlready) {
            e.fields.FCompressionMethod = 8;
        } else if (size > kStoreLimit) {
            Deflater->Pack(data, packed);
            body = packed.constData();
            bodySize = packed.size();
            e.fields.FCompressionMethod = 8;
        }
        // Deflating can make data larger, so the packed size is checked as well.
        check32(bodySize, "compressed file", name);
        e.fields.FCompressedSize = uint32_t(bodySize);
        check32(offset, "archive");
        e.offset = uint32_t(offset);

        TkvlZipLocalFileHeader header;
        header.F = e.fields;
        header.SetFileName(e.name);
        // The buffer is reused; header and body go out in one write.
        out.resize(0);
        header.AppendTo(out);
        out.append(body, qsizetype(bodySize));
        Stream.WriteBuffer(out.constData(), out.size());
        offset += out.size();
        entries.push_back(std::move(e));
        if (OnProgress)
            OnProgress(this);
    }

    // The central directory starts right after the last body; it and the end record are built in
    // the buffer and written together.
    const int64_t start = offset;
    check32(start, "archive");
    out.resize(0);
    for (const Entry &e : entries) {
        TkvlZipFileHeader header;
        header.F = e.fields;
        header.FRelativeOffsetLocalHeader = e.offset;
        header.SetFileName(e.name);
        header.AppendTo(out);
    }
    const int64_t end = start + out.size();
    check32(end, "archive");
    TkvlZipCentralDirectory dir;
    dir.FTotalOfEntriesCentralDirOnDisk = uint16_t(count);
    dir.FTotalOfEntriesCentralDir = uint16_t(count);
    dir.FSizeOfCentralDir = uint32_t(end - start);
    dir.FOffsetStartingDiskDir = uint32_t(start);
    dir.AppendTo(out);
    Stream.WriteBuffer(out.constData(), out.size());
}

void TkvlZipArchive::SaveToFile(const QString &FileName)
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}
