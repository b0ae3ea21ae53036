/*
 * Wraps one zlib deflate stream, made in the constructor and ended in the destructor, with two
 * ways to use it. Pack compresses a whole buffer in one call. Begin, Push and End compress a
 * sequence of pieces while keeping a running CRC-32 and byte count. Pack and Begin both reset the
 * stream first, so a result does not depend on what was packed before. Push and End expect Begin
 * to have been called since the last Pack.
 */
#include "export/common/deflater.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

TkvlDeflater::TkvlDeflater(int Level, Format Kind)
{
    // Negative window bits make zlib write a raw stream with no header or trailer; 8 is the memory
    // level.
    if (deflateInit2(&FZ, Level, Z_DEFLATED, Kind == Raw ? -MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("Impossibile avviare la compressione"));
}

TkvlDeflater::~TkvlDeflater() { deflateEnd(&FZ); }

void TkvlDeflater::Pack(const char *Data, qsizetype Size, QByteArray &Out)
{
    deflateReset(&FZ);
    // deflateBound is the largest output zlib can make from Size bytes with this stream's
    // settings. Out only grows here, so its room is reused by later calls.
    const qsizetype bound = qsizetype(deflateBound(&FZ, uLong(Size)));
    if (Out.size() < bound)
        Out.resize(bound);
    FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
    FZ.avail_in = uInt(Size);
    FZ.next_out = reinterpret_cast<Bytef *>(Out.data());
    FZ.avail_out = uInt(Out.size());
    // The bound holds the whole output, so one call finishes the stream.
    if (deflate(&FZ, Z_FINISH) != Z_STREAM_END)
        throw Exception(QStringLiteral("Compressione non riuscita"));
    // total_out counts from the reset, so it equals the packed size.
    Out.resize(qsizetype(FZ.total_out));
}

void TkvlDeflater::Begin()
{
    deflateReset(&FZ);
    // crc32 with a null buffer returns the initial checksum value.
    FCrc = uint32_t(crc32(0, nullptr, 0));
    FSize = 0;
}

void TkvlDeflater::Push(const char *Data, qsizetype Size, QByteArray &Out)
{
    // The checksum and the count cover the uncompressed bytes.
    FCrc = uint32_t(crc32(FCrc, reinterpret_cast<const Bytef *>(Data), uInt(Size)));
    FSize += Size;
    FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
    FZ.avail_in = uInt(Size);
    Run(Z_NO_FLUSH, Out);
}

void TkvlDeflater::End(QByteArray &Out)
{
    // With no more input, Z_FINISH makes zlib write out what it holds back and then end the
    // stream.
    FZ.next_in = nullptr;
    FZ.avail_in = 0;
    Run(Z_FINISH, Out);
}

void TkvlDeflater::Run(int Flush, QByteArray &Out)
{
    for (;;) {
        // Room for what this input can give, and at least a good piece of what zlib holds back.
        const qsizetype used = Out.size();
        // At least 65536 bytes, even for a few bytes of input, because zlib may still hold output
        // from earlier pushes.
        const qsizetype room = std::max(qsizetype(deflateBound(&FZ, FZ.avail_in)), qsizetype(1) << 16);
        if (Out.capacity() < used + room)
            Out.reserve(std::max(used + room, Out.capacity() * 2));
        Out.resize(used + room);
        FZ.next_out = reinterpret_cast<Bytef *>(Out.data() + used);
        FZ.avail_out = uInt(room);
        const int r = deflate(&FZ, Flush);
        // avail_out is the part of the slot zlib left unused, so Out shrinks back to the bytes
        // actually written.
        Out.resize(Out.size() - qsizetype(FZ.avail_out));
        if (r == Z_STREAM_END)
            return;
        // Z_BUF_ERROR only means no progress was possible with this room, so the loop goes round
        // again with fresh room.
        if (r != Z_OK && r != Z_BUF_ERROR)
            throw Exception(QStringLiteral("Compressione non riuscita"));
        // Without a finish, done once the input is taken and zlib left room unused.
        if (Flush == Z_NO_FLUSH && FZ.avail_in == 0 && FZ.avail_out > 0)
            return;
    }
}
