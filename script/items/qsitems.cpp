/*
 * Gives script items their runtime behaviour. SetType picks a variable's storage kind from its
 * kind and declared type, and StoreConverted converts each assigned value to that kind. GetValue
 * lets an optional host hook supply a value first. A procedure owns its own scope, whose variables
 * qsTakeSlot moves into the procedure's frame layout. Invoke fills the parameters and copies var
 * parameters back, and Call runs the body while a guard restores the scope's flags. Method helpers
 * hand their parameters to host callbacks, and the string helpers read and write characters by
 * 1-based index.
 */
#include "script/items/qsitems.h"

#include "script/stmt/qsstmt.h"

#include <algorithm>
#include <memory>

// The variable owns its parameter items and deletes each one.
TqsCustomVariable::~TqsCustomVariable()
{
    for (TqsParamItem *p : FParams)
        delete p;
}

// Counts the parameters that are not optional: an array helper built with -1 has three parameters
// and needs one.
int TqsCustomVariable::GetNumberOfRequiredParams() const
{
    int n = 0;
    for (const TqsParamItem *p : FParams)
        if (!p->FIsOptional)
            ++n;
    return n;
}

void TqsCustomVariable::SetType(TqsVarType typ, const QString &typeName)
{
    FTyp = typ;
    FTypeName = typeName;
    // String variables always store text, and other kinds that are not plain variables go through
    // SetValue. Plain variables store by type, with unknown types kept Raw.
    if (FKind == kStringVariable)
        FStore = TqsStoreKind::String;
    else if (FKind != kVariable)
        FStore = TqsStoreKind::Virtual;
    else
        switch (typ) {
        case qvtInt: FStore = TqsStoreKind::Int; break;
        case qvtBool: FStore = TqsStoreKind::Bool; break;
        case qvtFloat: FStore = TqsStoreKind::Float; break;
        case qvtString: FStore = TqsStoreKind::String; break;
        case qvtInt64: FStore = TqsStoreKind::Int64; break;
        default: FStore = TqsStoreKind::Raw; break;
        }
    // Parameters end as Raw whichever branch ran above.
    if (FKind == kParam)
        FStore = TqsStoreKind::Raw;
    switch (FStore) {
    case TqsStoreKind::Int: FStoreAsIs = varInteger; break;
    case TqsStoreKind::Bool: FStoreAsIs = varBoolean; break;
    case TqsStoreKind::Float: FStoreAsIs = varDouble; break;
    case TqsStoreKind::String: FStoreAsIs = varUString; break;
    case TqsStoreKind::Int64: FStoreAsIs = varInt64; break;
    // 0xFFFF marks the store kinds (Raw, ReadOnly, Virtual) that keep no single variant type.
    default: FStoreAsIs = 0xFFFF; break;
    }
}

void TqsCustomVariable::StoreConverted(const Variant &value)
{
    if (FIsReadOnly)
        return;
    // Writes go through Value() rather than the member, because qsTakeSlot moves the member's
    // value into a frame slot and leaves it null.
    Variant &FValue = Value();
    switch (FStore) {
    case TqsStoreKind::Raw: qsAssign(FValue, value); return;
    case TqsStoreKind::Int:
        if (value.type() == varInteger)
            qsAssign(FValue, value);
        else
            qsAssign(FValue, Variant(value.toInt()));
        return;
    case TqsStoreKind::Bool: qsAssign(FValue, Variant(value.toBool())); return;
    case TqsStoreKind::Float:
        if (value.type() == varDouble || value.type() == varDate)
            qsAssign(FValue, value);
        else
            qsAssign(FValue, Variant(value.toDouble()));
        return;
    case TqsStoreKind::String:
        if (value.isString())
            qsAssign(FValue, value);
        else
            qsAssign(FValue, Variant(value.toString()));
        return;
    // Int64 always converts, even when the value already has that type.
    case TqsStoreKind::Int64: qsAssign(FValue, Variant(qint64(value.toInt64()))); return;
    case TqsStoreKind::ReadOnly: return;
    case TqsStoreKind::Virtual: SetValue(value); return;
    }
}

Variant TqsVariable::GetValue()
{
    // The hook gets the name, the type, an output value and the stored value. Leaving the output
    // null falls back to the stored value.
    if (FOnGetVarValue) {
        Variant v = Variant::null();
        FOnGetVarValue(FName, FTyp, v, Value());
        if (!v.isNull())
            return v;
    }
    return Value();
}

Variant TqsParamItem::GetValue()
{
    if (FOnGetVarValue) {
        Variant v = Variant::null();
        FOnGetVarValue(FName, FTyp, v, Value());
        if (!v.isNull())
            return v;
    }
    return Value();
}

// ---- Script procedures

