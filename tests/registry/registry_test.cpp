// The five process-wide registries: what each keeps and which entry a lookup chooses.
#include "platform/rtl/reflect/classbuilder.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldataset.h"
#include "report/registry/kvlregistries.h"
#include "report/seams/kvlexportfilter.h"
#include "report/seams/kvlwizard.h"

#include <gtest/gtest.h>

// A class tree for the lookups: Base > Middle > Leaf, and Other beside them.
class TRegBase : public TkvlView {
    LIRRA_CLASS(TRegBase, TkvlView)
public:
    using TkvlView::TkvlView;
    void Draw(TCanvas *, double, double, double, double) override {}
};
class TRegMiddle : public TRegBase {
    LIRRA_CLASS(TRegMiddle, TRegBase)
public:
    using TRegBase::TRegBase;
};
class TRegLeaf : public TRegMiddle {
    LIRRA_CLASS(TRegLeaf, TRegMiddle)
public:
    using TRegMiddle::TRegMiddle;
};
class TRegOther : public TkvlView {
    LIRRA_CLASS(TRegOther, TkvlView)
public:
    using TkvlView::TkvlView;
    void Draw(TCanvas *, double, double, double, double) override {}
};
class TRegFilter : public TkvlCustomExportFilter {
    LIRRA_CLASS(TRegFilter, TkvlCustomExportFilter)
public:
    using TkvlCustomExportFilter::TkvlCustomExportFilter;
};
class TRegWizard : public TkvlCustomWizard {
    LIRRA_CLASS(TRegWizard, TkvlCustomWizard)
public:
    using TkvlCustomWizard::TkvlCustomWizard;
    bool Execute() override { return true; }
};

// Every class in the tree is defined with LIRRA_DEFINE_CLASS and given a DeclareClass; only
// TRegWizard's declares anything.
LIRRA_DEFINE_CLASS(TRegBase)
LIRRA_DEFINE_CLASS(TRegMiddle)
LIRRA_DEFINE_CLASS(TRegLeaf)
LIRRA_DEFINE_CLASS(TRegOther)
LIRRA_DEFINE_CLASS(TRegFilter)
LIRRA_DEFINE_CLASS(TRegWizard)
void TRegBase::DeclareClass(rtl::ClassBuilder<TRegBase> &) {}
void TRegMiddle::DeclareClass(rtl::ClassBuilder<TRegMiddle> &) {}
void TRegLeaf::DeclareClass(rtl::ClassBuilder<TRegLeaf> &) {}
void TRegOther::DeclareClass(rtl::ClassBuilder<TRegOther> &) {}
void TRegFilter::DeclareClass(rtl::ClassBuilder<TRegFilter> &) {}
void TRegWizard::DeclareClass(rtl::ClassBuilder<TRegWizard> &b)
{
    // The wizard's description is supplied through the class builder as a function that returns
    // the text.
    b.description([] { return QStringLiteral("Probe wizard"); });
}

// The designer's property-editor base, as far as the registry needs one.
class TkvlPropertyEditor {
public:
    // The designer pointer is accepted and ignored.
    explicit TkvlPropertyEditor(TkvlCustomDesigner *) {}
};

