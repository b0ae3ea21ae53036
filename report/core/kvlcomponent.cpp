/*
 * The base of a report's object tree: components that hold an ordered list of children, with
 * geometry, a font that can follow the parent's, design-time restrictions, and names that are
 * unique within a report. attachTo and detachFromParent keep parent links and child lists in step.
 * They also keep the per-subtree count of containers and, when an object moves to another tree,
 * the root's name registry, which is built only when first needed. Name lookups go through that
 * registry and pick the earliest match in depth-first order. Report components add print events
 * and save their bounds before printing so they can be restored afterwards.
 */
#include "report/core/kvlcomponent.h"

#include "platform/rtl/reflect/classbuilder.h"
#include "report/core/kvlnameregistry.h"
#include "report/core/kvlobjects.h"
#include "report/core/kvlresourcetext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

LIRRA_DEFINE_CLASS(TkvlComponent)
LIRRA_DEFINE_CLASS(TkvlReportComponent)

namespace {
// This is read when each component's font is made, so a change affects only components created
// afterwards. It is atomic, so any thread may read or set it.
std::atomic<int> defaultCharset{1};
}

int kvlDefaultCharset() { return defaultCharset.load(); }
void kvlSetDefaultCharset(int Charset) { defaultCharset.store(Charset); }

std::recursive_mutex &kvlLoadingLock()
{
    // The mutex is made once, on first use, and thread-safely. It is recursive, so a thread that
    // already holds it may lock it again.
    static std::recursive_mutex m;
    return m;
}

