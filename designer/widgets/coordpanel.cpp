/*
 * Draws the position texts on the panel's background, each pair with its picture, and repaints
 * only when the texts change.
 */
#include "designer/widgets/coordpanel.h"

#include "report/resources/kvlresources.h"

#include <QPainter>

TkvlCoordPanel::TkvlCoordPanel(QWidget *Parent) : QLabel(Parent) {}

void TkvlCoordPanel::SetTexts(const TkvlPositionTexts &Texts)
{
    // Equal texts cause no repaint, so callers may send the same texts on every mouse move.
    if (Texts.Coord1 == FTexts.Coord1 && Texts.Coord2 == FTexts.Coord2 && Texts.Coord3 == FTexts.Coord3)
        return;
    FTexts = Texts;
    update();
}

void TkvlCoordPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const TImageList &images = kvlResources().GetMainButtonImages();
    const int ascent = fontMetrics().ascent();
    p.setPen(palette().color(QPalette::WindowText));
    const auto image = [&](int Index, QPoint At) {
        // An index beyond the image list is skipped, and the text is still drawn.
        if (Index < images.Count())
            p.drawImage(At, images.Image(Index));
    };
    // Texts stand with the top of their cell at the given point.
    const auto text = [&](const QString &T, QPoint At) { p.drawText(At.x(), At.y() + ascent, T); };
    if (!FTexts.Coord1.isEmpty()) {
        image(kImageIndex1, kImage1);
        text(FTexts.Coord1, kText1);
    }
    if (!FTexts.Coord2.isEmpty()) {
        image(kImageIndex2, kImage2);
        text(FTexts.Coord2, kText2);
    }
    // The third text has no picture of its own.
    if (!FTexts.Coord3.isEmpty())
        text(FTexts.Coord3, kText3);
}
