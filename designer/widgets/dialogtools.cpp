/*
 * Builders for the small controls of the dialog tools: each makes a Qt widget under the given
 * parent, gives it the object name passed in and returns it. A tool button shows a picture from
 * the main button images, or its hint as text when that picture is missing or fully transparent.
 */
#include "designer/widgets/dialogtools.h"

#include "platform/gfx/picturehelpers.h"
#include "report/resources/kvlresources.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

// Blank means no pixel has any alpha; an image with no pixels counts as blank too.
bool kvlBlankImage(const QImage &Img)
{
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x)
            if (qAlpha(Img.pixel(x, y)))
                return false;
    return true;
}

QToolButton *kvlToolButton(QToolBar *Bar, int Image, const QString &Hint, const char *Name)
{
    auto *b = new QToolButton(Bar);
    b->setObjectName(QLatin1String(Name));
    const TImageList &images = kvlResources().GetMainButtonImages();
    // For example, an index equal to Count() or a transparent picture gives a text-only button
    // labelled with Hint.
    if (Image < images.Count() && !kvlBlankImage(images.Image(Image))) {
        b->setIcon(QIcon(QPixmap::fromImage(images.Image(Image))));
    } else {
        b->setText(Hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setToolTip(Hint);
    b->setAutoRaise(true);
    Bar->addWidget(b);
    return b;
}

QLineEdit *kvlLineEdit(QWidget *Parent, const char *Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    return e;
}

QCheckBox *kvlCheckBox(QWidget *Parent, const QString &Caption, const char *Name)
{
    auto *c = new QCheckBox(Caption, Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

QCheckBox *kvlCheckBox(QWidget *Parent, int Caption, const char *Name)
{
    // The numeric caption is turned into text by kvlGet, then the string overload does the rest.
    return kvlCheckBox(Parent, kvlGet(Caption), Name);
}