namespace kvltypes {

const rtl::TypeInfo *Restrictions()
{
    static const rtl::TypeInfo *t = rtl::SetType(
        QStringLiteral("TkvlRestrictions"),
        rtl::EnumType(QStringLiteral("TkvlRestriction"),
                      {"rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete", "rfDontEdit"}));
    return t;
}

const rtl::TypeInfo *PrintOnTypes()
{
    static const rtl::TypeInfo *t = rtl::SetType(
        QStringLiteral("TkvlPrintOnTypes"),
        rtl::EnumType(QStringLiteral("TkvlPrintOnType"),
                      {"ptFirstPage", "ptLastPage", "ptOddPages", "ptEvenPages", "ptRepeatedBand"}));
    return t;
}

const rtl::TypeInfo *Align()
{
    static const rtl::TypeInfo *t = rtl::EnumType(
        QStringLiteral("TkvlAlign"), {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"});
    return t;
}

const rtl::TypeInfo *Event(const char *TypeName)
{
    return rtl::NamedType(rtl::TypeKind::String, QString::fromLatin1(TypeName));
}

} // namespace kvltypes

// ---- declarations ------------------------------------------------------------------------

void TkvlComponent::DeclareClass(rtl::ClassBuilder<TkvlComponent> &b)
{
    using T = TkvlComponent;
    // Declared here, published by the kinds that show them.
    b.declare<&T::Left, &T::SetLeft>("Left");
    b.declare<&T::Top, &T::SetTop>("Top");
    b.declare<&T::Width, &T::SetWidth>("Width");
    b.declare<&T::Height, &T::SetHeight>("Height");
    b.declare<&T::Font, &T::SetFont>("Font").stored<&T::IsFontStored>();
    b.declare<&T::ParentFont, &T::SetParentFont>("ParentFont").def(true);
    b.declare<&T::GroupIndex, &T::SetGroupIndex>("GroupIndex").def(0);
    b.declare<&T::Restrictions, &T::SetRestrictions>("Restrictions", kvltypes::Restrictions()).def(0);
    b.declare<&T::Visible, &T::SetVisible>("Visible").def(true);
    b.declare<&T::Description, &T::SetDescription>("Description");
}

void TkvlReportComponent::DeclareClass(rtl::ClassBuilder<TkvlReportComponent> &b)
{
    using T = TkvlReportComponent;
    b.publish("Description");
    b.declare<&T::OnAfterData>("OnAfterData", kvltypes::Event("TkvlNotifyEvent"));
    b.declare<&T::OnAfterPrint>("OnAfterPrint", kvltypes::Event("TkvlNotifyEvent"));
    b.declare<&T::OnBeforePrint>("OnBeforePrint", kvltypes::Event("TkvlNotifyEvent"));
    b.declare<&T::OnPreviewClick>("OnPreviewClick", kvltypes::Event("TkvlPreviewClickEvent"));
    b.declare<&T::OnPreviewDblClick>("OnPreviewDblClick", kvltypes::Event("TkvlPreviewClickEvent"));
    b.declare<&T::PrintOn>("PrintOn", kvltypes::PrintOnTypes()).def(0);
}

// ---- life -------------------------------------------------------------------------------

TComponent *TkvlComponent::componentOwnerFor(TComponent *AOwner)
{
    // An object placed under another kvl object is owned by that object's report, found by walking
    // up from it. The owner is nullptr when no report lies above; any other owner is kept as
    // given.
    if (auto *k = rtl_cast<TkvlComponent>(AOwner))
        return k->GetReport();
    return AOwner;
}

TkvlComponent::TkvlComponent(TComponent *AOwner, const rtl::TDesignInfo *Design)
    : TComponent(componentOwnerFor(AOwner)), FFont(std::make_unique<TFont>())
{
    // Restrictions bind only while IsDesigning, which is set when design information is passed.
    IsDesigning = Design != nullptr;
    FFont->SetName(QStringLiteral("Arial"));
    FFont->SetSize(10);
    FFont->SetColor(0);
    FFont->SetCharset(uint8_t(kvlDefaultCharset()));
    FFont->OnChange = [this](TFont *f) { FontChanged(f); };
    FVisible = true;
    SetParentFont(true);  // no parent yet: only the flag
    // Joining the parent last, with the ParentFont flag already set, lets SetParent copy the
    // parent's font.
    if (auto *k = rtl_cast<TkvlComponent>(AOwner))
        SetParent(k);
}

TkvlComponent::~TkvlComponent()
{
    FNames.reset();  // our whole tree goes: no need to keep it indexed
    if (FParent)
        if (auto *names = FParent->rootNames())
            indexSubtree(*names, false);
    detachFromParent();
    FParent = nullptr;
    // Out of the tree now, so no walk of it sees our list: the children go in their order
    // without each leaving the list in turn, which would move every later one each time.
    // Inherited children go as well: they would be left without a parent.
    std::vector<TkvlComponent *> children;
    children.swap(FObjects);
    if (!children.empty())
        DropNameIndex();
    // FParent is already null and FNames has been reset, so each child's destructor finds no
    // registry through us and skips its index walk. Its detachFromParent then searches our
    // now-empty list.
    for (TkvlComponent *c : children)
        delete c;
    // This keeps the font, which is destroyed after this body runs, from calling back into
    // FontChanged.
    FFont->OnChange = nullptr;
}

// ---- tree -------------------------------------------------------------------------------

// Delta containers enter (or leave) the subtrees of our ancestors.
void TkvlComponent::countContainers(int Delta) const
{
    // FContainers counts the containers in a subtree, its root included. Moving in a subtree that
    // holds two containers adds 2 to every new ancestor.
    for (TkvlComponent *p = FParent; p && Delta; p = p->FParent)
        p->FContainers += Delta;
}

void TkvlComponent::detachFromParent()
{
    if (!FParent)
        return;
    // This must run while FParent is still set, so that the old ancestors lose this subtree's
    // containers.
    countContainers(-FContainers);
    // From the end: objects are mostly freed last first (an owner's components, a cleared
    // container's), so each is found at once.
    auto &v = FParent->FObjects;
    auto it = std::find(v.rbegin(), v.rend(), this);
    if (it != v.rend())
        v.erase(std::next(it).base());
}

void TkvlComponent::attachTo(TkvlComponent *Value, int Index)
{
    // This walks from Value up to its root. Finding this object, including the case where Value is
    // this object, would make a cycle.
    for (const TkvlComponent *p = Value; p; p = p->FParent)
        if (p == this)
            throw EComponentError(kvlResourceText(QStringLiteral("clCirRefNotAllow")));
    // A parentless object yields nullptr here even though it is its own root, so attaching a
    // former root always counts as a change of tree.
    TkvlComponent *oldRoot = FParent ? FParent->root() : nullptr;
    TkvlComponent *newRoot = Value ? Value->root() : nullptr;
    const bool otherTree = oldRoot != newRoot;
    // The subtree leaves the old registry while the old links still stand. A move within one tree
    // leaves the registry untouched.
    if (otherTree && oldRoot && oldRoot->FNames)
        indexSubtree(*oldRoot->FNames, false);
    detachFromParent();
    if (Value) {
        auto &v = Value->FObjects;
        // Indices out of range are clamped: -3 inserts first, and 99 among four children appends
        // as the fifth.
        Index = std::clamp(Index, 0, int(v.size()));
        v.insert(v.begin() + Index, this);
    }
    FParent = Value;
    // This runs only after FParent is set, so the new ancestors gain the subtree's containers.
    countContainers(FContainers);
    if (otherTree) {
        FNames.reset();  // a root no longer, or a new root whose index is made on demand
        if (newRoot && newRoot->FNames)
            indexSubtree(*newRoot->FNames, true);
    }
}

TkvlComponent *TkvlComponent::root() const
{
    const TkvlComponent *c = this;
    while (c->FParent)
        c = c->FParent;
    return const_cast<TkvlComponent *>(c);
}

TkvlNameRegistry *TkvlComponent::rootNames() const { return root()->FNames.get(); }

// The registry is built from the root's children downward; the root itself is never entered, so
// lookups never return it.
TkvlNameRegistry &TkvlComponent::rootNamesMade() const
{
    TkvlComponent *top = root();
    if (!top->FNames) {
        top->FNames = std::make_unique<TkvlNameRegistry>();
        for (TkvlComponent *c : top->FObjects)
            c->indexSubtree(*top->FNames, true);
    }
    return *top->FNames;
}

void TkvlComponent::indexSubtree(TkvlNameRegistry &Index, bool Add)
{
    if (Add)
        Index.add(Name(), this);
    else
        Index.remove(Name(), this);
    for (TkvlComponent *c : FObjects)
        c->indexSubtree(Index, Add);
}

void TkvlComponent::SetParent(TkvlComponent *Value)
{
    if (Value == FParent)
        return;
    // The object is appended at the end of the new parent's list. If the ParentFont flag is set,
    // reapplying it copies the new parent's font.
    attachTo(Value, Value ? Value->ObjectCount() : 0);
    if (FParent)
        SetParentFont(FParentFont);
}

void TkvlComponent::SetParentAt(TkvlComponent *Value, int Index)
{
    // A move within the same parent only reorders, and a null Value only detaches.
    if (Value != FParent)
        SetParent(Value);
    if (Value)
        Value->MoveObject(Value->IndexOfObject(this), Index);
}

int TkvlComponent::IndexOfObject(const TkvlComponent *Child) const
{
    auto it = std::find(FObjects.begin(), FObjects.end(), Child);
    return it == FObjects.end() ? -1 : int(it - FObjects.begin());
}

void TkvlComponent::MoveObject(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || FromIndex >= ObjectCount())
        return;
    // A FromIndex outside the list is ignored, including the -1 from IndexOfObject. ToIndex is
    // clamped to the last place, so moving 0 to 10 among three children makes that child the last.
    ToIndex = std::clamp(ToIndex, 0, ObjectCount() - 1);
    TkvlComponent *c = FObjects[size_t(FromIndex)];
    FObjects.erase(FObjects.begin() + FromIndex);
    FObjects.insert(FObjects.begin() + ToIndex, c);
}

void TkvlComponent::collect(std::vector<TkvlComponent *> &out) const
{
    for (TkvlComponent *c : FObjects) {
        out.push_back(c);
        c->collect(out);
    }
}

std::vector<TkvlComponent *> TkvlComponent::GetAllObjects() const
{
    std::vector<TkvlComponent *> out;
    collect(out);
    return out;
}

const TkvlComponent *TkvlComponent::findDeep(QStringView AName) const
{
    // This returns the first name match in pre-order. It is the only search that handles an empty
    // name, which the registry never holds.
    for (const TkvlComponent *c : FObjects) {
        if (rtl::SameName(c->Name(), AName))
            return c;
        if (const TkvlComponent *f = c->findDeep(AName))
            return f;
    }
    return nullptr;
}

namespace {

// Whether a comes before b in a depth-first pre-order walk of their common tree.
bool precedes(const TkvlComponent *a, const TkvlComponent *b)
{
    // The paths run from each object up to the root and are compared from the root down; both
    // objects must lie in one tree. With a at R>B>X and b at R>C, the paths part after R, and a
    // precedes b exactly when B comes before C in R's list.
    std::vector<const TkvlComponent *> pa, pb;
    for (const TkvlComponent *c = a; c; c = c->Parent())
        pa.push_back(c);
    for (const TkvlComponent *c = b; c; c = c->Parent())
        pb.push_back(c);
    auto ia = pa.rbegin(), ib = pb.rbegin();
    while (ia != pa.rend() && ib != pb.rend() && *ia == *ib) {
        ++ia;
        ++ib;
    }
    if (ia == pa.rend())
        return true;  // a is b or one of its ancestors
    if (ib == pb.rend())
        return false;
    const TkvlComponent *parent = (*ia)->Parent();
    return parent->IndexOfObject(*ia) < parent->IndexOfObject(*ib);
}

} // namespace

TkvlComponent *TkvlComponent::FindObject(QStringView AName) const
{
    if (AName.isEmpty())  // unnamed objects are not indexed
        return const_cast<TkvlComponent *>(findDeep(AName));
    TkvlComponent *top = root();
    const TkvlNameRegistry &names = rootNamesMade();
    TkvlComponent *found = nullptr;
    names.objects().forEach(AName, [&](TkvlComponent *c) {
        // The registry covers the whole tree, so a match is dropped unless walking up its parents
        // reaches this object. A match equal to this is dropped too, because the walk starts at
        // the match's parent.
        if (top != this) {  // only our own descendants count
            const TkvlComponent *p = c->FParent;
            while (p && p != this)
                p = p->FParent;
            if (!p)
                return;
        }
        // Of several objects with the same name, the earliest in pre-order wins, which gives the
        // same answer as findDeep.
        if (!found || precedes(c, found))
            found = c;
    });
    return found;
}

TkvlPage *TkvlComponent::GetPage() const
{
    for (const TkvlComponent *c = this; c; c = c->FParent)
        if (c->Is<TkvlPage>())
            return static_cast<TkvlPage *>(const_cast<TkvlComponent *>(c));
    return nullptr;
}

TkvlReport *TkvlComponent::GetReport() const
{
    for (const TkvlComponent *c = this; c; c = c->FParent)
        if (c->Is<TkvlReport>())
            return static_cast<TkvlReport *>(const_cast<TkvlComponent *>(c));
    return nullptr;
}

void TkvlComponent::Clear()
{
    if (!FParent && !FObjects.empty()) {
        // The whole tree goes (but for inherited objects): the indexes of names, ours and the
        // owner-side one of the report that owns the objects, are made again on the next
        // lookup, instead of every object leaving them one by one.
        FNames.reset();
        DropNameIndex();
    }
    size_t i = 0;
    // i advances only past kept children. Deleting a child removes it from FObjects through its
    // destructor, so the next child slides into place i. Inherited children stay and are emptied
    // in turn.
    while (i < FObjects.size()) {
        TkvlComponent *c = FObjects[i];
        if (c->HasState(csAncestor)) {
            c->Clear();
            ++i;
        } else {
            delete c;  // leaves FObjects itself
        }
    }
}

void TkvlComponent::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *)
{
    for (TkvlComponent *c : FObjects)
        Proc(c);
}

