/*
 * Holds the object inspector's model. A property editor reads through the first object's property
 * record and writes to every object it was given. A rules cache maps each class to its listable
 * properties, sorted by name, each with the editor class the registry or the property's kind
 * picks, and is emptied whenever the registry's count changes. A property list makes one item per
 * row, with a sub-list for the elements of a set or the properties of an embedded object. A
 * selection of several objects is filled from the first one and merged with each next one, which
 * drops the rows not shared and adds that object to the editors kept.
 */
#include "designer/core/propeditors.h"

#include "designer/core/propeditorsstd.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/reflect/persistent.h"
#include "report/core/kvlcomponent.h"
#include "report/seams/kvldesigner.h"
#include "report/utils/textutils.h"

#include <algorithm>
#include <unordered_map>

// ---- the editor base --------------------------------------------------------------------

TkvlPropertyEditor::TkvlPropertyEditor(TkvlCustomDesigner *Designer) : FDesigner(Designer) {}

TkvlPropertyEditor::~TkvlPropertyEditor() = default;

// GetValues fills the list, then the current value is looked up case-insensitively and the entry
// after it is written, wrapping to the first. With values Left, Center, Right and current "right",
// i is 2 and Left is written; a current value not in the list leaves i at the size, which also
// picks entry 0.
bool TkvlPropertyEditor::Edit()
{
    GetValues();
    if (FValues.isEmpty())
        return false;
    const QString current = GetValue();
    int i = 0;
    for (; i < FValues.size(); ++i)
        if (FValues[i].compare(current, Qt::CaseInsensitive) == 0)
            break;
    SetValue(FValues[i + 1 < FValues.size() ? i + 1 : 0]);
    return true;
}

// Editors that do not override this allow several objects, so Merge keeps their rows.
TkvlPropertyAttributes TkvlPropertyEditor::GetAttributes() { return paBit(paMultiSelect); }

QString TkvlPropertyEditor::GetName()
{
    const rtl::PropInfo *p = GetPropInfo();
    return p ? p->name() : QString();
}

int TkvlPropertyEditor::GetExtraLBSize() { return ItemHeight + 2; }

QString TkvlPropertyEditor::GetValue() { return QStringLiteral("(Unknown)"); }

// The base only empties the list and takes the sort flag from paSortList; overrides then add texts
// through GetStrProc.
void TkvlPropertyEditor::GetValues() { ClearValues((GetAttributes() & paBit(paSortList)) != 0); }

void TkvlPropertyEditor::SetValue(const QString &) {}

void TkvlPropertyEditor::OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool)
{
    // The background is always filled; an index outside the values draws no text. The text starts
    // ItemHeight + 4 pixels in, leaving room for a swatch.
    Canvas.fillRect(Rect);
    if (Index >= 0 && Index < FValues.size())
        Canvas.textOut(Rect.left() + ItemHeight + 4, Rect.top() + 1, FValues[Index]);
    Canvas.pen().color = TColor(0x808080);
}

void TkvlPropertyEditor::OnDrawItem(TCanvas &Canvas, const QRect &Rect)
{
    Canvas.textOut(Rect.left() + ItemHeight - 2, Rect.top(), GetValue());
    Canvas.pen().color = TColor(0x808080);
}

// The first pair goes to FFirst and later ones to FMore, so Object(i) reads FFirst for 0 and
// FMore[i - 1] otherwise; FCount counts both.
void TkvlPropertyEditor::AddObject(TPersistent *Object, const rtl::PropInfo *Prop)
{
    if (FCount++ == 0)
        FFirst = {Object, Prop};
    else
        FMore.push_back({Object, Prop});
}

TkvlComponent *TkvlPropertyEditor::GetkvComponent() const { return rtl_cast<TkvlComponent>(GetComponent()); }

// Every getter reads the first object only.
int64_t TkvlPropertyEditor::GetOrdValue() const { return GetPropInfo()->getOrd(GetComponent()); }
double TkvlPropertyEditor::GetFloatValue() const { return GetPropInfo()->getFloat(GetComponent()); }
QString TkvlPropertyEditor::GetStrValue() const { return GetPropInfo()->getStr(GetComponent()); }
TPersistent *TkvlPropertyEditor::GetObjValue() const { return GetPropInfo()->getObject(GetComponent()); }