void qsTakeSlot(TqsFrameLayout &layout, TqsScriptItem *item)
{
    auto *v = static_cast<TqsCustomVariable *>(item);
    // Skips a sealed layout, any kind after kParam, read-only items and items that already have a
    // frame, so no item gets two slots.
    if (layout.Sealed || v->FKind > TqsCustomVariable::kParam || v->FIsReadOnly || v->FFrame)
        return;
    // The current value becomes the slot's starting value, and the member is left null.
    layout.Home.push_back(std::exchange(v->FValue, Variant::null()));
    // Current is set again after each push_back because the push may move Home's storage.
    layout.Current = layout.Home.data(); // nothing runs before the layout is sealed
    v->FFrame = &layout;
    // Slots number in the order items are taken: the third item taken gets slot 2.
    v->FSlot = int(layout.Home.size() - 1);
}

TqsProcVariable::TqsProcVariable(TqsScript *declaringScope, bool isFunc)
    : TqsCustomVariable(kProc), FProgram(new TqsScript), FIsFunc(isFunc)
{
    FProgram->Parent = declaringScope;
    FProgram->UseClassLateBinding = declaringScope->UseClassLateBinding;
    FProgram->SyntaxType = declaringScope->SyntaxType;
    // The scope's frame layout is this procedure's own FLayout. Being read-only keeps the
    // procedure out of qsTakeSlot and makes StoreConverted ignore assignments to it.
    FProgram->FrameLayout = &FLayout;
    FIsReadOnly = true;
}

TqsProcVariable::~TqsProcVariable()
{
    // The parameter list owns the parameters: take them out of the scope first.
    for (TqsParamItem *p : FParams)
        FProgram->Remove(p);
    // The parameters, now out of the scope, are deleted afterwards by the base destructor.
    delete FProgram;
}

Variant TqsProcVariable::Invoke(Variant *args, size_t n)
{
    TqsRunState &rs = FProgram->RunState();
    // Only an outermost call (depth 0) clears a stop request.
    if (rs.CallDepth == 0)
        rs.StopAsked = false; // the host starts a new run
    TqsActivation activation(this, rs);
    // Extra arguments are ignored: with two parameters and three arguments only the first two are
    // moved in.
    n = std::min(n, FParams.size());
    bool byRef = false;
    for (size_t i = 0; i < n; ++i) {
        qsAssign(activation.Param(i), std::move(args[i]));
        byRef |= FParams[i]->FIsVarParam;
    }
    Variant result = activation.Run();
    // After the run, each var parameter's final value is moved back into its argument, so the
    // caller sees the change.
    if (byRef)
        for (size_t i = 0; i < n; ++i)
            if (FParams[i]->FIsVarParam)
                qsAssign(args[i], std::move(activation.Param(i)));
    return result;
}

Variant TqsProcVariable::Call()
{
    // The destructor restores state on every exit, exceptions included.
    struct Guard
    {
        TqsProcVariable *self;
        TqsScript *main;
        TqsScript *savedRunning;
        bool wasExecuting;
        unsigned char savedCtl;
        ~Guard()
        {
            TqsScript *scope = self->FProgram;
            // An outer activation of the same scope keeps its flags, and a termination
            // asked for meanwhile.
            if (wasExecuting)
                scope->FCtl = savedCtl | (scope->FCtl & TqsScript::cfTerminated ? TqsScript::cfTerminated | TqsScript::cfExit : 0);
            else
                scope->FCtl = 0;
            scope->IsRunning = wasExecuting;
            if (main)
                main->ProgRunning = savedRunning;
            self->FExecuting = wasExecuting;
        }
    };
    // The running program above: found once (a program stays the main one once it ran).
    TqsScript *main = FMain;
    // Climbs the parents to the first scope marked MainProg and caches it. With none found,
    // ProgRunning is never touched.
    if (!main) [[unlikely]] {
        main = FProgram->Parent;
        while (main && !main->MainProg)
            main = main->Parent;
        FMain = main;
    }
    // The guard must capture the flags and running program before they are overwritten below.
    Guard g{this, main, main ? main->ProgRunning : nullptr, FExecuting, FProgram->FCtl};
    FExecuting = true;
    if (main)
        main->ProgRunning = FProgram;
    FProgram->FCtl = 0;
    FProgram->IsRunning = true;
    FProgram->Statement()->Execute();
    // Procedures, and functions without a result item, give null.
    if (!FIsFunc || !FRefItem)
        return Variant::null();
    // the result's slot goes with the activation's frame: its value is taken, not copied
    if (FRefItem->FFrame)
        return std::move(FRefItem->Value());
    return FRefItem->Value();
}

// ---- Host functions

TqsMethodHelper::TqsMethodHelper(const QString &syntax, const TqsScript *script) : TqsCustomVariable(kMethod)
{
    FSyntax = syntax;
    TqsCustomVariable *parsed = ParseMethodSyntax(syntax, script);
    SetName(parsed->FName);
    FTyp = parsed->FTyp;
    FTypeName = parsed->FTypeName;
    FIsMacro = parsed->FIsMacro;
    FParams = parsed->TakeParams();
    delete parsed;
    FStore = TqsStoreKind::Virtual;
    FIsReadOnly = true;
}