// ---- geometry ---------------------------------------------------------------------------

void TkvlComponent::SetLeft(double Value)
{
    // Outside design time the value is always stored.
    if (!(IsDesigning && HasRestriction(rfDontMove)))
        FLeft = Value;
}

void TkvlComponent::SetTop(double Value)
{
    if (!(IsDesigning && HasRestriction(rfDontMove)))
        FTop = Value;
}

void TkvlComponent::SetWidth(double Value)
{
    if (!(IsDesigning && HasRestriction(rfDontSize)))
        FWidth = Value;
}

void TkvlComponent::SetHeight(double Value)
{
    if (!(IsDesigning && HasRestriction(rfDontSize)))
        FHeight = Value;
}

void TkvlComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight)
{
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

double TkvlComponent::GetAbsLeft() const
{
    // Offsets add up through the parents and stop below a dialog page, whose own position is not
    // added. A view at 5 in a band at 10 on an ordinary page at 0 is at 15.
    if (!FParent || FParent->Is<TkvlDialogPage>())
        return FLeft;
    return FLeft + FParent->GetAbsLeft();
}

double TkvlComponent::GetAbsTop() const
{
    if (!FParent || FParent->Is<TkvlDialogPage>())
        return FTop;
    return FTop + FParent->GetAbsTop();
}

void TkvlComponent::AlignChildren()
{
    // Views sorted by Left to two decimals: negative positions first, nearest to zero first
    // (the order templates were laid out with), then the others ascending; among equal
    // positions the later child comes first.
    std::vector<TkvlView *> sorted;
    // Children are collected from the last one back, so the stable sort leaves later children
    // first among equal keys.
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it)
        if (auto *v = rtl_cast<TkvlView>(*it))
            sorted.push_back(v);
    auto key = [](const TkvlView *v) {
        const double l = v->Left();
        // Lefts of -2, -0.5, 1 and 3 give the keys (false,200), (false,50), (true,100) and
        // (true,300), which sort as -0.5, -2, 1, 3.
        return std::pair(l >= 0, std::nearbyint(std::abs(l) * 100.0));
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const TkvlView *a, const TkvlView *b) { return key(a) < key(b); });

    const int n = int(sorted.size());
    constexpr double eps = 0.0001;
    // This searches from p toward the start (d = 1) or the end (d = -1) of the sorted list for the
    // first view that overlaps v vertically by more than eps. For a width-aligned v it passes over
    // views that lie right of v's left edge, or that end before v's right edge.
    auto neighbour = [&](int p, int d) -> TkvlView * {
        TkvlView *v = sorted[size_t(p)];
        const double vTop = v->GetAbsTop();
        for (int i = p - d; i >= 0 && i < n; i -= d) {
            TkvlView *e = sorted[size_t(i)];
            const double eTop = e->GetAbsTop();
            if (eTop >= vTop + v->Height() - eps || vTop >= eTop + e->Height() - eps)
                continue;  // no vertical overlap
            if (v->Align() == baWidth) {
                if (d > 0 && e->Left() > v->Left())
                    continue;
                if (d < 0 && e->Left() + e->Width() < v->Left() + v->Width())
                    continue;
            }
            return e;
        }
        return nullptr;
    };

    // Views are placed from left to right, so each left neighbour is already in place: two
    // left-aligned views of width 20 in one row land at 0 and 20.
    for (int p = 0; p < n; ++p) {
        TkvlView *v = sorted[size_t(p)];
        if (v->Align() == baLeft || v->Align() == baWidth) {
            TkvlView *nb = neighbour(p, 1);
            v->SetLeft(nb ? nb->Left() + nb->Width() : 0);
        }
    }
    // Views are placed from right to left for the same reason, and with no neighbour the right
    // edge is this object's width. Width-aligned views keep the left set above and stretch to the
    // edge.
    for (int p = n - 1; p >= 0; --p) {
        TkvlView *v = sorted[size_t(p)];
        if (v->Align() == baRight || v->Align() == baWidth) {
            TkvlView *nb = neighbour(p, -1);
            const double edge = nb ? nb->Left() : Width();
            if (v->Align() == baRight)
                v->SetLeft(edge - v->Width());
            else
                v->SetWidth(edge - v->Left());
        }
    }
    // Centre, bottom and client alignment depend only on this object's size, so the order among
    // children does not matter here.
    for (TkvlComponent *c : FObjects) {
        auto *v = rtl_cast<TkvlView>(c);
        if (!v)
            continue;
        switch (v->Align()) {
        case baCenter:
            v->SetLeft((Width() - v->Width()) / 2);
            break;
        case baBottom:
            v->SetTop(Height() - v->Height());
            break;
        case baClient:
            v->SetLeft(0);
            v->SetTop(0);
            v->SetWidth(Width());
            v->SetHeight(Height());
            break;
        default:
            break;
        }
    }
}

