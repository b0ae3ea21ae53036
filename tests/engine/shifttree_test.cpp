// Which objects move when one above them grows: the links the engine makes for a band against
// the rule itself, tried pair by pair over every object between, on scattered layouts.
#include "tests/engine/enginefixture.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Box {
    QString Name;  // empty: the strip standing for the band
    double Left, Top, Width, Height;
};

bool overlaps(double From1, double To1, double From2, double To2)
{
    return std::min(To1, To2) - std::max(From1, From2) > 0.0001;
}

// By the rule: B below A moves with A when the two are clear of each other vertically, overlap
// horizontally, and no object between them in top order that is clear of both vertically
// overlaps their common width. The first box is the band's strip.
std::map<QString, QStringList> expectedLinks(std::vector<Box> Boxes)
{
    std::stable_sort(Boxes.begin() + 1, Boxes.end(), [](const Box &a, const Box &b) { return a.Top < b.Top; });
    const auto clearY = [](const Box &a, const Box &b) {
        return !overlaps(a.Top, a.Top + a.Height, b.Top, b.Top + b.Height);
    };
    std::map<QString, QStringList> links;
    for (size_t a = 0; a < Boxes.size(); ++a) {
        const Box &A = Boxes[a];
        for (size_t b = a + 1; b < Boxes.size(); ++b) {
            const Box &B = Boxes[b];
            if (!clearY(A, B) || !(A.Top < B.Top) || !overlaps(A.Left, A.Left + A.Width, B.Left, B.Left + B.Width))
                continue;
            const double from = std::max(A.Left, B.Left), to = std::min(A.Left + A.Width, B.Left + B.Width);
            bool screened = false;
            for (size_t c = a + 1; c < b && !screened; ++c) {
                const Box &C = Boxes[c];
                screened = clearY(C, A) && clearY(C, B) && overlaps(C.Left, C.Left + C.Width, from, to);
            }
            if (!screened)
                links[A.Name] << B.Name;
        }
    }
    for (auto &[name, children] : links)
        children.sort();
    return links;
}

class ShiftTree : public EngineTest {};

TEST_F(ShiftTree, LinksFollowTheRuleOnScatteredLayouts)
{
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        auto *page = addPage();
        auto *band = addBand<TkvlReportTitle>(page, QStringLiteral("Band"), 0, {}, 300);
        std::vector<Box> boxes{{QString(), 0, -2, band->Width(), 1}};
        // Whole numbers, so that edges meet exactly and many objects share a top; some wide ones.
        for (int i = 0; i < 60; ++i) {
            const bool wide = random.bounded(8) == 0;
            Box b{QStringLiteral("M%1").arg(i), double(random.bounded(wide ? 20 : 150)), double(random.bounded(200)),
                  double(wide ? 60 + random.bounded(120) : 1 + random.bounded(40)), double(1 + random.bounded(12))};
            TkvlMemoView *m = addMemo(band, b.Name);
            m->SetName(b.Name);
            m->SetBounds(b.Left, b.Top, b.Width, b.Height);
            boxes.push_back(b);
        }
        engine().SetCurrentPage(page);
        TStringList errors;
        engine().PreparePage(errors, false);

        std::map<QString, QStringList> made;
        const auto collect = [&made](const QString &Name, const TkvlReportComponent *Obj) {
            QStringList children;
            for (const auto &ref : Obj->ShiftChildren)
                children << ref.get()->Name();
            children.sort();
            if (!children.isEmpty())
                made[Name] = children;
        };
        collect(QString(), band);
        for (TkvlComponent *c : band->Objects())
            collect(c->Name(), rtl_cast<TkvlReportComponent>(c));
        EXPECT_EQ(made, expectedLinks(boxes));
        delete page;
    }
}

} // namespace