namespace {

// Editors that say which one they are.
template <int N> class TNumberedEditor : public TkvlComponentEditor {
public:
    using TkvlComponentEditor::TkvlComponentEditor;
    // Reports true for every editor number except 0.
    bool Execute(int, bool) override { return N != 0; }
    static constexpr int Number = N;
};
template <int N> class TNumberedPropertyEditor : public TkvlPropertyEditor {
public:
    using TkvlPropertyEditor::TkvlPropertyEditor;
};
// Each N names one class, so calling editor<2>() twice gives the same class handle; UnRegister in
// the tests depends on that to find earlier entries.
template <int N> TkvlComponentEditorClass editor() { return kvlComponentEditorClass<TNumberedEditor<N>>(); }
template <int N> TkvlPropertyEditorClass propEditor() { return kvlPropertyEditorClass<TNumberedPropertyEditor<N>>(); }

class Registries : public ::testing::Test {
protected:
    // Registries are freed before and after each test, so every test starts with none created and
    // leaves none behind.
    void SetUp() override { kvlFreeRegistries(); }
    void TearDown() override { kvlFreeRegistries(); }
};

TEST_F(Registries, EachIsMadeOnFirstUseAndFreedTogether)
{
    // Nothing has been created yet, so the IfCreated accessor returns nullptr instead of making
    // the registry.
    EXPECT_EQ(kvlExportFiltersIfCreated(), nullptr);
    TkvlObjectCollection *objects = &kvlObjects();
    // Repeated calls return the same object.
    EXPECT_EQ(objects, &kvlObjects());
    kvlExportFilters();
    EXPECT_NE(kvlExportFiltersIfCreated(), nullptr);
    kvlFreeRegistries();
    EXPECT_EQ(kvlExportFiltersIfCreated(), nullptr);
    // After freeing, kvlObjects() hands back a collection with no entries.
    EXPECT_EQ(kvlObjects().Count(), 0);
}

TEST_F(Registries, ObjectsKeepOneEntryPerClassAndFlags)
{
    TkvlObjectCollection &o = kvlObjects();
    // The class is first removed from the reflection layer. Registering the object must register
    // it again, which FindClass then shows.
    rtl::UnregisterClass(TRegLeaf::StaticClass());
    o.RegisterObject(TRegLeaf::StaticClass(), nullptr);
    // A second registration with the same class and flags is ignored even with a different
    // category, so the count stays 1.
    o.RegisterObject(TRegLeaf::StaticClass(), nullptr, QStringLiteral("again"));
    EXPECT_EQ(o.Count(), 1);
    EXPECT_EQ(rtl::FindClass(u"TRegLeaf"), TRegLeaf::StaticClass());  // templates can make it now
    // The flags argument 2 differs, so this becomes a second entry for the same class.
    o.RegisterObject1(TRegLeaf::StaticClass(), nullptr, QStringLiteral("hint"), QString(), 2);
    EXPECT_EQ(o.Count(), 2);
    // Categories are always appended.
    o.RegisterCategory(QStringLiteral("Shapes"), nullptr, QStringLiteral("h"), 4);
    o.RegisterCategory(QStringLiteral("Shapes"), nullptr, QStringLiteral("h"), 4);
    // Two identical categories add 2 entries, making 4. The last entry has no class and keeps
    // image index 4.
    EXPECT_EQ(o.Count(), 4);
    EXPECT_EQ(o.Items(3).ClassRef, nullptr);
    EXPECT_EQ(o.Items(3).ButtonImageIndex, 4);

    TBitmap bmp(QImage(16, 16, QImage::Format_RGB32));
    // Registered with a bitmap, the entry keeps that bitmap and its image index stays -1.
    o.RegisterObject(TRegOther::StaticClass(), &bmp, QStringLiteral("cat"));
    const TkvlObjectItem *other = o.Find(TRegOther::StaticClass());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->CategoryName, QLatin1String("cat"));
    EXPECT_EQ(other->ButtonImageIndex, -1);
    ASSERT_NE(other->ButtonBmp, nullptr);
    EXPECT_EQ(other->ButtonBmp->width(), 16);

    // There are 5 entries before this. Removing TRegLeaf takes both of its entries, leaving 3.
    o.Unregister(TRegLeaf::StaticClass());
    EXPECT_EQ(o.Count(), 3);
    EXPECT_EQ(o.Find(TRegLeaf::StaticClass()), nullptr);
}

