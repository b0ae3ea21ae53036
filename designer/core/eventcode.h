#pragma once
// Opening an object's script event handler from the designer: the event editor and the
// dialog control's double click share it.
#include <QString>
#include <functional>

class TkvlCustomDesigner;
namespace rtl {
class TypeInfo;
}

// Shows the code at the handler an event names. Current names one: the caret only jumps to it
// (false). Otherwise Store gets NewName, the handler is written above the script's main block
// when missing, and the caret lands in its body (true). Without a main block Store gets an
// empty name again and "dsCantFindProc" is raised. False, doing nothing, without a designer
// core.
bool kvlOpenEventHandler(TkvlCustomDesigner *Designer, const QString &Current, const QString &NewName,
                         const rtl::TypeInfo *EventType, const std::function<void(const QString &)> &Store);
