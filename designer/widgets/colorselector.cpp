/*
 * Drop-down selectors that open in a pop-up form under an owner widget and close once a value is
 * picked. The base class makes the pop-up as a child of the owner's window, places itself inside
 * it, moves it just below the owner and gives itself focus. Mouse presses and moves record a hover
 * point and repaint. Each paint wraps a QPainter in a canvas, draws the panel with Paint and then
 * the hover mark with DrawEdge. A left-button release goes to the subclass's Release, which stores
 * the choice, runs the change callback and then closes the pop-up.
 */
#include "designer/widgets/colorselector.h"

#include "designer/core/colortable.h"
#include "platform/gfx/paintercanvas.h"
#include "platform/ui/services.h"
#include "report/widgets/kvlpopupform.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// A pixel size is passed on negated, and a point size is first converted at 96 per inch, so 9 pt
// gives 9 * 96 / 72 = 12 and a height of -12.
gfx::FontDesc kvlCanvasFont(const QFont &Font)
{
    gfx::FontDesc d;
    d.name = Font.family();
    d.height = Font.pixelSize() > 0 ? -Font.pixelSize() : -int(std::lround(Font.pointSizeF() * 96 / 72));
    d.style = (Font.bold() ? gfx::StyleBold : 0) | (Font.italic() ? gfx::StyleItalic : 0) |
              (Font.underline() ? gfx::StyleUnderline : 0) | (Font.strikeOut() ? gfx::StyleStrikeOut : 0);
    return d;
}

// ---- TkvlCustomSelector

TkvlCustomSelector::TkvlCustomSelector(QWidget *Owner, int clWidth, int clHeight)
    // Owned by the owner's window: a pop-up of its own would be blocked while a modal
    // designer runs, and take no click.
    : FclWidth(clWidth), FclHeight(clHeight), FPopup(new TkvlPopupForm(Owner ? Owner->window() : nullptr))
{
    // The pop-up becomes the Qt parent, so freeing the pop-up frees this selector with it.
    setParent(FPopup);
    setFixedSize(FclWidth, FclHeight);
    setMouseTracking(true);
    // Everything is painted: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FPopup->resize(FclWidth, FclHeight);
    if (Owner) {
        FTag = Owner->property("Tag").toInt();
        // Deferred deletion of the pop-up, and of this selector as its child, follows the owner's
        // destruction.
        QObject::connect(Owner, &QObject::destroyed, FPopup, &QObject::deleteLater);
        // Placed in global coordinates, 2 pixels below the owner's bottom edge and in line with
        // its left edge.
        FPopup->move(Owner->mapToGlobal(QPoint(0, Owner->height() + 2)));
    }
    setFocusPolicy(Qt::StrongFocus);
    // Activation and focus let key presses, and so Esc, reach this widget at once.
    FPopup->show();
    FPopup->activateWindow();
    setFocus();
}

void TkvlCustomSelector::Paint(TCanvas &Canvas)
{
    Canvas.setPen(gfx::Pen{clBtnShadow});
    Canvas.setBrush(gfx::Brush{clWindow, bsSolid});
    Canvas.rectangle(0, 0, width(), height());
}

// Deletion is deferred, so a caller that is still running, such as Release, may return through its
// own frames before the selector goes.
void TkvlCustomSelector::ClosePopup()
{
    FPopup->hide();
    FPopup->deleteLater();
}

// The hover mark is drawn over the panel, so Paint has to draw everything under it.
void TkvlCustomSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    gfx::PainterCanvas canvas(&painter, 96, 96);
    canvas.setFont(kvlCanvasFont(font()));
    Paint(canvas);
    // FHover is only ever set, so the mark is drawn at the last recorded point from the first
    // pointer event onwards.
    if (FHover)
        DrawEdge(canvas, FHoverPos.x(), FHoverPos.y(), FDown);
}

