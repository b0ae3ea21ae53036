#pragma once
// The workspace's background grids, drawn from pictures kept between paints: the pictures are
// made again only when the view's size, the zoom, the grid or its colours change, so a paint
// only copies rows.
#include "platform/rtl/color.h"

#include <QImage>
#include <QRgb>
#include <vector>

class TCanvas;

class TkvlGridPicture {
public:
    // Lines every Step pixels (Round(k * Step)) over the background, which they lay too: every
    // tenth darker (Base), the others Base + 0x101010; with FiveOnly only every fifth of those.
    void DrawLines(TCanvas *Canvas, int Width, int Height, double Step, bool FiveOnly, TColor Base,
                   TColor Background);
    // A dot of colour Dot at every Round(k * StepX), Round(k * StepY) on an already laid background.
    void DrawDots(TCanvas *Canvas, int Width, int Height, double StepX, double StepY, QRgb Dot,
                  TColor Background);

private:
    struct LinesKey {
        int Width = 0, Height = 0;
        double Step = 0;
        bool FiveOnly = false;
        TColor Base = 0, Background = 0;
        bool operator==(const LinesKey &) const = default;
    };
    void BuildLines(const LinesKey &K);

    LinesKey FLinesKey;
    bool FLinesBuilt = false;
    // Rows of the horizontal lines below the height, ascending, one per row (the later step wins).
    std::vector<int> FLineRows;
    // The row between two horizontal lines: background and every vertical line; as many copies
    // as the longest run of such rows, so that a run is one copy.
    QImage FPlainRows;
    // Row i: horizontal line FLineRows[i] with the vertical lines of later steps over it.
    QImage FLineRowImages;

    struct DotsKey {
        int Width = 0;
        double StepX = 0;
        QRgb Dot = 0;
        TColor Background = 0;
        bool operator==(const DotsKey &) const = default;
    };
    DotsKey FDotsKey;
    QImage FDotRow;
};
