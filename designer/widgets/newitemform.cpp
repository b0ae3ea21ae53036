/*
 * A dialog for starting a new item, either by running one of the registered wizards or by loading
 * a report template file. kvlExecuteNewItem shows it modally and then calls Apply, which checks
 * the dialog's result and takes the selected entry of the current tab. Each list entry carries an
 * index in Qt::UserRole: an index into the wizard registry on the items tab, or into the sorted
 * template list on the templates tab. A chosen wizard is created from its class info and executed.
 * A chosen template replaces the report's content, either as a parent report or by loading.
 */
#include "designer/widgets/newitemform.h"

#include "platform/rtl/reflect/classinfo.h"
#include "report/document/kvlreport.h"
#include "report/registry/kvlregistries.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"
#include "report/seams/kvlwizard.h"
#include "report/widgets/kvlformutils.h"
#include "platform/gfx/picturehelpers.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// A static icon grid without in-place editing that re-lays out its entries when resized.
QListWidget *iconList(const char *Name)
{
    auto *l = new QListWidget;
    l->setObjectName(QLatin1String(Name));
    l->setViewMode(QListView::IconMode);
    l->setIconSize(QSize(32, 32));
    l->setGridSize(QSize(165, 80));  // the longest wizard name in two lines, two columns
    l->setWordWrap(true);
    l->setMovement(QListView::Static);
    l->setResizeMode(QListView::Adjust);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

// An out-of-range image index gives an empty icon instead of failing.
QIcon wizardIcon(int Index)
{
    const TImageList &images = kvlResources().GetWizardImages();
    if (Index < 0 || Index >= images.Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(images.Image(Index)));
}

} // namespace

TkvlNewItemForm::TkvlNewItemForm(QWidget *Parent, TkvlCustomDesigner *Designer, const QStringList &Templates)
    : QDialog(Parent), FDesigner(Designer), FTemplates(Templates)
{
    setObjectName(QStringLiteral("kvlNewItemForm"));
    setWindowTitle(kvlGet(5300));
    // Sorted before the entries are built, so the indices stored in the items and used by Apply
    // refer to the sorted order.
    FTemplates.sort();
    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("Pages"));
    ItemsTab = new QWidget;
    auto *il = new QVBoxLayout(ItemsTab);
    ItemsLV = iconList("ItemsLV");
    il->addWidget(ItemsLV);
    Pages->addTab(ItemsTab, kvlGet(5301));
    TemplateTab = new QWidget;
    auto *tl = new QVBoxLayout(TemplateTab);
    TemplateLV = iconList("TemplateLV");
    InheritCB = new QCheckBox(kvlGet(5303));
    InheritCB->setObjectName(QStringLiteral("InheritCB"));
    tl->addWidget(TemplateLV);
    tl->addWidget(InheritCB);
    Pages->addTab(TemplateTab, kvlGet(5302));
    auto *main = new QVBoxLayout(this);
    main->addWidget(Pages);
    main->addLayout(kvlOkCancelRow(this, kvlGet(1), "OkB", kvlGet(2), OkB, CancelB));

    // Registration order; the entry's index travels with the item.
    for (int i = 0; i < kvlWizards().Count(); ++i) {
        const TkvlWizardItem &w = kvlWizards().Items(i);
        auto *item = new QListWidgetItem(wizardIcon(w.ButtonImageIndex), w.ClassRef->description(), ItemsLV);
        item->setData(Qt::UserRole, i);
    }
    for (int i = 0; i < FTemplates.size(); ++i) {
        // Template entries show only the file name, all with the same image.
        auto *item = new QListWidgetItem(wizardIcon(5), QFileInfo(FTemplates[i]).fileName(), TemplateLV);
        item->setData(Qt::UserRole, i);
    }
    // A double-click accepts the dialog; Apply then acts on the current entry.
    for (QListWidget *l : {ItemsLV, TemplateLV})
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(400, 380);
    kvlMirrorIfRightToLeft(this);
}

// Returns false when the dialog was not accepted, there is no designer or report, nothing is
// selected, or AskSave declines. AskSave is asked only when the report is modified. A wizard's
// result is Execute's answer, and true also marks the designer modified; a loaded template always
// gives true.
bool TkvlNewItemForm::Apply(const std::function<bool()> &AskSave)
{
    if (result() != QDialog::Accepted || !FDesigner || !FDesigner->Report())
        return false;
    const bool onItems = Pages->currentWidget() == ItemsTab;
    QListWidget *list = onItems ? ItemsLV : TemplateLV;
    QListWidgetItem *item = list->currentItem();
    // A current item can exist without being selected, and that counts as no choice.
    if (!item || !item->isSelected())
        return false;
    if (FDesigner->Modified() && AskSave && !AskSave())
        return false;
    const int index = item->data(Qt::UserRole).toInt();
    if (onItems) {
        if (index < 0 || index >= kvlWizards().Count())
            return false;
        const rtl::ClassInfo *cls = kvlWizards().Items(index).ClassRef;
        // The wizard is built for this designer and destroyed after Execute. A class that does not
        // cast to a wizard gives null and false.
        std::unique_ptr<TkvlCustomWizard> wizard(rtl_cast<TkvlCustomWizard>(cls->create(FDesigner)));
        if (!wizard)
            return false;
        const bool changed = wizard->Execute();
        if (changed)
            FDesigner->SetModified(true);
        return changed;
    }
    if (index < 0 || index >= FTemplates.size())
        return false;
    LoadTemplate(FTemplates[index]);
    return true;
}

// The designer is locked while the report is cleared and refilled. On success or failure the
// report's file name is cleared and the designer reloads the report.
void TkvlNewItemForm::LoadTemplate(const QString &Path)
{
    TkvlReport *report = FDesigner->Report();
    FDesigner->Lock();
    try {
        report->Clear();
        // With the inherit box checked, the template becomes the parent report, stored relative to
        // the application folder. Otherwise a report's own OnLoadTemplate handler takes precedence
        // over loading the file directly.
        if (InheritCB->isChecked())
            report->SetParentReport(QDir(report->GetApplicationFolder()).relativeFilePath(Path));
        else if (report->OnLoadTemplate)
            report->OnLoadTemplate(report, Path);
        else
            report->LoadFromFile(Path, true);
    } catch (...) {
        // The exception is rethrown after the reload, so the designer shows whatever state the
        // report was left in.
        report->FileName.clear();
        FDesigner->ReloadReport();
        throw;
    }
    report->FileName.clear();
    FDesigner->ReloadReport();
}

bool kvlExecuteNewItem(TkvlCustomDesigner *Designer, const QStringList &Templates,
                       const std::function<bool()> &AskSave)
{
    // The dialog is parented to the designer's main form, or to none, and centered on that parent.
    TkvlNewItemForm form(Designer ? Designer->ParentForm : nullptr, Designer, Templates);
    kvlCenterOnScreen(&form, form.parentWidget());
    // The exec result is not checked here, because Apply reads result() itself.
    form.exec();
    return form.Apply(AskSave);
}

void TkvlNewItemForm::keyPressEvent(QKeyEvent *Event)
{
    // By name: the help table knows the window by its class.
    if (Event->key() == Qt::Key_F1)
        kvlResources().Help(QStringLiteral("TkvlNewItemForm"));
    else
        QDialog::keyPressEvent(Event);
}
