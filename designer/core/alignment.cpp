/*
 * Moves, resizes and spaces selected report components for the designer's alignment, centring and
 * spacing commands. Each function reads positions through the component's getters and writes them
 * back through its setters. An object is skipped when its restriction forbids the change.
 * Alignment measures against the span's first object, centring against the parent band or the
 * given area, and spacing against the outermost objects in position order.
 */
#include "designer/core/alignment.h"

#include "report/bands/kvlband.h"
#include "report/views/kvlview.h"

#include <algorithm>
#include <cmath>
#include <vector>

void kvlAlignObjects(std::span<TkvlComponent *const> Selected, TkvlAlignCommand Command)
{
    if (Selected.size() < 2)
        return;
    const TkvlComponent *r = Selected[0];
    // Same width and same height check the size restriction; every other command checks the move
    // restriction.
    const bool sizing = Command == acSameWidth || Command == acSameHeight;
    const double rAbsTop = r->GetAbsTop();
    for (TkvlComponent *o : Selected.subspan(1)) {
        if (o->HasRestriction(sizing ? rfDontSize : rfDontMove))
            continue;
        // Tops and bottoms: the target absolute top, turned back into O's parent's frame.
        const auto toAbsTop = [o](double AbsTop) {
            const double oAbsTop = o->GetAbsTop();
            // When O's Top equals its absolute top, its parent sits at the origin and the target
            // is written as is. Otherwise the parent's offset is taken off: Top 10 at absolute 110
            // with a target of 150 gives 150 - 110 + 10 = 50.
            if (std::abs(o->Top() - oAbsTop) < 1e-4)
                o->SetTop(AbsTop);
            else
                o->SetTop(AbsTop - oAbsTop + o->Top());
        };
        switch (Command) {
        case acLefts: o->SetLeft(r->Left()); break;
        case acRights: o->SetLeft(r->Left() + r->Width() - o->Width()); break;
        case acHorzCenters: o->SetLeft(r->Width() / 2 + r->Left() - o->Width() / 2); break;
        case acTops: toAbsTop(rAbsTop); break;
        case acBottoms: toAbsTop(rAbsTop + r->Height() - o->Height()); break;
        case acVertCenters: o->SetTop(r->Height() / 2 + r->Top() - o->Height() / 2); break;
        case acSameWidth: o->SetWidth(r->Width()); break;
        case acSameHeight: o->SetHeight(r->Height()); break;
        }
    }
}

void kvlCenterObjects(std::span<TkvlComponent *const> Selected, bool Horizontal, double AreaWidth, double AreaHeight)
{
    for (TkvlComponent *c : Selected) {
        if (!rtl_cast<TkvlView>(c) || c->HasRestriction(rfDontMove))
            continue;
        double w = AreaWidth, h = AreaHeight;
        // A view inside a band is centred in that band's width and height, so the area only
        // applies to other views; a band width of 200 and a view width of 50 give Left 75.
        if (const auto *band = rtl_cast<TkvlBand>(c->Parent())) {
            w = band->Width();
            h = band->Height();
        }
        if (Horizontal)
            c->SetLeft((w - c->Width()) / 2);
        else
            c->SetTop((h - c->Height()) / 2);
    }
}

void kvlSpaceObjects(std::span<TkvlComponent *const> Selected, bool Horizontal)
{
    if (Selected.size() < 3)
        return;
    const auto pos = [Horizontal](const TkvlComponent *c) { return Horizontal ? c->Left() : c->Top(); };
    // A numeric order: a text key would put -5 before -20 and 10000 before 9999.
    std::vector<TkvlComponent *> order(Selected.begin(), Selected.end());
    std::stable_sort(order.begin(), order.end(),
                     [&](const TkvlComponent *a, const TkvlComponent *b) { return pos(a) < pos(b); });
    // Positions are spread, not the gaps between edges: Lefts 0, 10 and 50 give a step of 25, so
    // the middle object goes to 25.
    const double step = (pos(order.back()) - pos(order.front())) / double(order.size() - 1);
    for (size_t i = 1; i + 1 < order.size(); ++i) {
        TkvlComponent *c = order[i];
        if (c->HasRestriction(rfDontMove))
            continue;
        // Each position builds on the already moved predecessor, so a restricted object keeps its
        // place and the next object is spaced one step from it.
        const double v = pos(order[i - 1]) + step;
        Horizontal ? c->SetLeft(v) : c->SetTop(v);
    }
}
