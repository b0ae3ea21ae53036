// The standard wizard's five steps and the "New..." gallery on a record source of events, shot
// one after the other for the desktop check: wizards_demo --shots FOLDER (without: the wizard
// stays open).
#include "designer/core/resources/designerstrings.h"
#include "designer/widgets/newitemform.h"
#include "designer/widgets/stdwizardform.h"
#include "designer/widgets/stdwizards.h"
#include "tests/designerwizards/wizardfixture.h"

#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

// With "--shots FOLDER" this saves one PNG per wizard page and one of the gallery, then returns 0
// without entering the event loop. Without it, app.exec() keeps the shown wizard open. The fixture
// source supplies five fields with their widths.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kvlInitReportUnit();
    kvlAddDesignerStrings();
    kvlRegisterStdWizards();
    FixtureSource events(QStringLiteral("EVENTI"), {"TITOLO", "SEDE", "GIORNO", "ORA", "NOTE"}, {30, 12, 10, 5, 40});
    TkvlReport report(nullptr);
    FakeDesigner designer(&report);
    QTemporaryDir folder;
    TkvlStdWizardForm wizard(nullptr, &designer, &report, false, folder.path());
    wizard.Prepare();
    wizard.show();
    const int at = app.arguments().indexOf(QStringLiteral("--shots"));
    // A trailing "--shots" with no folder counts as no shots: at is then the last index, so at + 1
    // equals the argument count.
    if (at < 0 || at + 1 >= app.arguments().size())
        return app.exec();
    const QDir out(app.arguments().at(at + 1));
    QDir().mkpath(out.path());
    // Twenty rounds of processEvents let queued show, layout and paint events run before each
    // grab, and after every click.
    auto settle = [&] {
        for (int i = 0; i < 20; ++i)
            app.processEvents();
    };
    settle();
    wizard.DatasetsCB->setCurrentIndex(wizard.DatasetsCB->findText(QStringLiteral("EVENTI")));
    wizard.AddAllFieldsB->click();
    // Each page is grabbed first and Next is pressed after, so wizard-step1.png shows the first
    // page. The count comes from Pages, which holds five pages for a wizard that is not dot
    // matrix.
    for (int step = 1; step <= wizard.Pages->count(); ++step) {
        // Step 3 is the grouping page. The second available field is grouped there before the
        // shot, when at least two fields exist.
        if (step == 3 && wizard.AvailableFieldsLB->count() > 1) {
            wizard.AvailableFieldsLB->setCurrentRow(1);  // grouped by site
            wizard.AddGroupB->click();
        }
        settle();
        wizard.grab().save(out.filePath(QStringLiteral("wizard-step%1.png").arg(step)), "PNG");
        wizard.NextB->click();
    }
    wizard.hide();
    // An empty folder list gives the gallery no template tab entries, only the registered wizards.
    TkvlNewItemForm gallery(nullptr, &designer, {});
    gallery.show();
    settle();
    gallery.grab().save(out.filePath(QStringLiteral("gallery.png")), "PNG");
    return 0;
}
