#pragma once
// Window tests of the designer: the designer window on screen, and a check run on it once it
// shows (the test then blocks in the modal designer; a designer that never shows fails the
// test instead of hanging it).
#include "designer/widgets/designerform.h"
#include "designer/widgets/designertoolbars.h"
#include "report/document/kvlreport.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline TkvlDesignerForm *shownDesigner()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TkvlDesignerForm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

inline void whenDesignerShows(std::function<void(TkvlDesignerForm *)> Check, int Attempts = 500)
{
    QTimer::singleShot(10, qApp, [Check, Attempts] {
        if (TkvlDesignerForm *f = shownDesigner()) {
            Check(f);
            return;
        }
        if (Attempts > 0)
            whenDesignerShows(Check, Attempts - 1);
        else
            ADD_FAILURE() << "the designer did not open";
    });
}

// Opens Report's designer, runs Check on it once it shows and closes it; false when the
// designer never showed.
inline bool designOnce(TkvlReport &Report, std::function<void(TkvlDesignerForm *)> Check)
{
    bool ran = false;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        ran = true;
        Check(f);
        f->close();
    });
    Report.DesignReport();
    return ran;
}

// The palette's button of Tool, or nullptr.
inline QToolButton *paletteButton(TkvlDesignerForm *F, TkvlPaletteTool Tool)
{
    const auto &buttons = F->Toolbars()->PaletteButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].Tool == Tool)
            return F->Toolbars()->PaletteButton(int(i));
    return nullptr;
}
