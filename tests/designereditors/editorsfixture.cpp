/*
 * Supplies the fake dialogs and builds the shared fixture. Each fake dialog first adds its own
 * name to calls; only when ok is true does it write one fixed change that is easy to check (the
 * text "edited", frame type 15, a 3 by 2 blue picture, an example link, the "[PAGE#]" text, a
 * gradient fill), and it returns ok. Tests set ok to false to follow the Cancel path, and compare
 * calls to see which dialogs opened and in what order. The fixture constructor registers the
 * classes, builds a designer core over the small report, hands it the fake view and dialogs, then
 * initialises it.
 */
#include "editorsfixture.h"

#include "platform/gfx/picture.h"
#include "report/appearance/fill.h"
#include "report/appearance/frame.h"
#include "report/appearance/hyperlink.h"
#include "report/bands/kvlband.h"
#include "report/controls/kvldialogcontrol.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlpicture.h"

#include <QImage>

bool FakeDialogs::EditMemo(TkvlCustomMemoView *Memo)
{
    calls << QStringLiteral("memo");
    if (ok)
        Memo->SetText(QStringLiteral("edited"));
    return ok;
}

bool FakeDialogs::EditDisplayFormats(TkvlCustomMemoView *Memo)
{
    calls << QStringLiteral("format");
    // Adding a format, not replacing one, lets tests see the edit as a count one higher.
    if (ok)
        Memo->Formats()->Add();
    return ok;
}

bool FakeDialogs::EditFrame(TkvlFrame *Frame)
{
    calls << QStringLiteral("frame");
    if (ok)
        Frame->SetTyp(15);
    return ok;
}

TkvlCustomFill *FakeDialogs::EditFill(const TkvlCustomFill *, bool IsSimpleFill)
{
    calls << (IsSimpleFill ? QStringLiteral("simple fill") : QStringLiteral("fill"));
    // Cancel returns no fill at all, so the caller keeps the one it had.
    if (!ok)
        return nullptr;
    auto *fill = new TkvlGradientFill();
    // The start colour marks this fill as the dialog's, and tests check for it on every selected
    // object.
    fill->FStartColor = 0x0000FF;
    return fill;
}

bool FakeDialogs::EditHyperlink(TkvlView *View)
{
    calls << QStringLiteral("hyperlink");
    if (ok)
        View->Hyperlink()->FValue = QStringLiteral("https://example.org");
    return ok;
}

bool FakeDialogs::EditSysMemo(QString &Text)
{
    calls << QStringLiteral("sysmemo");
    if (ok)
        Text = QStringLiteral("[PAGE#]");
    return ok;
}

bool FakeDialogs::EditPicture(TPicture *Picture)
{
    calls << QStringLiteral("picture");
    if (ok) {
        // The width of 3 lets tests tell this image from any picture the report had before.
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const TBitmap bmp(img);
        Picture->SetGraphic(&bmp);
    }
    return ok;
}

bool FakeDialogs::EditDataBand(TkvlDataBand *)
{
    calls << QStringLiteral("databand");
    return ok;
}

bool FakeDialogs::EditGroup(TkvlGroupHeader *)
{
    calls << QStringLiteral("group");
    return ok;
}

bool FakeDialogs::EditPage(TkvlReportPage *, TkvlRulerUnits)
{
    calls << QStringLiteral("page");
    return ok;
}

EditorsFixture::EditorsFixture()
{
    // Dialog controls get their editor only when their class is known at registration.
    kvlRegisterDialogControlClasses();
    registerDesignerOnce();
    // The core works on the small report's document; the final false argument is passed on as the
    // constructor takes it.
    core = std::make_unique<TkvlDesignerCore>(nullptr, r.report.get(), false);
    core->SetView(&view, false);
    // The core takes over the dialogs; dialogs keeps a plain pointer to them, valid as long as
    // core lives.
    auto d = std::make_unique<FakeDialogs>();
    dialogs = d.get();
    core->SetDialogs(std::move(d));
    // Init runs only once the view and the dialogs are in place.
    core->Init();
    // These are the objects the inspector tests list; the selection is set per test through
    // select.
    core->Objects = {r.band, r.memo1, r.memo2, r.picture};
}

EditorsFixture::~EditorsFixture() = default;

void EditorsFixture::select(std::initializer_list<TkvlComponent *> Objects)
{
    // The selection is replaced, so objects from an earlier call never remain in it.
    core->SelectedObjects.assign(Objects.begin(), Objects.end());
}
