#include "designer/core/gridpicture.h"

#include "platform/gfx/canvas.h"
#include "platform/rtl/numeric.h"

#include <algorithm>
#include <cstring>

namespace {

struct GridLine {
    int pos;
    QRgb color;
};

} // namespace

void TkvlGridPicture::BuildLines(const LinesKey &K)
{
    FLinesKey = K;
    FLinesBuilt = true;
    const int w = K.Width, h = K.Height;
    // Lines in order: at each step the vertical one, then the horizontal one over it, so where two
    // cross the later step's colour shows.
    std::vector<GridLine> lines;
    const int limit = std::max(w, h);
    for (int k = 0; k * K.Step < limit; ++k) {
        TColor color = K.Base;
        if (k % 10 != 0) {
            if (K.FiveOnly && k % 5 != 0)
                continue;  // white: not drawn
            color = K.Base + 0x101010;
        }
        lines.push_back({int(rtl::Round(k * K.Step)), rtl::ToQColor(color).rgb()});
    }

    // A one-pixel column costs a span per row; one row holding every vertical line, copied down the
    // view, is far cheaper and also lays the background.
    std::vector<QRgb> row(size_t(w), rtl::ToQColor(K.Background).rgb());
    for (const GridLine &l : lines)
        if (l.pos < w)
            row[size_t(l.pos)] = l.color;

    // One picture row per horizontal line: at a tiny zoom several steps round to one row and the
    // last of them shows.
    FLineRows.clear();
    std::vector<size_t> rowLine;  // the line each picture row shows
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].pos >= h)
            break;
        if (!FLineRows.empty() && FLineRows.back() == lines[i].pos)
            rowLine.back() = i;
        else {
            FLineRows.push_back(lines[i].pos);
            rowLine.push_back(i);
        }
    }
    FLineRowImages = QImage(w, std::max<int>(int(FLineRows.size()), 1), QImage::Format_RGB32);
    for (size_t r = 0; r < FLineRows.size(); ++r) {
        // A horizontal line: over the vertical lines of earlier steps, under those of later ones.
        auto *px = reinterpret_cast<QRgb *>(FLineRowImages.scanLine(int(r)));
        std::fill(px, px + w, lines[rowLine[r]].color);
        for (size_t i = rowLine[r] + 1; i < lines.size(); ++i)
            if (lines[i].pos < w)
                px[lines[i].pos] = lines[i].color;
    }

    int tallest = 0, last = -1;
    for (int pos : FLineRows) {
        tallest = std::max(tallest, pos - last - 1);
        last = pos;
    }
    tallest = std::max(tallest, h - last - 1);
    FPlainRows = QImage(w, std::max(tallest, 1), QImage::Format_RGB32);
    for (int r = 0; r < FPlainRows.height(); ++r)
        std::memcpy(FPlainRows.scanLine(r), row.data(), size_t(w) * sizeof(QRgb));
}

void TkvlGridPicture::DrawLines(TCanvas *Canvas, int Width, int Height, double Step, bool FiveOnly, TColor Base,
                                TColor Background)
{
    if (!(Step > 0) || Width <= 0 || Height <= 0)
        return;
    const LinesKey key{Width, Height, Step, FiveOnly, Base, Background};
    if (!FLinesBuilt || !(key == FLinesKey))
        BuildLines(key);
    Canvas->setRasterOp(gfx::RasterOp::Copy);
    const int plain = FPlainRows.height();
    int y = 0;
    for (size_t i = 0; i <= FLineRows.size(); ++i) {
        const int end = i < FLineRows.size() ? FLineRows[i] : Height;
        while (y < end) {
            const int rows = std::min(end - y, plain);
            Canvas->drawImage(QRect(0, y, Width, rows), FPlainRows, QRect(0, 0, Width, rows));
            y += rows;
        }
        if (i < FLineRows.size()) {
            Canvas->drawImage(QRect(0, end, Width, 1), FLineRowImages, QRect(0, int(i), Width, 1));
            y = end + 1;
        }
    }
}

void TkvlGridPicture::DrawDots(TCanvas *Canvas, int Width, int Height, double StepX, double StepY, QRgb Dot,
                               TColor Background)
{
    if (!(StepX > 0 && StepY > 0) || Width <= 0)
        return;
    const DotsKey key{Width, StepX, Dot, Background};
    if (FDotRow.isNull() || !(key == FDotsKey)) {
        FDotsKey = key;
        FDotRow = QImage(Width, 1, QImage::Format_RGB32);
        FDotRow.fill(rtl::ToQColor(Background));
        for (int k = 0; k * StepX < Width; ++k) {
            const int x = int(rtl::Round(k * StepX));
            if (x < Width)
                FDotRow.setPixel(x, 0, Dot);
        }
    }
    for (int k = 0; k * StepY < Height; ++k)
        Canvas->drawImage(QRect(0, int(rtl::Round(k * StepY)), Width, 1), FDotRow);
}