// ---- font -------------------------------------------------------------------------------

void TkvlComponent::SetFont(TFont *Value)
{
    // Assigning a font, even our own, stops the object following its parent's font.
    if (Value && Value != FFont.get())
        FFont->Assign(Value);
    FParentFont = false;
}

void TkvlComponent::SetParentFont(bool Value)
{
    // SetFont clears the flag, so the flag is stored afterwards. Turning it off keeps the current
    // font.
    if (Value && FParent)
        SetFont(FParent->Font());
    FParentFont = Value;
}

void TkvlComponent::FontChanged(TFont *)
{
    // Any change to our font ends following the parent, and children that still follow ours copy
    // it.
    FParentFont = false;
    for (TkvlComponent *c : FObjects)
        if (c->FParentFont)
            c->SetParentFont(true);
}

void TkvlComponent::SetkvComponentStyle(TkvlComponentStyle Value)
{
    // This is read before the new style is stored: +1 on gaining csContainer, -1 on losing it, 0
    // otherwise. The result goes to our own count and to every ancestor's.
    const int delta = int((Value & kvlBit(csContainer)) != 0) - int(HasStyle(csContainer));
    FkvComponentStyle = Value;
    FContainers += delta;
    countContainers(delta);
}

// ---- naming -----------------------------------------------------------------------------