TEST_F(Registries, ObjectCategoryFollowsTheClassUnlessGiven)
{
    struct Case {
        const rtl::ClassInfo *cls;
        TkvlObjectCategories given;
        TkvlObjectCategories expected;
    };
    // A category of 0 is derived from the class: a dataset gets data, a dialog component gets
    // dialog and a plain view gets report. A given category is kept as it is.
    const Case cases[] = {
        {TkvlUserDataSet::StaticClass(), 0, kvlBit(ctData)},
        {TkvlDialogComponent::StaticClass(), 0, kvlBit(ctDialog)},
        {TRegBase::StaticClass(), 0, kvlBit(ctReport)},
        {TRegMiddle::StaticClass(), kvlBit(ctDMP), kvlBit(ctDMP)},
    };
    for (const Case &c : cases) {
        // Registrations pile up in the process-wide collection across cases; each case looks up a
        // different class.
        kvlObjects().RegisterObject1(c.cls, nullptr, QString(), QString(), 0, -1, c.given);
        const TkvlObjectItem *item = kvlObjects().Find(c.cls);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Category, c.expected) << c.cls->name().toStdString();
    }
}

TEST_F(Registries, ComponentEditorExactClassThenNearestLaterAncestor)
{
    struct Case {
        std::vector<std::pair<const rtl::ClassInfo *, TkvlComponentEditorClass>> registrations;
        const rtl::ClassInfo *component;
        int expected;  // index of the serving entry
    };
    const auto *base = TRegBase::StaticClass();
    const auto *middle = TRegMiddle::StaticClass();
    const auto *leaf = TRegLeaf::StaticClass();
    // expected is an index into that case's registration order. A registration for a descendant
    // never serves its ancestor, and one from an unrelated tree never serves.
    const Case cases[] = {
        // An ancestor registered first, a nearer one later: the later one serves.
        {{{base, editor<1>()}, {middle, editor<2>()}}, leaf, 1},
        // The later registration wins even when it is the farther ancestor.
        {{{middle, editor<2>()}, {base, editor<1>()}}, leaf, 1},
        // An exact registration anywhere beats both.
        {{{leaf, editor<3>()}, {base, editor<1>()}, {middle, editor<2>()}}, leaf, 0},
        {{{base, editor<1>()}, {leaf, editor<3>()}, {middle, editor<2>()}}, leaf, 1},
        // The first of two exact registrations.
        {{{leaf, editor<3>()}, {leaf, editor<4>()}}, leaf, 0},
        {{{middle, editor<2>()}}, base, -1},
        {{{base, editor<1>()}}, TRegOther::StaticClass(), -1},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A local collection per case keeps one case's registrations out of the next.
        TkvlComponentEditorCollection reg;
        for (const auto &[cls, ed] : c.registrations)
            reg.Register(cls, ed);
        EXPECT_EQ(reg.IndexOfEditorFor(c.component), c.expected) << "case " << n;
        ++n;
    }
}