// FWritten counts objects actually written; read-only ones are skipped, and a Write that raises
// leaves the count at the objects done before it.
template <class F> void TkvlPropertyEditor::writeAll(F &&Write)
{
    FWritten = 0;
    for (int i = 0; i < FCount; ++i)
        if (Prop(i)->isWritable()) {
            Write(Object(i), Prop(i));
            ++FWritten;
        }
}

// Inspector updates are switched off, then switched back on just before the last object is
// written, so only the last setter's refresh takes place. With three objects the first two are
// written frozen and updates resume before the third.
void TkvlPropertyEditor::SetOrdValue(int64_t Value)
{
    // Setters that refresh the inspector (a fill changing its kind) do it once, after the
    // last object has its value.
    TkvlCustomDesigner *d = FCount == 0 ? nullptr : FDesigner;
    if (!d) {
        writeAll([Value](TPersistent *o, const rtl::PropInfo *p) { p->setOrd(o, Value); });
        return;
    }
    d->DisableInspectorUpdate();
    bool enabled = false;
    try {
        FWritten = 0;
        for (int i = 0; i < FCount; ++i) {
            if (i + 1 == FCount) {
                enabled = true;
                d->EnableInspectorUpdate();
            }
            if (Prop(i)->isWritable()) {
                Prop(i)->setOrd(Object(i), Value);
                ++FWritten;
            }
        }
    } catch (...) {
        // A setter that raised must not leave the inspector frozen.
        if (!enabled)
            d->EnableInspectorUpdate();
        // The exception passes on to the caller once the inspector is running again.
        throw;
    }
}

void TkvlPropertyEditor::SetFloatValue(double Value)
{
    writeAll([Value](TPersistent *o, const rtl::PropInfo *p) { p->setFloat(o, Value); });
}

void TkvlPropertyEditor::SetStrValue(const QString &Value)
{
    writeAll([&Value](TPersistent *o, const rtl::PropInfo *p) { p->setStr(o, Value); });
}

void TkvlPropertyEditor::SetObjValue(TPersistent *Value)
{
    writeAll([Value](TPersistent *o, const rtl::PropInfo *p) { p->setObject(o, Value); });
}

void TkvlPropertyEditor::ClearValues(bool Sorted)
{
    FValues.clear();
    FSorted = Sorted;
}

