/*
 * Holds the process-wide designer registries: palette objects and categories, component editors,
 * property editors, export filters and wizards. Each collection is created on the first call of
 * its accessor and freed by kvlFreeRegistries. Objects, export filters and wizards ignore
 * duplicate registrations; the editor collections simply append. Lookups pick an entry by class,
 * class ancestry, property type or property name.
 */
#include "report/registry/kvlregistries.h"

#include "platform/rtl/reflect/persistent.h"
#include "report/core/kvlcomponent.h"
#include "report/data/kvldatabase.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldialogcomponent.h"

#include <algorithm>

namespace {

std::unique_ptr<TBitmap> copyOf(const TBitmap *Bmp)
{
    // The entry gets its own copy of the caller's bitmap; a null bitmap stays null.
    return Bmp ? std::make_unique<TBitmap>(*Bmp) : nullptr;
}

bool inheritsFromName(const rtl::ClassInfo *Cls, QStringView Name)
{
    // Walks the class and each parent, comparing names with rtl::SameName, for classes known only
    // by name.
    for (; Cls; Cls = Cls->parent())
        if (rtl::SameName(Cls->name(), Name))
            return true;
    return false;
}

TkvlObjectCategories categoryOf(const rtl::ClassInfo *Cls)
{
    // Data sets and databases are tested before dialog classes, so a class matching both counts as
    // data; anything else is a report object.
    if (Cls->inheritsFrom(TkvlDataSet::StaticClass()) || Cls->inheritsFrom(TkvlCustomDatabase::StaticClass()))
        return kvlBit(ctData);
    // Dialog controls are declared with the dialog pages; they are known here by class name.
    if (Cls->inheritsFrom(TkvlDialogComponent::StaticClass()) || inheritsFromName(Cls, u"TkvlDialogControl"))
        return kvlBit(ctDialog);
    return kvlBit(ctReport);
}

struct Registries {
    std::unique_ptr<TkvlObjectCollection> objects;
    std::unique_ptr<TkvlComponentEditorCollection> componentEditors;
    std::unique_ptr<TkvlPropertyEditorCollection> propertyEditors;
    std::unique_ptr<TkvlExportFilterCollection> exportFilters;
    std::unique_ptr<TkvlWizardCollection> wizards;
};

Registries &registries()
{
    // Built on first use; the collections inside start null and are made by made.
    static Registries r;
    return r;
}

template <class T> T &made(std::unique_ptr<T> &p)
{
    // Creates the collection on first request; later calls return the same object until
    // kvlFreeRegistries resets it.
    if (!p)
        p = std::make_unique<T>();
    return *p;
}

} // namespace

bool isEventTypeName(const QString &Name)
{
    // "tkvl...event" ignoring case, with "event" nowhere before the end. Type names are ASCII;
    // asked for every property of every inspected class, so compared in place.
    static constexpr char16_t event[] = u"event";
    const qsizetype n = Name.size();
    // Nine is the shortest match, "tkvl" plus "event", so the prefix and the suffix never overlap.
    if (n < 9)
        return false;
    const char16_t *s = reinterpret_cast<const char16_t *>(Name.constData());
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    auto eventAt = [&](qsizetype at) {
        for (int k = 0; k < 5; ++k)
            if (lower(s[at + k]) != event[k])
                return false;
        return true;
    };
    // "TkvlNotifyEvent" passes both tests; letters are folded to lower case for ASCII only.
    if (!eventAt(n - 5) || lower(s[0]) != u't' || lower(s[1]) != u'k' || lower(s[2]) != u'v' || lower(s[3]) != u'l')
        return false;
    // Every earlier start position is tried, so "TkvlEventEvent" is refused because "event" also
    // appears at position 4.
    for (qsizetype at = 0; at < n - 5; ++at)
        if (eventAt(at))
            return false;
    return true;
}

// ---- objects ----------------------------------------------------------------------------

void TkvlObjectCollection::RegisterObject1(const rtl::ClassInfo *ClassRef, const TBitmap *ButtonBmp,
                                           const QString &ButtonHint, const QString &CategoryName, int Flags,
                                           int ImageIndex, TkvlObjectCategories Category)
{
    // A class already registered with the same flags is ignored; the same class with other flags
    // gets a second entry. A null class makes a category entry, which is never checked for
    // duplicates.
    if (ClassRef) {
        for (const auto &item : FItems)
            if (item->ClassRef == ClassRef && item->Flags == Flags)
                return;
        rtl::RegisterClass(ClassRef);
        // A category of 0 means none was given, so it is derived from the class ancestry.
        if (Category == 0)
            Category = categoryOf(ClassRef);
    }
    auto item = std::make_unique<TkvlObjectItem>();
    item->ClassRef = ClassRef;
    item->ButtonBmp = copyOf(ButtonBmp);
    item->ButtonImageIndex = ImageIndex;
    item->ButtonHint = ButtonHint;
    item->CategoryName = CategoryName;
    item->Flags = Flags;
    item->Category = Category;
    FItems.push_back(std::move(item));
}

