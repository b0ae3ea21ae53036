#pragma once
// One zlib deflate stream kept for a whole export and reset for each piece it packs: zlib's
// window and tables (about a quarter of a megabyte) are made once, not once per page or file,
// and the memory is not handed back to the system and faulted in again between pieces.
#include <QByteArray>
#include <QString>
#include <zlib.h>

class TkvlDeflater {
public:
    enum Format { Zlib, Raw };   // with zlib's header and checksum, or bare (as ZIP entries hold it)
    TkvlDeflater(int Level, Format Kind);
    ~TkvlDeflater();
    TkvlDeflater(const TkvlDeflater &) = delete;
    TkvlDeflater &operator=(const TkvlDeflater &) = delete;

    // Out becomes the packed Data; its room is kept for the next call. The same bytes as a
    // fresh stream of this level and format would give. Throws Exception on a zlib failure.
    void Pack(const char *Data, qsizetype Size, QByteArray &Out);
    void Pack(const QByteArray &Data, QByteArray &Out) { Pack(Data.constData(), Data.size(), Out); }

    // The same in pieces: Begin, then Push as the bytes come, then End. Out grows by the packed
    // bytes (it is not emptied first), so that the caller keeps one buffer; Crc becomes the
    // CRC-32 and Size the count of the bytes pushed. The packed bytes equal Pack's of all of them.
    void Begin();
    void Push(const char *Data, qsizetype Size, QByteArray &Out);
    void End(QByteArray &Out);
    uint32_t Crc() const { return FCrc; }
    int64_t Size() const { return FSize; }

private:
    void Run(int Flush, QByteArray &Out);
    z_stream FZ{};
    uint32_t FCrc = 0;
    int64_t FSize = 0;
};
