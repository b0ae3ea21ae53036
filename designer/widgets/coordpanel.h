#pragma once
// The status bar's middle panel: the position and size of what is selected or dragged, each
// pair behind its small picture, or the scale factors of a scaling drag.
#include "designer/core/controlstate.h"

#include <QLabel>

class TkvlCoordPanel : public QLabel {
public:
    explicit TkvlCoordPanel(QWidget *Parent = nullptr);

    const TkvlPositionTexts &Texts() const { return FTexts; }
    // Empty texts leave the panel blank.
    void SetTexts(const TkvlPositionTexts &Texts);

    // Where the pictures and texts stand inside the panel.
    static constexpr QPoint kImage1{2, -1}, kText1{20, 1}, kImage2{110, -1}, kText2{130, 1}, kText3{110, 1};
    static constexpr int kImageIndex1 = 62, kImageIndex2 = 63;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TkvlPositionTexts FTexts;
};