void TkvlObjectCollection::RegisterObject(const rtl::ClassInfo *ClassRef, const TBitmap *ButtonBmp,
                                          const QString &CategoryName)
{
    RegisterObject1(ClassRef, ButtonBmp, QString(), CategoryName, 0, -1);
}

void TkvlObjectCollection::RegisterCategory(const QString &CategoryName, const TBitmap *ButtonBmp,
                                            const QString &ButtonHint, int ImageIndex)
{
    // Categories are entries without a class, so Find never returns them.
    RegisterObject1(nullptr, ButtonBmp, ButtonHint, CategoryName, 0, ImageIndex);
}

void TkvlObjectCollection::Unregister(const rtl::ClassInfo *ClassRef)
{
    // Removes every entry of that class whatever its flags; a null class removes all category
    // entries.
    std::erase_if(FItems, [ClassRef](const auto &item) { return item->ClassRef == ClassRef; });
}

const TkvlObjectItem *TkvlObjectCollection::Find(const rtl::ClassInfo *ClassRef) const
{
    if (!ClassRef)
        return nullptr;
    for (const auto &item : FItems)
        if (item->ClassRef == ClassRef)
            return item.get();
    return nullptr;
}

// ---- component editors ------------------------------------------------------------------

void TkvlComponentEditorCollection::Register(const rtl::ClassInfo *ComponentClass,
                                             TkvlComponentEditorClass ComponentEditor)
{
    // No duplicate check; IndexOfEditorFor returns the first exact match among repeated
    // registrations.
    FItems.push_back({ComponentClass, ComponentEditor});
}

void TkvlComponentEditorCollection::UnRegister(TkvlComponentEditorClass ComponentEditor)
{
    std::erase_if(FItems, [ComponentEditor](const auto &item) { return item.ComponentEditor == ComponentEditor; });
}

TkvlMenuItem *TkvlComponentEditor::AddItem(const QString &Caption, int Tag, bool Checked)
{
    // Without a menu nothing is added and null is returned.
    if (!Menu)
        return nullptr;
    TkvlMenuItem &item = Menu->emplace_back();
    item.Caption = Caption;
    item.Tag = Tag;
    item.Checked = Checked;
    // A caption of "-" marks the item as a separator.
    item.Separator = Caption == QLatin1String("-");
    return &item;
}

int TkvlComponentEditorCollection::IndexOfEditorFor(const rtl::ClassInfo *ComponentClass) const
{
    if (!ComponentClass)
        return -1;
    // An exact class match returns at once; otherwise the last registered entry whose class is an
    // ancestor wins, which need not be the closest ancestor.
    int ancestor = -1;
    for (int i = 0; i < Count(); ++i) {
        const rtl::ClassInfo *cls = FItems[size_t(i)].ComponentClass;
        if (cls == ComponentClass)
            return i;
        if (ComponentClass->inheritsFrom(cls))
            ancestor = i;
    }
    return ancestor;
}

std::unique_ptr<TkvlComponentEditor> TkvlComponentEditorCollection::GetComponentEditor(TkvlComponent *Component,
                                                                                      TkvlCustomDesigner *Designer,
                                                                                      TkvlMenuItems *Menu) const
{
    const int i = Component ? IndexOfEditorFor(Component->ClassType()) : -1;
    // A null component, no entry, or an entry without an editor class gives no editor; otherwise
    // the caller owns what the editor class's Create made.
    if (i < 0 || !FItems[size_t(i)].ComponentEditor)
        return nullptr;
    return std::unique_ptr<TkvlComponentEditor>(FItems[size_t(i)].ComponentEditor->Create(Component, Designer, Menu));
}

// ---- property editors -------------------------------------------------------------------

void TkvlPropertyEditorCollection::Register(const rtl::TypeInfo *PropertyType, const rtl::ClassInfo *ComponentClass,
                                            const QString &PropertyName, TkvlPropertyEditorClass EditorClass)
{
    auto item = std::make_unique<TkvlPropertyEditorItem>();
    item->PropertyType = PropertyType;
    item->ComponentClass = ComponentClass;
    item->PropertyName = PropertyName;
    item->EditorClass = EditorClass;
    FItems.push_back(std::move(item));
}

void TkvlPropertyEditorCollection::RegisterEventEditor(TkvlPropertyEditorClass EditorClass)
{
    Register(nullptr, nullptr, QString(), EditorClass);
    // The event editor is an entry with no type, class or name, remembered by address; registering
    // again repoints it and leaves the earlier entry in the list.
    FEventEditor = FItems.back().get();
}

