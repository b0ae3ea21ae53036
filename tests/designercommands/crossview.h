#pragma once
// A palette class named as the dot-matrix filter's cross-tab.
#include "report/views/kvlview.h"

class TkvlCrossView : public TkvlView {
    LIRRA_CLASS(TkvlCrossView, TkvlView)
public:
    using TkvlView::TkvlView;
};
