#include "designer/core/eventcode.h"

#include "designer/core/codeutils.h"
#include "designer/core/designercore.h"
#include "designer/core/workspace.h"
#include "platform/rtl/stringlist.h"
#include "report/document/kvlreport.h"
#include "report/resources/kvlresources.h"

bool kvlOpenEventHandler(TkvlCustomDesigner *Designer, const QString &Current, const QString &NewName,
                         const rtl::TypeInfo *EventType, const std::function<void(const QString &)> &Store)
{
    auto *core = dynamic_cast<TkvlDesignerCore *>(Designer);
    if (!core || !core->View() || !core->Report())
        return false;
    TkvlDesignerView &view = *core->View();
    const QString language = core->Report()->ScriptLanguage;
    TStringList code(view.CodeLines());
    // The caret goes to the line two below the header: the body of a handler as written here.
    if (!Current.isEmpty()) {
        const int header = kvlLocateEventHandler(code, language, Current);
        core->SwitchToCodeWindow();
        view.SetCodePos(1, header + 3);
        return false;
    }
    Store(NewName);
    int header = kvlLocateEventHandler(code, language, NewName);
    if (header < 0) {
        if (kvlAddEvent(code, language, EventType, NewName) < 0) {
            // A handler named but never written would leave the report calling nothing.
            Store(QString());
            throw EDesignerError(kvlResources().Get(QStringLiteral("dsCantFindProc")));
        }
        header = kvlLocateEventHandler(code, language, NewName);
        view.SetCodeLines(code.toQStringList());
    }
    core->SwitchToCodeWindow();
    view.SetCodePos(3, header + 3);
    return true;
}