Variant TqsMethodHelper::GetValue()
{
    // FOnCallNew takes precedence and reads the parameters through this helper itself.
    if (FOnCallNew)
        return FOnCallNew(FParentValue, CallName(), *this);
    if (FOnCall) {
        const int n = ParamCount();
        // Both branches give bounds 0..n-1, so no parameters gives an empty array.
        Variant args = n ? Variant::createArray({{0, n - 1}}) : Variant::createArray({{0, -1}});
        for (int i = 0; i < n; ++i)
            args.arrayPut(i, Params(i)->FValue);
        Variant v = FOnCall(FParentValue, CallName(), args);
        // The host may replace array entries, and only var parameters take them back.
        for (int i = 0; i < n; ++i)
            if (Params(i)->FIsVarParam)
                Params(i)->FValue = args.arrayGet(i);
        return v;
    }
    return Variant(0);
}

void TqsMethodHelper::SetValue(const Variant &value)
{
    // Only index methods accept a value, so a plain method call is never treated as assignable.
    if (!FIndexMethod || FIsReadOnly)
        return;
    const QString &name = FSetName;
    if (FOnCallNew) {
        // The value stays visible through GetVParam(ParamCount()) only during the callback, and
        // Reset clears it even when the callback throws.
        FSetValue = value;
        struct Reset
        {
            Variant &v;
            ~Reset() { v = Variant::null(); }
        } reset{FSetValue};
        FOnCallNew(FParentValue, name, *this);
    } else if (FOnCall) {
        const int n = ParamCount();
        // One entry longer than the parameters: with two indexes the array spans 0..2 and the
        // value goes at 2.
        Variant args = Variant::createArray({{0, n}});
        for (int i = 0; i < n; ++i)
            args.arrayPut(i, Params(i)->FValue);
        args.arrayPut(n, value);
        FOnCall(FParentValue, name, args);
    }
}

void TqsMethodHelper::SetIndexMethod()
{
    FIndexMethod = true;
    // For a helper whose uppercase name is ITEMS these give ITEMS.GET and ITEMS.SET; SetValue
    // passes the SET name to the host.
    FGetName = FUppercaseName + QLatin1String(".GET");
    FSetName = FUppercaseName + QLatin1String(".SET");
}

Variant TqsMethodHelper::GetVParam(int index) const
{
    // The index just past the parameters yields the value being assigned. Any other index out of
    // range gives null.
    if (index == ParamCount())
        return FSetValue;
    if (index < 0 || index >= ParamCount())
        return Variant::null();
    return Params(index)->FValue;
}

void TqsMethodHelper::SetVParam(int index, const Variant &value)
{
    // Out-of-range indexes are ignored.
    if (index >= 0 && index < ParamCount())
        Params(index)->FValue = value;
}

TqsStringHelper::TqsStringHelper() : TqsCustomVariable(kStringHelper)
{
    SetName(QStringLiteral("__StringHelper"));
    FTyp = qvtChar;
    // One integer parameter holds the character position.
    auto *p = new TqsParamItem;
    p->SetType(qvtInt, QString());
    AddParam(p);
}

TqsArrayHelper::TqsArrayHelper(int dims) : TqsCustomVariable(kArrayHelper)
{
    // -1: three indexes, the second and third optional
    const int n = dims < 0 ? 3 : dims;
    for (int i = 0; i < n; ++i) {
        auto *p = new TqsParamItem;
        p->SetType(qvtInt, QString());
        p->FIsOptional = dims < 0 && i > 0;
        AddParam(p);
    }
}

// ---- String characters

namespace {
qsizetype charIndex(const QString &s, const Variant &index)
{
    const int i = index.toInt();
    // Indexes are 1-based: for "abc" index 3 gives offset 2, and 0 or 4 throws.
    if (i < 1 || i > s.size())
        throw EqsRunError(QStringLiteral("String index out of range (%1)").arg(i));
    return i - 1;
}
} // namespace

Variant qsStringChar(const Variant &s, const Variant &index)
{
    const QString text = s.toString();
    return Variant(text.at(charIndex(text, index)));
}

// Returns a changed copy, so the caller must store the result. For "abc", 2 and "xyz" it gives
// "axc", using only the first character of the value.
Variant qsStringPutChar(const Variant &s, const Variant &index, const Variant &value)
{
    QString text = s.toString();
    const qsizetype i = charIndex(text, index);
    const QString v = value.toString();
    // An empty value has no character to put and is reported as an out-of-range index.
    if (v.isEmpty())
        throw EqsRunError(QStringLiteral("String index out of range (%1)").arg(i + 1));
    text[i] = v.at(0);
    return Variant(std::move(text));
}

void qsTextTooLong()
{
    throw EqsRunError(QStringLiteral("Text too long: a script text holds at most %1 characters").arg(qsMaxTextLength));
}

void qsCheckJoinSlow(const Variant &a, const Variant &b)
{
    // Other values give short texts; only the lengths of texts add up.
    qsCheckTextLength(a.isString() ? a.toString().size() : 0, b.isString() ? b.toString().size() : 0);
}
