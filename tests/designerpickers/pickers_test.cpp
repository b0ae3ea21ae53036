// The colour and line-style pickers driven with the mouse: the palette's custom colours, the
// colour dialog, the combo box's click that only closes its drop-down, the frame sample and
// the line-style rows, and the two drop-downs drawn against reference pictures.
#include "designer/core/colortable.h"
#include "designer/widgets/colorcombo.h"
#include "designer/widgets/colorselector.h"
#include "designer/widgets/linestyle.h"
#include "platform/ui/fakes.h"
#include "report/widgets/kvlpopupform.h"
#include "tests/referencepicture.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The drop-down on screen now, if any.
template <class T> T *openSelector()
{
    // The search goes through visible top-level popup forms and returns the first direct child of
    // type T. Grandchildren are not searched.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<TkvlPopupForm *>(w) && w->isVisible())
            for (QObject *c : w->children())
                if (auto *s = dynamic_cast<T *>(c))
                    return s;
    return nullptr;
}

// A move without a button, through the window (a widget-level move only sets the cursor).
void hover(QWidget *w, QPoint p)
{
    // The move is sent through the window's QWindow so that it produces hover events. The point is
    // first mapped into the window's coordinates.
    QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), p));
}

QImage draw(QWidget &w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    // The magenta fill makes any pixel the widget leaves unpainted stand out in the comparison
    // with the reference picture.
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global colour table is reset so custom colours added by earlier tests do not carry
        // over. The fixed font keeps the rendering comparable with the reference pictures.
        kvlColorTable() = TkvlColorTable();
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
        window.resize(300, 200);
        owner = new QPushButton(QStringLiteral("colour"), &window);
        owner->setGeometry(10, 10, 60, 22);
        // The owner's Tag of 7 is what the selector is later expected to report as its own.
        owner->setProperty("Tag", 7);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        // Posted deletions are flushed here so that drop-downs removed with deferred deletion are
        // gone before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a colour drop-down under the owner and notes what it reports.
    TkvlColorSelector *openColors(TColor start)
    {
        auto *s = new TkvlColorSelector(owner);
        s->SetColor(start);
        // Every colour the selector reports is appended to chosen, in order.
        s->OnColorChanged = [this](TkvlColorSelector *Sender) { chosen << Sender->Color(); };
        return s;
    }

    // These fakes stand in for the colour dialog and the clock. Tests set answer and accept, read
    // calls and move the clock forward.
    ui::FakeServices services;
    QWidget window;
    QPushButton *owner;
    QList<TColor> chosen;
};

TEST_F(Pickers, ColourDropDownOpensUnderItsOwnerAndTakesACell)
{
    QPointer<TkvlColorSelector> s = openColors(clBlack);
    // The drop-down opens at the owner's bottom-left corner plus a 2-pixel gap, in global
    // coordinates.
    EXPECT_EQ(s->Popup()->pos(), owner->mapToGlobal(QPoint(0, owner->height() + 2)));
    EXPECT_EQ(s->Popup()->size(), QSize(155, 143));
    EXPECT_EQ(s->Tag(), 7);
    // Cells sit 18 pixels apart, so adding 14 lands inside the cell at row 1, column 1.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(1 * 18 + 14, 1 * 18 + 14)); // row 1, column 1
    EXPECT_EQ(chosen, QList<TColor>{0xC0C0C0});
    EXPECT_EQ(services.colors.calls, 0);
    // Picking a cell hides the drop-down and schedules its deletion. The selector is gone only
    // after the deferred-delete flush, which the QPointer shows.
    EXPECT_FALSE(s->Popup()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
}

TEST_F(Pickers, DropDownsOfAModalWindowTakeTheMouse)
{
    // The designer and the frame and fill dialogs are modal: a drop-down outside them would
    // see no click at all.
    window.setWindowModality(Qt::ApplicationModal);
    // Hiding and showing the window again makes the new modality take effect on a window that is
    // already visible.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TkvlColorSelector *s = openColors(clBlack);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s->Popup()));
    QWindow *popup = s->Popup()->windowHandle();
    // The click goes to the popup's own QWindow, with the point mapped from the selector into the
    // popup. Color(1, 3) is row 1, column 3.
    QTest::mouseClick(popup, Qt::LeftButton, {}, s->mapTo(s->Popup(), QPoint(3 * 18 + 14, 1 * 18 + 14)));
    EXPECT_EQ(chosen, QList<TColor>{kvlColorTable().Color(1, 3)});

    auto *lines = new TkvlLineSelector(owner);
    int style = -1;
    lines->OnStyleChanged = [&](TkvlLineSelector *Sender) { style = Sender->Style(); };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lines->Popup()));
    // Line rows are 16 pixels high, so y = 38 falls in row 2.
    const QPoint row2(50, 2 * 16 + 6);
    QTest::mouseClick(lines->Popup()->windowHandle(), Qt::LeftButton, {}, lines->mapTo(lines->Popup(), row2));
    EXPECT_EQ(style, 2);
}