QString TkvlComponent::BaseName() const
{
    // Without an explicit base name, the first "Tkvl" and the first "View" are cut from the class
    // name, so TkvlTextView gives Text.
    if (!FBaseName.isEmpty())
        return FBaseName;
    QString s = ClassName();
    const qsizetype k = s.indexOf(QLatin1String("Tkvl"));
    if (k >= 0)
        s.remove(k, 4);
    const qsizetype v = s.indexOf(QLatin1String("View"));
    if (v >= 0)
        s.remove(v, 4);
    return s;
}

void TkvlComponent::SetName(const QString &NewName)
{
    // Names compare ignoring case, so a rename that only changes case does nothing.
    if (rtl::SameName(NewName, Name()))
        return;
    if (!NewName.isEmpty()) {
        // Uniqueness is checked across the whole report, and only for objects inside one.
        // Inherited objects can't be renamed, and the error text shows the current name in place
        // of %s.
        if (TkvlReport *r = GetReport()) {
            const TkvlComponent *other = r->FindObject(NewName);
            if (other && other != this)
                throw EDuplicateName(kvlResourceText(QStringLiteral("prDupl")));
            if (GetIsAncestor()) {
                QString text = kvlResourceText(QStringLiteral("clCantRen"));
                const qsizetype at = text.indexOf(QLatin1String("%s"));
                if (at >= 0)
                    text.replace(at, 2, Name());
                throw EComponentError(text);
            }
        }
    }
    const QString oldName = Name();
    TComponent::SetName(NewName);
    // The registry is keyed by name, so the entry is removed under the old name before it is added
    // under the new one. A root is never indexed.
    if (FParent)
        if (auto *names = rootNames()) {
            names->remove(oldName, this);
            names->add(Name(), this);
        }
}