void TkvlPropertyEditor::GetStrProc(const QString &S)
{
    // An unsorted list keeps everything in arrival order, duplicates included.
    if (!FSorted) {
        FValues.append(S);
        return;
    }
    // Binary search in the case-insensitive order the list is kept in; "left" after "Left" is
    // dropped.
    const auto at = std::lower_bound(FValues.begin(), FValues.end(), S, [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (at != FValues.end() && at->compare(S, Qt::CaseInsensitive) == 0)
        return;  // a sorted list keeps one of each
    FValues.insert(at, S);
}

// ---- choosing editors -------------------------------------------------------------------

namespace {

// The editor a property gets when no registry rule decides. A class property gets the component
// editor when its class is a component, otherwise the class editor; kinds not listed get nullptr,
// and Fill leaves such rows out.
TkvlPropertyEditorClass defaultEditorFor(const rtl::PropInfo *Prop)
{
    using K = rtl::TypeKind;
    switch (Prop->kind()) {
    case K::Integer:
    case K::Int64:
        return kvlPropertyEditorClass<TkvlIntegerProperty>();
    case K::Char:
        return kvlPropertyEditorClass<TkvlCharProperty>();
    case K::Enumeration:
        return kvlPropertyEditorClass<TkvlEnumProperty>();
    case K::Float:
        return kvlPropertyEditorClass<TkvlFloatProperty>();
    case K::String:
        return kvlPropertyEditorClass<TkvlStringProperty>();
    case K::Set:
        return kvlPropertyEditorClass<TkvlSetProperty>();
    case K::Component:
        return kvlPropertyEditorClass<TkvlComponentProperty>();
    case K::Class: {
        const rtl::ClassInfo *cls = Prop->allowedClass();
        return cls && cls->isComponent() ? kvlPropertyEditorClass<TkvlComponentProperty>()
                                         : kvlPropertyEditorClass<TkvlClassProperty>();
    }
    case K::StringList:  // a persistent list without members of its own
        return kvlPropertyEditorClass<TkvlClassProperty>();
    default:
        return nullptr;
    }
}

// A class property whose class is not a component is an embedded object, listed with its own
// properties beneath it.
bool hasMembers(const rtl::PropInfo *Prop)
{
    return Prop->kind() == rtl::TypeKind::Class && !Prop->allowedClass()->isComponent();
}

// A negative rule means the registry has none for the property; otherwise the rule's editor class
// is used as is, including nullptr, which hides the property.
TkvlPropertyEditorClass chosen(int Rule, TkvlPropertyEditorClass Default)
{
    return Rule < 0 ? Default : kvlPropertyEditors().Items(Rule).EditorClass;
}

} // namespace

std::unique_ptr<TkvlPropertyEditor> CreateEditor(TkvlPropertyEditorClass DefaultClass, TkvlCustomDesigner *Designer,
                                                 TPersistent *Object, const rtl::PropInfo *Prop)
{
    // The registry is asked with the property's type, the object and the property's name.
    const int rule = kvlPropertyEditors().GetPropertyEditor(Prop->type(), Object, Prop->name());
    const TkvlPropertyEditorClass cls = chosen(rule, DefaultClass);
    if (!cls)
        return nullptr;
    std::unique_ptr<TkvlPropertyEditor> e(cls->Create(Designer));
    e->AddObject(Object, Prop);
    return e;
}

TkvlPropertyRules::TkvlPropertyRules() = default;
TkvlPropertyRules::~TkvlPropertyRules() = default;

std::vector<TkvlPropertyRules::Row> &TkvlPropertyRules::RowsOf(const rtl::ClassInfo *Cls, const TPersistent *Sample)
{
    // Registrations made since the rows were worked out may decide otherwise.
    if (FRuleCount != kvlPropertyEditors().Count()) {
        // The cached rows are thrown away once the registry's count differs from the count they
        // were built against.
        FRows.clear();
        FRuleCount = kvlPropertyEditors().Count();
    }
    auto [it, added] = FRows.try_emplace(Cls);
    if (added) {
        // Rows are built once per class, with the first object asked about as the sample; method
        // and unknown-kind properties never get a row.
        for (const rtl::PropInfo *p : Cls->props())
            if (p->kind() != rtl::TypeKind::Method && p->kind() != rtl::TypeKind::Unknown)
            {
                const int rule = kvlPropertyEditors().GetPropertyEditor(p->type(), Sample, p->name());
                it->second.push_back({p, rule, -1, chosen(rule, defaultEditorFor(p))});
            }
        // stable_sort keeps the class's own order for names equal apart from case.
        std::stable_sort(it->second.begin(), it->second.end(), [](const Row &a, const Row &b) {
            return a.Prop->name().compare(b.Prop->name(), Qt::CaseInsensitive) < 0;
        });
    }
    return it->second;
}

TkvlPropertyRules::Row *TkvlPropertyRules::Find(const rtl::ClassInfo *Cls, const TPersistent *Sample,
                                                const rtl::PropInfo *Prop, size_t &Hint)
{
    // Rows are asked for in list order, so the next one is usually the one after the last.
    std::vector<Row> &rows = RowsOf(Cls, Sample);
    // Searches circularly from Hint: with 5 rows, Hint 3 and a match at 4, Hint becomes 5 and the
    // next search starts at row 0. A property matches by its record or by exact name; after a full
    // round without one the result is nullptr.
    for (size_t n = 0; n < rows.size(); ++n) {
        const size_t i = (Hint + n) % rows.size();
        if (rows[i].Prop == Prop || rows[i].Prop->name() == Prop->name()) {
            Hint = i + 1;
            return &rows[i];
        }
    }
    return nullptr;
}

// ---- items and lists --------------------------------------------------------------------

TkvlPropertyItem::TkvlPropertyItem() = default;
TkvlPropertyItem::~TkvlPropertyItem() = default;

TkvlPropertyList::TkvlPropertyList(TkvlCustomDesigner *Designer, TkvlPropertyList *Parent)
    : FDesigner(Designer), FParent(Parent)
{
}

TkvlPropertyList::~TkvlPropertyList() = default;

TkvlPropertyItem *TkvlPropertyList::Add()
{
    FItems.push_back(std::make_unique<TkvlPropertyItem>());
    return FItems.back().get();
}

void TkvlPropertyList::Delete(int Index) { FItems.erase(FItems.begin() + Index); }

std::unique_ptr<TkvlPropertyItem> TkvlPropertyList::Take(int Index)
{
    std::unique_ptr<TkvlPropertyItem> item = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return item;
}

void TkvlPropertyList::Append(std::unique_ptr<TkvlPropertyItem> Item) { FItems.push_back(std::move(Item)); }

void TkvlPropertyList::SetComponent(TPersistent *Value)
{
    // A fresh cache on every call: nothing learned here is kept for the next list.
    TkvlPropertyRules rules;
    Fill(Value, rules);
}

void TkvlPropertyList::Fill(TPersistent *Value, TkvlPropertyRules &Rules)
{
    FItems.clear();
    FComponent = Value;
    if (!Value)
        return;
    const std::vector<TkvlPropertyRules::Row> &rows = Rules.RowsOf(Value->ClassType(), Value);
    FItems.reserve(rows.size());
    for (const TkvlPropertyRules::Row &row : rows) {
        const rtl::PropInfo *p = row.Prop;
        const TkvlPropertyEditorClass cls = row.Editor;
        // Properties whose rule or kind gives no editor get no item.
        if (!cls)
            continue;
        auto item = std::make_unique<TkvlPropertyItem>();
        // A set gets one element editor per value of its element type, each bound to its index. A
        // rule registered for the set replaces the element editor class as well.
        if (p->kind() == rtl::TypeKind::Set) {
            item->SubProperty = std::make_unique<TkvlPropertyList>(FDesigner, this);
            const rtl::TypeInfo *elements = p->type()->elementType();
            const TkvlPropertyEditorClass elementCls =
                chosen(row.Rule, kvlPropertyEditorClass<TkvlSetElementProperty>());
            for (int e = 0; elementCls && elements && e < elements->enumCount(); ++e) {
                std::unique_ptr<TkvlPropertyEditor> ed(elementCls->Create(FDesigner));
                ed->AddObject(Value, p);
                if (auto *se = dynamic_cast<TkvlSetElementProperty *>(ed.get()))
                    se->Element = e;
                item->SubProperty->Add()->Editor = std::move(ed);
            }
        }
        item->Editor.reset(cls->Create(FDesigner));
        item->Editor->AddObject(Value, p);
        // An embedded object is listed by filling a sub-list from it, recursively, with the same
        // cache.
        if (hasMembers(p)) {
            item->SubProperty = std::make_unique<TkvlPropertyList>(FDesigner, this);
            item->SubProperty->Fill(p->getObject(Value), Rules);
        }
        // A sub-list left empty is removed, so SubProperty is null whenever there are no members
        // to show.
        if (item->SubProperty && item->SubProperty->Count() == 0)
            item->SubProperty.reset();
        FItems.push_back(std::move(item));
    }
}

namespace {

bool sameProperty(const rtl::PropInfo *a, const rtl::PropInfo *b)
{
    // Either the same record, or the same kind, type name and name.
    return a == b || (a->kind() == b->kind() && a->typeName() == b->typeName() && a->name() == b->name());
}

bool multiSelect(TkvlPropertyEditor &e) { return (e.GetAttributes() & paBit(paMultiSelect)) != 0; }

} // namespace

bool TkvlPropertyList::Merge(TPersistent *Object, TkvlPropertyRules &Rules)
{
    // Keeps the rows the other object has too, with the same kind, type and name, an editor
    // that allows several objects, and embedded objects of one class; each kept row (and its
    // members) then edits the other object as well.
    const rtl::ClassInfo *cls = Object->ClassType();
    // Both lists are sorted by name, so each Find usually hits the row right after the previous
    // match.
    size_t hint = 0;
    std::erase_if(FItems, [&](const std::unique_ptr<TkvlPropertyItem> &item) {
        TkvlPropertyEditor &mine = *item->Editor;
        const rtl::PropInfo *p = mine.GetPropInfo();
        TkvlPropertyRules::Row *row = Rules.Find(cls, Object, p, hint);
        if (!row || !sameProperty(p, row->Prop) || !multiSelect(mine))
            return true;
        // Whether the other object's editor allows several objects is found out once per row, by
        // creating one for that object and asking it; the answer is stored in the row.
        if (row->MultiSelect < 0) {
            const TkvlPropertyEditorClass theirs = row->Editor;
            if (!theirs) {
                row->MultiSelect = 0;
            } else {
                std::unique_ptr<TkvlPropertyEditor> probe(theirs->Create(FDesigner));
                probe->AddObject(Object, row->Prop);
                row->MultiSelect = multiSelect(*probe) ? 1 : 0;
            }
        }
        if (row->MultiSelect == 0)
            return true;
        TPersistent *embedded = hasMembers(row->Prop) ? row->Prop->getObject(Object) : nullptr;
        // Embedded objects of different classes would have different members, so the row is
        // dropped.
        if (item->SubProperty && item->SubProperty->FComponent && embedded
            && item->SubProperty->FComponent->ClassType() != embedded->ClassType())
            return true;
        mine.AddObject(Object, row->Prop);
        if (item->SubProperty) {
            if (row->Prop->kind() == rtl::TypeKind::Set) {
                // Each element editor of a set gets the object too, so toggling an element writes
                // every selected object.
                for (const auto &element : item->SubProperty->FItems)
                    element->Editor->AddObject(Object, row->Prop);
            } else if (embedded) {
                item->SubProperty->MergeMembers(embedded, Rules);
            }
        }
        return false;
    });
    // False once no shared row remains.
    return !FItems.empty();
}

void TkvlPropertyList::MergeMembers(TPersistent *Object, TkvlPropertyRules &Rules)
{
    // Members are not filtered: an embedded object of the same class has the same rows.
    const rtl::ClassInfo *cls = Object->ClassType();
    // Rows missing on the other object are skipped but kept; the other object is only left out of
    // them.
    size_t hint = 0;
    for (const auto &item : FItems) {
        TkvlPropertyEditor &mine = *item->Editor;
        const TkvlPropertyRules::Row *row = Rules.Find(cls, Object, mine.GetPropInfo(), hint);
        if (!row)
            continue;
        mine.AddObject(Object, row->Prop);
        if (!item->SubProperty)
            continue;
        if (row->Prop->kind() == rtl::TypeKind::Set) {
            for (const auto &element : item->SubProperty->FItems)
                element->Editor->AddObject(Object, row->Prop);
        } else if (TPersistent *embedded = hasMembers(row->Prop) ? row->Prop->getObject(Object) : nullptr) {
            item->SubProperty->MergeMembers(embedded, Rules);
        }
    }
}

std::unique_ptr<TkvlPropertyList> kvlCreatePropertyList(const std::vector<TkvlComponent *> &Objects,
                                                        TkvlCustomDesigner *Designer, TkvlPropertyRules *Rules)
{
    // An empty selection gives no list; with no cache passed in, one lives only for this call.
    if (Objects.empty())
        return nullptr;
    TkvlPropertyRules local;
    TkvlPropertyRules &rules = Rules ? *Rules : local;
    auto list = std::make_unique<TkvlPropertyList>(Designer);
    list->Fill(Objects.front(), rules);
    // Each further object narrows the list to what it shares with the objects before it.
    for (size_t i = 1; i < Objects.size(); ++i)
        list->Merge(Objects[i], rules);
    return list;
}

void kvlHideProperties(const rtl::ClassInfo *ComponentClass, const QString &Names)
{
    QStringList names;
    // Names are split at ';'; each one is registered with a null editor class, which hides it.
    kvlSetCommaText(Names, names, u';');
    for (const QString &name : names)
        kvlPropertyEditors().Register(nullptr, ComponentClass, name, nullptr);
}

double kvStrToFloat(const QString &Text)
{
    const TFormatSettings &fs = rtl::FormatSettings();
    QString s = Text;
    // Both ',' and '.' become the locale's decimal separator, so "1,5" and "1.5" both read as 1.5;
    // a text holding both, such as 1,000.5, ends up with two separators and does not convert.
    for (QChar &c : s)
        if (c == u',' || c == u'.')
            c = fs.DecimalSeparator;
    return rtl::StrToFloat(s.trimmed(), fs);
}