void TkvlPropertyEditorCollection::UnRegister(TkvlPropertyEditorClass EditorClass)
{
    std::erase_if(FItems, [this, EditorClass](const auto &item) {
        if (item->EditorClass != EditorClass)
            return false;
        // Clears the remembered event editor along with its entry, so it never points at a freed
        // item.
        if (item.get() == FEventEditor)
            FEventEditor = nullptr;
        return true;
    });
}

int TkvlPropertyEditorCollection::EventEditorIndex() const
{
    // Positions shift as entries are removed, so the index is looked up each time; -1 when none is
    // registered.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == FEventEditor)
            return i;
    return -1;
}

int TkvlPropertyEditorCollection::GetPropertyEditor(const rtl::TypeInfo *PropertyType, const TPersistent *Component,
                                                    const QString &PropertyName) const
{
    // Script event types go straight to the event editor, even when that index is -1, without
    // searching the other entries.
    if (PropertyType && isEventTypeName(PropertyType->name()))
        return EventEditorIndex();
    int typeOnly = -1;
    // Scans from the newest entry. A class-less entry matches on name and type together; a class
    // entry matches on name and the component's class, whatever the type. The first such match
    // wins.
    for (int i = Count() - 1; i >= 0; --i) {
        const TkvlPropertyEditorItem &item = *FItems[size_t(i)];
        const bool sameName = item.PropertyName.compare(PropertyName, Qt::CaseInsensitive) == 0;
        if (!item.ComponentClass) {
            if (sameName && item.PropertyType == PropertyType)
                return i;
            if (item.PropertyName.isEmpty() && item.PropertyType == PropertyType)
                typeOnly = i;
        } else if (sameName && Component && Component->InheritsFrom(item.ComponentClass)) {
            return i;
        }
    }
    return typeOnly;
}

// ---- export filters ---------------------------------------------------------------------

void TkvlExportFilterCollection::Register(TkvlCustomExportFilter *Filter)
{
    // Null filters and filters already present are ignored; the collection keeps the pointer
    // itself.
    if (!Filter)
        return;
    for (const auto &item : FItems)
        if (item.Filter == Filter)
            return;
    FItems.push_back({Filter});
}

void TkvlExportFilterCollection::Unregister(TkvlCustomExportFilter *Filter)
{
    std::erase_if(FItems, [Filter](const auto &item) { return item.Filter == Filter; });
}

// ---- wizards ----------------------------------------------------------------------------

int TkvlWizardCollection::indexOf(const rtl::ClassInfo *ClassRef) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->ClassRef == ClassRef)
            return i;
    return -1;
}

void TkvlWizardCollection::Register(const rtl::ClassInfo *ClassRef, const TBitmap *ButtonBmp, bool IsToolbarWizard,
                                    const TBitmap *WizardButtonBmp)
{
    // A class already registered by either Register or Register1 is ignored.
    if (indexOf(ClassRef) >= 0)
        return;
    auto item = std::make_unique<TkvlWizardItem>();
    item->ClassRef = ClassRef;
    item->ButtonBmp = copyOf(ButtonBmp);
    item->WizardButtonBmp = copyOf(WizardButtonBmp);
    item->ButtonImageIndex = -1;
    item->ToolBarButtonImageIndex = -1;
    item->IsToolbarWizard = IsToolbarWizard;
    FItems.push_back(std::move(item));
}

void TkvlWizardCollection::Register1(const rtl::ClassInfo *ClassRef, int ImageIndex)
{
    if (indexOf(ClassRef) >= 0)
        return;
    auto item = std::make_unique<TkvlWizardItem>();
    item->ClassRef = ClassRef;
    // This form takes only a class and an image index; no bitmaps are copied.
    item->ButtonImageIndex = ImageIndex;
    FItems.push_back(std::move(item));
}

void TkvlWizardCollection::Unregister(const rtl::ClassInfo *ClassRef)
{
    std::erase_if(FItems, [ClassRef](const auto &item) { return item->ClassRef == ClassRef; });
}

// ---- the registries ---------------------------------------------------------------------

TkvlObjectCollection &kvlObjects()
{
    return made(registries().objects);
}

TkvlComponentEditorCollection &kvlComponentEditors()
{
    return made(registries().componentEditors);
}

TkvlPropertyEditorCollection &kvlPropertyEditors()
{
    return made(registries().propertyEditors);
}

TkvlExportFilterCollection &kvlExportFilters()
{
    return made(registries().exportFilters);
}

TkvlWizardCollection &kvlWizards()
{
    return made(registries().wizards);
}

TkvlExportFilterCollection *kvlExportFiltersIfCreated()
{
    // Returns null when the export filters were never requested, without creating them.
    return registries().exportFilters.get();
}

void kvlFreeRegistries()
{
    // Destroys every collection; references obtained earlier dangle, and the next accessor call
    // builds a new empty collection.
    Registries &r = registries();
    r.objects.reset();
    r.componentEditors.reset();
    r.propertyEditors.reset();
    r.exportFilters.reset();
    r.wizards.reset();
}