void TkvlComponent::CreateUniqueName()
{
    // The names in use: those of the report's objects, else of the parent's, else our own.
    const TkvlComponent *scope = GetReport();
    // A report names itself against its parent's objects.
    if (scope == this)
        scope = nullptr;
    if (!scope)
        scope = FParent;
    const QString stem = BaseName();
    // The fast path applies only when the scope is a root and the registry accepts the stem.
    // Otherwise stem1, stem2 and so on are tried through FindObject, or against our own name alone
    // when there is no scope.
    if (scope && !scope->FParent && TkvlNameRegistry::numberable(stem)) {
        // Scope is the root: its table of names knows the numbers in use after each stem.
        SetName(stem + QString::number(rootNamesMade().lowestFreeNumber(stem)));
        return;
    }
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n);
        const bool used = scope ? scope->FindObject(candidate) != nullptr : rtl::SameName(Name(), candidate);
        if (!used) {
            SetName(candidate);
            return;
        }
    }
}

// ---- printable objects ------------------------------------------------------------------

TkvlReportComponent::TkvlReportComponent(TComponent *AOwner, const rtl::TDesignInfo *Design)
    : TkvlComponent(AOwner, Design)
{
}

// Width and height go into the rectangle's third and fourth fields, which AfterPrint passes back
// as width and height, undoing any changes made while printing.
void TkvlReportComponent::BeforePrint() { OriginalRect = TkvlRect{Left(), Top(), Width(), Height()}; }

void TkvlReportComponent::AfterPrint()
{
    SetBounds(OriginalRect.Left, OriginalRect.Top, OriginalRect.Right, OriginalRect.Bottom);
}

TkvlRect TkvlReportComponent::GetRealBounds()
{
    const double l = GetAbsLeft(), t = GetAbsTop();
    return TkvlRect{l, t, l + Width(), t + Height()};
}