TEST_F(Pickers, EscClosesEitherDropDownWithNothingChosen)
{
    TkvlColorSelector *colors = openColors(clBlack);
    ASSERT_TRUE(QTest::qWaitForWindowActive(colors->Popup()));
    // Escape closes the drop-down without firing OnColorChanged.
    QTest::keyClick(colors->Popup()->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(openSelector<TkvlColorSelector>(), nullptr);
    EXPECT_TRUE(chosen.isEmpty());

    int style = -1;
    auto *lines = new TkvlLineSelector(owner);
    lines->OnStyleChanged = [&](TkvlLineSelector *Sender) { style = Sender->Style(); };
    ASSERT_TRUE(QTest::qWaitForWindowActive(lines->Popup()));
    QTest::keyClick(lines->Popup()->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(openSelector<TkvlLineSelector>(), nullptr);
    EXPECT_EQ(style, -1);
}

TEST_F(Pickers, OtherColoursGoToTheLastRowOnlyWhenNew)
{
    // This point, below the grid, is the "Other..." button.
    const QPoint button(77, 125);
    const TColor custom[] = {0x102030, 0x405060, 0x708090};
    // A pick closes the drop-down, so each colour needs a freshly opened selector.
    for (TColor c : custom) {
        services.colors.answer = c;
        QTest::mouseClick(openColors(clBlack), Qt::LeftButton, {}, button);
    }
    EXPECT_EQ(chosen, QList<TColor>(std::begin(custom), std::end(custom)));
    // New colours fill row 5 from column 0. Column 3 still holds clBtnFace.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kvlColorTable().Color(5, i), custom[i]);
    EXPECT_EQ(kvlColorTable().Color(5, 3), clBtnFace);

    // A colour already in the palette is reported but not added, so column 3 stays unchanged.
    services.colors.answer = clRed; // already in the palette
    QTest::mouseClick(openColors(clBlack), Qt::LeftButton, {}, button);
    EXPECT_EQ(chosen.last(), clRed);
    EXPECT_EQ(kvlColorTable().Color(5, 3), clBtnFace);

    // With accept false, nothing is reported. The dialog has now been called 5 times in total (3 +
    // 1 + 1), and the drop-down is closed anyway.
    services.colors.accept = false; // Cancel: no choice, the drop-down goes
    QTest::mouseClick(openColors(clBlack), Qt::LeftButton, {}, button);
    EXPECT_EQ(chosen.size(), 4);
    EXPECT_EQ(services.colors.calls, 5);
    EXPECT_EQ(openSelector<TkvlColorSelector>(), nullptr);
}

// A colour dialog that, like a real one, takes the activation from the drop-down: its window
// is closed while the dialog runs.
class ClosingColorDialog final : public ui::IColorDialog {
public:
    bool Execute(TColor &color) override
    {
        // Every popup form is closed and posted deletions are flushed while the selector's button
        // click is still being handled.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<TkvlPopupForm *>(w))
                w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        color = 0x2040C0;
        return true;
    }
};

TEST_F(Pickers, OtherColourSurvivesTheDialogClosingTheDropDown)
{
    ClosingColorDialog dialog;
    // install returns the dialog it replaces, which is put back right after the click.
    ui::IColorDialog *old = ui::install(&dialog);
    QPointer<TkvlColorSelector> s = openColors(clBlack);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(77, 125));
    ui::install(old);
    EXPECT_EQ(chosen, QList<TColor>{0x2040C0});
    // The colour is still reported and added to row 5, column 0, even though its drop-down closed
    // during the dialog.
    EXPECT_EQ(kvlColorTable().Color(5, 0), TColor(0x2040C0));
    // Freed afterwards all the same.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
}

TEST_F(Pickers, ColourDropDownDrawsLikeTheReference)
{
    // Two custom colours fill part of the last row for the picture.
    kvlColorTable().AddCustom(0x3060C0);
    kvlColorTable().AddCustom(0x20A040);
    TkvlColorSelector *s = openColors(clBlack);
    s->SetBtnCaption(QStringLiteral("Other..."));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s->Popup()));
    // Adding 10 to the 18-pixel steps puts the cursor inside row 2, column 3 when the picture is
    // drawn.
    hover(s, QPoint(3 * 18 + 10, 2 * 18 + 10)); // hover on row 2, column 3
    testsupport::expectMatchesPicture(draw(*s), QStringLiteral("designer/color-selector.png"), draw(*s));
    hover(s, QPoint(60, 125)); // on the button
    testsupport::expectMatchesPicture(draw(*s), QStringLiteral("designer/color-selector-button.png"), draw(*s));
}