TEST_F(Registries, ComponentEditorIsANewObjectOfTheServingClassEachTime)
{
    TkvlComponentEditorCollection &reg = kvlComponentEditors();
    reg.Register(TRegBase::StaticClass(), editor<1>());
    reg.Register(TRegMiddle::StaticClass(), editor<2>());
    TRegLeaf leaf(nullptr);
    // Middle's editor, registered after Base's, serves a Leaf. Each call constructs a new editor
    // and sets its Component.
    auto a = reg.GetComponentEditor(&leaf, nullptr, nullptr);
    auto b = reg.GetComponentEditor(&leaf, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(dynamic_cast<TNumberedEditor<2> *>(a.get()), nullptr);
    EXPECT_EQ(a->Component, &leaf);

    reg.Register(TRegOther::StaticClass(), editor<2>());
    reg.UnRegister(editor<2>());  // every entry of that editor goes
    // Of the three entries, the Middle and Other entries of editor 2 go, leaving Base's, which now
    // serves the Leaf.
    EXPECT_EQ(reg.Count(), 1);
    EXPECT_NE(dynamic_cast<TNumberedEditor<1> *>(reg.GetComponentEditor(&leaf, nullptr, nullptr).get()), nullptr);
    TRegOther other(nullptr);
    // Neither an unrelated component nor nullptr gets an editor.
    EXPECT_EQ(reg.GetComponentEditor(&other, nullptr, nullptr), nullptr);
    EXPECT_EQ(reg.GetComponentEditor(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Registries, PropertyEditorRules)
{
    const rtl::TypeInfo *color = rtl::types::TColor();
    const rtl::TypeInfo *str = rtl::types::String();
    const auto *base = TRegBase::StaticClass();
    const auto *leaf = TRegLeaf::StaticClass();
    struct Reg {
        const rtl::TypeInfo *type;
        const rtl::ClassInfo *cls;
        const char *name;
    };
    struct Case {
        const char *what;
        std::vector<Reg> regs;
        const rtl::TypeInfo *type;
        const char *name;
        int expected;
    };
    // Traced from the cases: a rule with a class and a name matches whatever type is asked, as
    // when the leaf rule of the colour type serves a String lookup, and names compare regardless
    // of letter case. Among type-only rules the oldest wins; among name rules the newest wins. A
    // name rule without a class needs the asked type, and a class rule needs the component to be
    // of that class or a descendant.
    const Case cases[] = {
        {"oldest type-only rule wins", {{color, nullptr, ""}, {color, nullptr, ""}}, color, "Color", 0},
        {"class and name beat a later type-only rule of another type",
         {{str, base, "Color"}, {color, nullptr, ""}},
         color,
         "color",
         0},
        {"newest name rule wins", {{color, nullptr, "Color"}, {color, base, "Color"}}, color, "Color", 1},
        {"name rule without class needs the type", {{color, nullptr, ""}, {str, nullptr, "Color"}}, color, "Color", 0},
        {"class rule of an unrelated class is skipped",
         {{color, nullptr, ""}, {color, TRegOther::StaticClass(), "Color"}},
         color,
         "Color",
         0},
        {"class rule of an exact class", {{color, leaf, "Color"}}, str, "Color", 0},
        {"nothing fits", {{str, nullptr, ""}, {color, base, "Other"}}, color, "Color", -1},
    };
    TRegLeaf component(nullptr);
    for (const Case &c : cases) {
        // A fresh collection per case. Every rule uses the same editor class, so only the index
        // tells them apart.
        TkvlPropertyEditorCollection reg;
        for (const Reg &r : c.regs)
            reg.Register(r.type, r.cls, QString::fromLatin1(r.name), propEditor<1>());
        EXPECT_EQ(reg.GetPropertyEditor(c.type, &component, QString::fromLatin1(c.name)), c.expected) << c.what;
    }
}

TEST_F(Registries, EventTypesGetTheEventEditorWhereverItIs)
{
    TkvlPropertyEditorCollection reg;
    const rtl::TypeInfo *event = rtl::NamedType(rtl::TypeKind::String, QStringLiteral("TkvlNotifyEvent"));
    const rtl::TypeInfo *notEvent = rtl::NamedType(rtl::TypeKind::String, QStringLiteral("TkvlEventName"));
    TRegLeaf component(nullptr);
    reg.Register(event, nullptr, QString(), propEditor<1>());
    // Even a type-only rule for the event type itself gives -1 here, before any event editor
    // exists.
    EXPECT_EQ(reg.GetPropertyEditor(event, &component, QStringLiteral("OnBeforePrint")), -1);

    reg.Register(rtl::types::String(), nullptr, QString(), propEditor<2>());
    reg.RegisterEventEditor(propEditor<3>());
    // An event type now gets the event editor at index 2, behind the two rules registered earlier.
    EXPECT_EQ(reg.GetPropertyEditor(event, &component, QStringLiteral("OnBeforePrint")), 2);
    // A String-kind type whose name does not fit the event pattern gives -1, not the String rule.
    EXPECT_EQ(reg.GetPropertyEditor(notEvent, &component, QStringLiteral("X")), -1);

    // Removing an entry before it moves the event editor's position with it.
    reg.UnRegister(propEditor<2>());
    EXPECT_EQ(reg.GetPropertyEditor(event, &component, QStringLiteral("OnBeforePrint")), 1);
    reg.UnRegister(propEditor<3>());
    // With the event editor removed, its index reports -1.
    EXPECT_EQ(reg.EventEditorIndex(), -1);
}

// An event type: the library's prefix, "Event" at the end and nowhere before, any letter case.
TEST(EventTypeNames, PrefixAndOneEventAtTheEnd)
{
    // Event must end the name and appear only once: TkvlEventEvent has it twice, Tkvlevent2 does
    // not end with it, and TNotifyEvent and TkvEvent lack the prefix.
    struct Case {
        const char *name;
        bool event;
    } cases[] = {
        {"TkvlNotifyEvent", true}, {"tkvlmouseEVENT", true}, {"TkvlEvent", true},
        {"TkvlEventName", false},  {"TkvlEventEvent", false}, {"TNotifyEvent", false},
        {"Tkvlevent2", false},     {"TkvEvent", false},       {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isEventTypeName(QString::fromLatin1(c.name)), c.event) << c.name;
}

TEST_F(Registries, ExportFiltersEnterWhenMadeAndLeaveWhenDestroyed)
{
    TkvlExportFilterCollection &reg = kvlExportFilters();
    {
        // Constructing a filter registers it, so the collection holds it before any Register call.
        TRegFilter filter(nullptr);
        ASSERT_EQ(reg.Count(), 1);
        EXPECT_EQ(reg.Items(0).Filter, &filter);
        // Registering it again, or registering nullptr, adds nothing.
        reg.Register(&filter);
        reg.Register(nullptr);
        EXPECT_EQ(reg.Count(), 1);

        // CreateNoRegister makes a filter that stays out of the collection and has no owner;
        // destroying it leaves the count alone.
        auto hidden = TkvlCustomExportFilter::CreateNoRegister<TRegFilter>();
        EXPECT_TRUE(hidden->NoRegister());
        EXPECT_EQ(hidden->Owner(), nullptr);
        EXPECT_EQ(reg.Count(), 1);
        hidden.reset();
        EXPECT_EQ(reg.Count(), 1);

        // The next filter registers again.
        TRegFilter second(nullptr);
        EXPECT_EQ(reg.Count(), 2);
    }
    // Leaving the scope destroys both filters, which removes them and empties the collection.
    EXPECT_EQ(reg.Count(), 0);
}

TEST_F(Registries, WizardsAreListedOnce)
{
    TkvlWizardCollection &reg = kvlWizards();
    TBitmap big(QImage(32, 32, QImage::Format_RGB32));
    // The first registration sets the toolbar flag and a 32-pixel bitmap. The two later ones for
    // the same class add no entry and change neither image index, which stays -1.
    reg.Register(TRegWizard::StaticClass(), nullptr, true, &big);
    reg.Register(TRegWizard::StaticClass(), nullptr);
    reg.Register1(TRegWizard::StaticClass(), 5);
    ASSERT_EQ(reg.Count(), 1);
    const TkvlWizardItem &w = reg.Items(0);
    EXPECT_TRUE(w.IsToolbarWizard);
    ASSERT_NE(w.WizardButtonBmp, nullptr);
    EXPECT_EQ(w.WizardButtonBmp->width(), 32);
    EXPECT_EQ(w.ButtonImageIndex, -1);
    EXPECT_EQ(w.ToolBarButtonImageIndex, -1);

    // After Unregister the class can be registered afresh; Register1 then sets image index 5 and
    // no bitmap.
    reg.Unregister(TRegWizard::StaticClass());
    reg.Register1(TRegWizard::StaticClass(), 5);
    EXPECT_EQ(reg.Items(0).ButtonImageIndex, 5);
    EXPECT_EQ(reg.Items(0).WizardButtonBmp, nullptr);
}

} // namespace