// Mouse tracking is on, so moves arrive with no button held; each event replaces the recorded
// point and schedules a repaint.
void TkvlCustomSelector::hover(QPoint P, bool Down)
{
    FHover = true;
    FHoverPos = P;
    FDown = Down;
    update();
}

void TkvlCustomSelector::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        hover(Event->position().toPoint(), true);
}

// A move always clears the pressed state, even with the button held, so the pressed look lasts
// only until the next move.
void TkvlCustomSelector::mouseMoveEvent(QMouseEvent *Event) { hover(Event->position().toPoint(), false); }

// Only the left button picks a value; its release point is in client coordinates.
void TkvlCustomSelector::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        Release(Event->position().toPoint().x(), Event->position().toPoint().y());
}

void TkvlCustomSelector::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape)
        ClosePopup();
    else
        QWidget::keyPressEvent(Event);
}

// ---- TkvlColorSelector

namespace {

// Three nested one-pixel frames: the outer one blue, the inner two light grey.
void hoverFrame(TCanvas &Canvas, QRect r)
{
    // A clear brush makes the rectangles draw only their outlines.
    Canvas.setBrush(gfx::Brush{0, bsClear});
    const TColor colors[] = {0xC56A31, 0xE8E6E2, 0xE8E6E2};
    for (TColor c : colors) {
        Canvas.setPen(gfx::Pen{c});
        // QRect's right() is left + width - 1, so adding 1 hands the canvas the edge just past the
        // last pixel, as every rectangle call in this file does.
        Canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        // Each pass moves in by 1 on every side, so a 20 by 20 cell gets frames of 20, 18 and 16
        // pixels.
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

TkvlColorSelector::TkvlColorSelector(QWidget *Owner)
    : TkvlCustomSelector(Owner, kvlColorGrid::Width, kvlColorGrid::Height)
{
}

void TkvlColorSelector::SetBtnCaption(const QString &Value)
{
    FBtnCaption = Value;
    update();
}

void TkvlColorSelector::Paint(TCanvas &Canvas)
{
    TkvlCustomSelector::Paint(Canvas);
    const TkvlColorTable &table = kvlColorTable();
    Canvas.setPen(gfx::Pen{clGray});
    for (int i = 0; i < TkvlColorTable::Count; ++i) {
        const QRect r = kvlColorGrid::SwatchRect(i);
        // Cell 0 is drawn white whatever the table holds for it.
        const TColor c = i == 0 ? clWhite : table.Color(i);
        Canvas.setBrush(gfx::Brush{c, bsSolid});
        Canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    // The first cell stands for no colour: white, crossed.
    Canvas.moveTo(10, 10);
    Canvas.lineTo(18, 18);
    Canvas.moveTo(17, 10);
    Canvas.lineTo(9, 18);

    const QRect b = kvlColorGrid::ButtonRect(size());
    Canvas.setBrush(gfx::Brush{clBtnFace, bsSolid});
    Canvas.rectangle(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    Canvas.setBkMode(gfx::BkMode::Transparent);
    Canvas.setPen(gfx::Pen{clBtnText});
    gfx::FontDesc f = Canvas.font();
    f.color = clBtnText;
    Canvas.setFont(f);
    // The caption is centred across the panel at a fixed y of 118: a panel 150 wide with text 40
    // wide puts it at x 55.
    Canvas.textOut((width() - Canvas.textWidth(FBtnCaption)) / 2, 118, FBtnCaption);
}

// The pressed state is ignored: colour cells and the button get the same frame.
void TkvlColorSelector::DrawEdge(TCanvas &Canvas, int X, int Y, bool)
{
    if (const auto hit = kvlColorGrid::HitTest(QPoint(X, Y), size()))
        hoverFrame(Canvas, kvlColorGrid::HoverRect(*hit, size()));
}

// A release outside every cell and the button does nothing, and the pop-up stays open.
void TkvlColorSelector::Release(int X, int Y)
{
    const auto hit = kvlColorGrid::HitTest(QPoint(X, Y), size());
    if (!hit)
        return;
    QPointer<TkvlColorSelector> self(this);
    if (*hit == kvlColorGrid::Button) {
        // Out of sight while the dialog runs. The window manager's late activation change may
        // still close the pop-up then: with a modal result set, closing does not free it (and
        // this selector with it); ClosePopup does afterwards.
        Popup()->SetModalResult(1);
        Popup()->hide();
        // The dialog edits a copy, so a cancel leaves FColor as it was.
        TColor c = FColor;
        const bool ok = ui::colorDialog().Execute(c);
        // The dialog runs its own event loop, in which the selector may be freed; after that no
        // member can be touched.
        if (!self)
            return;
        if (!ok) {
            ClosePopup();
            return;
        }
        FColor = c;
        // A colour picked in the dialog is also added to the table's custom colours.
        kvlColorTable().AddCustom(c);
    } else {
        FColor = kvlColorTable().Color(*hit);
    }
    update();
    if (OnColorChanged)
        OnColorChanged(this);
    // The callback may free the selector, so the pop-up is closed only if it still exists.
    if (self)
        ClosePopup();
}

// ---- TkvlLineSelector

void kvlDrawLineStyles(TCanvas &Canvas, int Width, int Gap, bool Thick)
{
    // Each line runs from x 7 to Width - 8, and with Thick a second one is drawn one pixel lower.
    auto line = [&](int y) {
        for (int k = 0; k < (Thick ? 2 : 1); ++k) {
            Canvas.moveTo(7, y + k);
            Canvas.lineTo(Width - 8, y + k);
        }
    };
    for (int i = 0; i < kvlLineRows::Count; ++i) {
        const int y = kvlLineRows::LineY(i);
        // The double style is two solid lines, Gap above and Gap below the row's line, at y - Gap
        // and y + Gap.
        if (i == fsDouble) {
            Canvas.setPen(gfx::Pen{clBlack, 1, psSolid});
            line(y - Gap);
            line(y + Gap);
        } else {
            // The frame styles up to dash-dot-dot share their ordinals with the pen styles.
            Canvas.setPen(gfx::Pen{clBlack, 1, TPenStyle(i)});
            line(y);
        }
    }
}

TkvlLineSelector::TkvlLineSelector(QWidget *Owner)
    : TkvlCustomSelector(Owner, kvlLineRows::SelectorWidth, kvlLineRows::SelectorHeight)
{
}

void TkvlLineSelector::Paint(TCanvas &Canvas)
{
    TkvlCustomSelector::Paint(Canvas);
    Canvas.setBkMode(gfx::BkMode::Transparent);
    // Lines are drawn with a gap of 2 and doubled in thickness.
    kvlDrawLineStyles(Canvas, width(), 2, true);
}

void TkvlLineSelector::DrawEdge(TCanvas &Canvas, int X, int Y, bool IsDown)
{
    const auto row = kvlLineRows::HitTest(QPoint(X, Y), size());
    if (!row)
        return;
    QRect r = kvlLineRows::RowRect(*row, size());
    Canvas.setPen(gfx::Pen{clBtnShadow});
    Canvas.setBrush(gfx::Brush{0, bsClear});
    // One shadow-coloured outline around the hovered row, or two nested ones while the button is
    // down.
    for (int k = 0; k < (IsDown ? 2 : 1); ++k) {
        Canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        r.adjust(1, 1, -1, -1);
    }
}

void TkvlLineSelector::Release(int X, int Y)
{
    const auto row = kvlLineRows::HitTest(QPoint(X, Y), size());
    if (!row)
        return;
    // The style is the row index, in the same order that kvlDrawLineStyles draws the rows.
    FStyle = *row;
    update();
    QPointer<TkvlLineSelector> self(this);
    if (OnStyleChanged)
        OnStyleChanged(this);
    // The callback may free the selector, so the pop-up is closed only if it still exists.
    if (self)
        ClosePopup();
}