TEST_F(Pickers, LineDropDownRowsAndPicture)
{
    for (int row = 0; row < 6; ++row) {
        auto *s = new TkvlLineSelector(owner);
        int got = -1;
        s->OnStyleChanged = [&](TkvlLineSelector *Sender) { got = Sender->Style(); };
        // A fresh selector is opened for each row, and y = row * 16 + 6 falls inside that row.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(50, row * 16 + 6));
        EXPECT_EQ(got, row);
    }
    auto *s = new TkvlLineSelector(owner);
    EXPECT_EQ(s->size(), QSize(98, 106));
    // The button is only pressed, so the picture shows the pressed state. The release afterwards
    // finishes the click.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(40, 3 * 16 + 10)); // pressed on dash-dot
    testsupport::expectMatchesPicture(draw(*s), QStringLiteral("designer/line-selector.png"), draw(*s));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(40, 3 * 16 + 10));
}

TEST_F(Pickers, LineStyleListTakesTheClickedRow)
{
    TkvlLineStyleControl list(&window);
    list.setGeometry(0, 40, 120, 100);
    list.show();
    int events = 0;
    list.OnStyleChanged = [&](TkvlLineStyleControl *) { ++events; };
    const struct {
        int y, style;
    } cases[] = {{6, 0}, {37, 2}, {90, 5}, {99, 5}};
    for (const auto &c : cases) {
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(60, c.y));
        EXPECT_EQ(list.Style(), c.style) << c.y;
    }
    // Each of the four clicks fires the event, including the repeated click on row 5.
    EXPECT_EQ(events, 4);
}

