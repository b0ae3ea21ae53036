/*
 * Paints a ruler along the page and starts guide drags from it. Each setter stores its value and
 * schedules a repaint only when the value changes. paintEvent gathers the settings into a
 * TkvlRulerScale through ScaleParams. It takes the tick positions and labels from kvlRulerTicks,
 * the end of the white strip from kvlRulerEnd, and the marker from kvlRulerMarker, so this file
 * only draws what they compute, on a canvas fixed at 96 dpi.
 */
#include "designer/widgets/ruler.h"
#include "designer/widgets/dragmanager.h"

#include <QMouseEvent>

#include "platform/gfx/paintercanvas.h"
#include "platform/rtl/numeric.h"

#include <QPainter>

namespace {

// Distance of a tick of length k from the ruler's outer edge, so that ticks centre on 9.
int tickStart(int k) { return (13 - k) / 2 + 3; }

// Small ticks are 2 long, Half ticks 4, and any other kind 6. With tickStart these span 8..10,
// 7..11 and 6..12, so all three centre on 9.
int tickLength(TkvlTickKind kind)
{
    switch (kind) {
    case TkvlTickKind::Small: return 2;
    case TkvlTickKind::Half: return 4;
    default: return 6;
    }
}

} // namespace

TkvlRuler::TkvlRuler(QWidget *parent) : QWidget(parent)
{
    // Painted whole every time: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Exact equality, including for doubles, decides whether a repaint is needed.
template <class T> void TkvlRuler::set(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    update();
}

void TkvlRuler::SetVertical(bool value) { set(FVertical, value); }
void TkvlRuler::SetOffset(int value) { set(FOffset, value); }
void TkvlRuler::SetScale(double value) { set(FScale, value); }
void TkvlRuler::SetStart(int value) { set(FStart, value); }
void TkvlRuler::SetUnits(TkvlRulerUnits value) { set(FUnits, value); }
void TkvlRuler::SetPosition(double value) { set(FPosition, value); }
void TkvlRuler::SetSize(int value) { set(FSize, value); }

TkvlRulerScale TkvlRuler::ScaleParams() const
{
    TkvlRulerScale r;
    r.Units = FUnits;
    r.Scale = FScale;
    r.Offset = FOffset;
    r.Start = FStart;
    r.Size = FSize;
    // Length is the widget's extent along the ruler's axis.
    r.Length = FVertical ? height() : width();
    r.Vertical = FVertical;
    return r;
}

void TkvlRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    gfx::PainterCanvas canvas(&painter, 96, 96);
    const int W = width(), H = height();
    const TkvlRulerScale r = ScaleParams();

    // The whole face is filled because WA_OpaquePaintEvent leaves nothing erased underneath.
    canvas.setBrush(gfx::Brush{clBtnFace, bsSolid});
    canvas.fillRect(rect());
    canvas.setBrush(gfx::Brush{clWindow, bsSolid});
    const int e = kvlRulerEnd(r);
    // The white strip runs along the axis from FOffset to the end e. It is inset 3 on the outer
    // side and 5 on the inner side; the two-point QRect includes both corners, hence the -1. For
    // example, a horizontal ruler with H = 20 gives rows 3..14. If e does not exceed FOffset, the
    // rectangle is invalid and is skipped.
    const QRect strip = FVertical ? QRect(QPoint(3, FOffset), QPoint(W - 5 - 1, e - 1))
                                  : QRect(QPoint(FOffset, 3), QPoint(e - 1, H - 5 - 1));
    if (strip.isValid())
        canvas.fillRect(strip);

    gfx::FontDesc font;
    font.name = QStringLiteral("Arial");
    // 7 points at 96 dpi, about 9 pixels. Orientation 900 turns the vertical ruler's labels.
    font.height = -rtl::MulDiv(7, 96, 72);
    font.orientation = FVertical ? 900 : 0;
    canvas.setFont(font);
    canvas.setBkColor(clWindow);
    canvas.setPen(gfx::Pen{clBlack});

    // Label spacing is measured with the same canvas font that draws the labels.
    const auto ticks = kvlRulerTicks(r, [&](QStringView s) { return canvas.textWidth(s); });
    const int textHeight = canvas.textMetrics().height;
    for (const TkvlRulerTick &t : ticks) {
        if (t.Kind == TkvlTickKind::Label) {
            const int w = canvas.textWidth(t.Text);
            // Each label is centred on its tick. On the vertical ruler the turned text starts half
            // its width below the tick; on the horizontal ruler it starts half its width to the
            // left.
            if (FVertical)
                canvas.textOut(W - textHeight - 6, t.Pos + w / 2 + 1, t.Text);
            else
                canvas.textOut(t.Pos - w / 2 + 1, 4, t.Text);
            continue;
        }
        const int k = tickLength(t.Kind), a = tickStart(k);
        if (FVertical) {
            canvas.moveTo(a, t.Pos);
            canvas.lineTo(a + k, t.Pos);
        } else {
            canvas.moveTo(t.Pos, a);
            canvas.lineTo(t.Pos, a + k);
        }
    }

    // The marker is drawn only when kvlRulerMarker returns a position, as a line across 3..16.
    if (const std::optional<int> m = kvlRulerMarker(r, FPosition)) {
        if (FVertical) {
            canvas.moveTo(3, *m);
            canvas.lineTo(16, *m);
        } else {
            canvas.moveTo(*m, 3);
            canvas.lineTo(*m, 16);
        }
    }
}

// Only the left button starts a drag. FGuideDrag's EndDrag does nothing, so whatever the drop does
// is left to the target.
void TkvlRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        TkvlDragController::Instance().BeginDrag(&FGuideDrag, this, event->globalPosition().toPoint());
}