TEST_F(Pickers, FrameSampleTogglesTheClickedLine)
{
    TkvlFrame frame;
    frame.SetTyp(kvlFrameBit(ftLeft));
    TkvlFrameSampleControl sample(&window);
    sample.setGeometry(0, 40, 160, 100);
    sample.SetFrame(&frame);
    sample.show();
    QList<std::pair<TkvlFrameType, bool>> clicks;
    sample.OnFrameLineClicked = [&](TkvlFrameType line, bool state) {
        clicks << std::make_pair(line, state);
        // The handler applies the toggle to the frame, so the next click on the same line sees the
        // new state.
        frame.SetTyp(state ? frame.Typ() | kvlFrameBit(line) : frame.Typ() & ~kvlFrameBit(line));
    };
    QTest::mouseClick(&sample, Qt::LeftButton, {}, QPoint(80, 10)); // top, not there yet
    // The second click on top removes the line the first click added. The left line was already
    // set, so its click reports false.
    QTest::mouseClick(&sample, Qt::LeftButton, {}, QPoint(80, 10));
    QTest::mouseClick(&sample, Qt::LeftButton, {}, QPoint(10, 50)); // left, there
    QTest::mouseClick(&sample, Qt::LeftButton, {}, QPoint(80, 50)); // the middle: nothing
    const QList<std::pair<TkvlFrameType, bool>> expected{{ftTop, true}, {ftTop, false}, {ftLeft, false}};
    EXPECT_EQ(clicks, expected);
}

TEST_F(Pickers, FrameDialogControlsDrawLikeTheReference)
{
    TkvlFrame frame;
    frame.SetTyp(kvlFrameBit(ftTop) | kvlFrameBit(ftLeft));
    frame.SetWidth(2);
    TkvlFrameSampleControl sample(&window);
    sample.resize(120, 80);
    sample.SetFrame(&frame);
    testsupport::expectMatchesPicture(draw(sample), QStringLiteral("designer/frame-sample.png"), draw(sample));

    TkvlLineStyleControl list(&window);
    list.resize(90, 104);
    list.SetStyle(fsDouble);
    testsupport::expectMatchesPicture(draw(list), QStringLiteral("designer/line-style-list.png"), draw(list));
}

TEST_F(Pickers, ComboClickThatClosesItsDropDownOpensNothing)
{
    TkvlColorComboBox combo(&window);
    combo.setGeometry(100, 100, 120, 30);
    combo.SetColor(clRed);
    combo.show();
    QList<TColor> changed;
    combo.OnColorChanged = [&](TkvlColorComboBox *Sender) { changed << Sender->Color(); };

    // Moving the clock well ahead means no earlier close time falls within the window that
    // swallows clicks.
    services.clock.advance(1000); // well after any drop-down of earlier tests closed
    QTest::mouseClick(&combo, Qt::LeftButton);
    TkvlColorSelector *s = openSelector<TkvlColorSelector>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Color(), clRed);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s->Popup()));

    // The press on the combo takes the focus from the drop-down, which closes, then arrives.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([] { return openSelector<TkvlColorSelector>() == nullptr; }));
    // 49 ticks after the drop-down closed, a click on the combo opens nothing. One tick later (50)
    // it opens again.
    services.clock.advance(49);
    QTest::mouseClick(&combo, Qt::LeftButton);
    EXPECT_EQ(openSelector<TkvlColorSelector>(), nullptr);

    services.clock.advance(1); // a later click opens it again, and a cell is taken
    QTest::mouseClick(&combo, Qt::LeftButton);
    s = openSelector<TkvlColorSelector>();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(4 * 18 + 14, 1 * 18 + 14)); // clLime
    EXPECT_EQ(changed, QList<TColor>{clLime});
    EXPECT_EQ(combo.Color(), clLime);
}

TEST_F(Pickers, ComboHeightFollowsItsInnerComboAndShowsTheName)
{
    TkvlColorComboBox combo(&window);
    combo.setGeometry(10, 60, 140, 60);
    combo.SetColor(0x0080FF40);
    combo.SetShowColorName(true);
    combo.show();
    // The combo's height follows its inner combo, not the 60 pixels set by setGeometry.
    EXPECT_LT(combo.height(), 60);
    testsupport::expectMatchesPicture(draw(combo), QStringLiteral("designer/color-combo.png"), draw(combo));
    // The disabled state is compared against its own reference picture.
    combo.setEnabled(false);
    testsupport::expectMatchesPicture(draw(combo), QStringLiteral("designer/color-combo-disabled.png"), draw(combo));
}

} // namespace
