/*
 * Turns the intermediate XML of a compiled script into the runtime objects of a TqsScript:
 * variables, procedures, expressions, designators and statements, each appended to the scope and
 * statement list it is built for. ParseILScript is the entry point, and BuildDesignator builds a
 * single designator at run time. DoProgram first declares the procedures of a level through
 * Declare, then sends every child through DoStmt, which dispatches on the lower-cased element name
 * and recurses through expressions and designators. All builders share FDepth (bounded by
 * DepthGuard), FWithList (the hidden variables of open with statements), FUnitName (the unit being
 * built) and the error position kept by SetPos. Any failure throws, and ParseILScript catches
 * Exception and records message, position and unit on the script.
 */
#include "script/builder/qsbuilder.h"

#include "script/core/qsmessages.h"
#include "script/items/qsclasses.h"
#include "script/items/qsolehelper.h"
#include "platform/rtl/reflect/component.h"
#include "platform/rtl/reflect/classinfo.h"
#include "platform/rtl/reflect/persistent.h"
#include "script/xml/qsxml.h"

#include <memory>

namespace {

// Element names of a compiled program are lower-case already: a shared copy, no allocation.
QString nameOf(const TqsXMLItem *xi)
{
    // Scans for an upper-case letter, ASCII by range and others through QChar::isUpper, and makes
    // a lower-case copy only then: "IfStmt" yields "ifstmt", while "ifstmt" comes back as the same
    // shared string.
    for (const QChar c : xi->Name)
        if (c.unicode() < 128 ? (c.unicode() >= 'A' && c.unicode() <= 'Z') : c.isUpper())
            return xi->Name.toLower();
    return xi->Name;
}
// The decoded text attribute of the element, which most elements use for their name or token.
QString textOf(const TqsXMLItem *xi) { return xi->Prop(QStringLiteral("text")); }
// An attribute's value without a copy when it holds no character reference.
QStringView attribute(const TqsXMLItem *xi, QStringView name, QString &decoded)
{
    // RawProp gives the value as stored, still escaped; only a value holding '&' needs XMLToStr.
    const QStringView raw = xi->RawProp(name);
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    // The result then views decoded, so the caller's buffer must outlive every use of the returned
    // view.
    decoded = XMLToStr(raw.toString());
    return decoded;
}

// Wraps a name for messages: x becomes 'x'.
QString quoted(const QString &name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

// The start value of a variable of type t: false for Bool, the empty string for Char and String, 0
// for Int, Float, Int64 and class references, null for every other type, Variant and arrays
// included.
Variant defaultValue(TqsVarType t)
{
    switch (t) {
    case qvtBool: return Variant(false);
    case qvtChar:
    case qvtString: return Variant(QString());
    case qvtInt:
    case qvtFloat:
    case qvtClass:
    case qvtInt64: return Variant(0);
    default: return Variant::null();
    }
}

// Counts the nesting of the recursive builders in the referenced counter, so deeply nested input
// ends in SNestingTooDeep instead of exhausting the stack.
struct DepthGuard
{
    int &depth;
    explicit DepthGuard(int &d) : depth(d)
    {
        if (++depth > TqsBuilder::MaxDepth) {
            // A constructor that throws never runs its destructor, so the increment is undone
            // here.
            --depth;
            throw Exception(qsMessage(u"SNestingTooDeep"));
        }
    }
    ~DepthGuard() { --depth; }
};

} // namespace

TqsBuilder::TqsBuilder(TqsScript *script, bool needDeclareVars)
    : FScript(script), FNeedDeclareVars(needDeclareVars)
{
    // FSourceLines holds the main script's text by line, element N-1 for line N, for SourceBetween
    // to cut from.
    FSourceLines = qsNormalizeLineEnds(script->SourceText()).split(QStringLiteral("\r\n"));
}

TqsXMLItem *TqsBuilder::Child(TqsXMLItem *xi, int index)
{
    // Checked child access: a null parent or an index outside 0 .. Count-1, such as the -1 of a
    // failed Find, becomes the builder's invalid-program error instead of out_of_range.
    if (!xi || index < 0 || index >= xi->Count())
        throw Exception(QStringLiteral("Invalid intermediate program"));
    return xi->Items(index);
}

// Never returns, so code after a failing check never runs.
void TqsBuilder::Fail(const QString &message) { throw Exception(message); }

// Nearly every element moves the error position and few builds fail: the element is kept
// and its text is read only when an error is reported.
void TqsBuilder::SetPos(TqsXMLItem *xi)
{
    // An element without pos leaves the last position in place, so an error points at the nearest
    // element read before it that has one.
    if (!xi->RawProp(u"pos").isEmpty())
        FErrorPosItem = xi;
}

void TqsBuilder::SetErrorPos(const QString &pos)
{
    // An explicit position text takes over from the kept element; used when that element may go
    // away or when Finalize names a conflict.
    FErrorPos = pos;
    FErrorPosItem = nullptr;
}

QString TqsBuilder::ErrorPos() const
{
    // The pos attribute of the kept element is decoded only here.
    return FErrorPosItem ? FErrorPosItem->Prop(QStringLiteral("pos")) : FErrorPos;
}

bool TqsBuilder::ParseILScript(TqsXMLItem *root)
{
    // State of an earlier build, with variables left by a failed one included, must not carry
    // over.
    FWithList.clear();
    FScript->ErrorUnit.clear();
    FUnitName.clear();
    try {
        // The root must be a program element.
        if (!root || nameOf(root) != QLatin1String("program"))
            throw Exception(QStringLiteral("Invalid intermediate program"));
        // Statements of the main program go into the script's own statement list.
        DoProgram(root, FScript, FScript->Statement());
        FScript->ErrorPos.clear();
        return true;
    } catch (const Exception &e) {
        FScript->ErrorMsg = e.message();
    }
    // An exception without text still leaves a nonempty message, so ErrorMsg tells success from
    // failure.
    if (FScript->ErrorMsg.isEmpty())
        FScript->ErrorMsg = QStringLiteral("Error");
    FScript->ErrorPos = ErrorPos();
    // DoUses restores FUnitName only on a normal return, so after a failure inside a unit this is
    // that unit's name.
    FScript->ErrorUnit = FUnitName;
    return false;
}

TqsDesignator *TqsBuilder::BuildDesignator(TqsXMLItem *xi, TqsScript *scope)
{
    // Run-time mode: a member of an object that is still unknown fails with SIdUndeclared in
    // DoDesignator instead of being late bound again.
    FRunTime = true;
    return DoDesignator(xi, scope, emNone);
}

// ---- Programs and declarations

void TqsBuilder::DoProgram(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    DepthGuard depth(FDepth);
    // FProgRoot is where FindType starts its walk to the type aliases; saved and restored so a
    // nested procedure or unit uses its own program's aliases only while it is built.
    TqsXMLItem *savedRoot = FProgRoot;
    FProgRoot = xi;
    // Declarations come first so calls may precede the procedure's text; children that are not
    // statements, such as the name or parameters of a procedure, pass through DoStmt building
    // nothing.
    Declare(xi, scope);
    for (int i = 0; i < xi->Count(); ++i)
        DoStmt(xi->Items(i), scope, list);
    FProgRoot = savedRoot;
}

// First pass: procedures and functions at this level and inside compound statements are
// declared before any statement is built, so they may be called before their text.
void TqsBuilder::Declare(TqsXMLItem *xi, TqsScript *scope)
{
    DepthGuard depth(FDepth);
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        // Only compound statements are searched deeper; a procedure inside any other statement is
        // not declared here and fails later in DoStmt.
        if (n == QLatin1String("procedure") || n == QLatin1String("function"))
            DeclareProc(c, scope);
        else if (n == QLatin1String("compoundstmt"))
            Declare(c, scope);
    }
}

void TqsBuilder::DeclareProc(TqsXMLItem *xi, TqsScript *scope)
{
    SetPos(xi);
    // A procedure element never gets a result; a function element whose type is void is treated as
    // a procedure too.
    const bool isProcElement = nameOf(xi) == QLatin1String("procedure");
    QString name, resultType = QStringLiteral("Variant");
    TqsXMLItem *params = nullptr;
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        // The first name child wins, while a later type or parameters child replaces an earlier
        // one.
        if (n == QLatin1String("name") && name.isEmpty())
            name = textOf(c);
        else if (n == QLatin1String("type"))
            resultType = textOf(c);
        else if (n == QLatin1String("parameters"))
            params = c;
    }
    // A procedure element without a name child takes the text of its first child.
    if (isProcElement && name.isEmpty())
        name = textOf(Child(xi, 0));
    if (name.isEmpty())
        Fail(QStringLiteral("Invalid intermediate program"));
    CheckIdent(scope, name);
    const bool isFunc = !isProcElement && resultType.compare(QLatin1String("void"), Qt::CaseInsensitive) != 0;
    // Held in a unique_ptr so that a failure in FindType or while making Result frees it.
    auto proc = std::make_unique<TqsProcVariable>(scope, isFunc);
    proc->SetName(name);
    proc->FSourcePos = xi->Prop(QStringLiteral("pos"));
    proc->FSourceUnit = FUnitName;
    if (isFunc) {
        QString typeName = resultType;
        const TqsVarType t = FindType(typeName, scope);
        proc->SetType(t, typeName);
        proc->FIsReadOnly = true;
        // Result is a local of the function's own program, a TqsStringVariable for String and Char
        // results, and is reached from the procedure through FRefItem.
        TqsCustomVariable *result = (t == qvtString || t == qvtChar) ? static_cast<TqsCustomVariable *>(new TqsStringVariable)
                                                                      : new TqsVariable;
        result->SetName(QStringLiteral("Result"));
        result->SetType(t, typeName);
        result->Store(defaultValue(t));
        // each call starts from the empty value stored through Result's conversion
        result->FValue = Variant();
        result->Store(Variant());
        proc->FProgram->Add(QStringLiteral("Result"), result);
        proc->FRefItem = result;
    }
    TqsProcVariable *p = proc.get();
    // The scope owns the procedure before its parameters are built, so a failing parameter leaves
    // nothing unowned and p stays valid.
    scope->Add(name, proc.release());
    if (params)
        DoParameters(params, p);
}

void TqsBuilder::DoParameters(TqsXMLItem *xi, TqsProcVariable *proc)
{
    bool groupByRef = false;
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *g = xi->Items(i);
        const QString n = nameOf(g);
        // A varparams element makes every name of the next var group by reference; a varparam
        // element inside a group does so for the next ident only. Example: varparams, var(a, b),
        // var(c) makes a and b by reference and c by value.
        if (n == QLatin1String("varparams")) {
            groupByRef = true;
            continue;
        }
        if (n != QLatin1String("var"))
            continue;
        bool nameByRef = false;
        int identIndex = 0;
        for (int j = 0; j < g->Count(); ++j) {
            TqsXMLItem *c = g->Items(j);
            const QString cn = nameOf(c);
            if (cn == QLatin1String("varparam"))
                nameByRef = true;
            else if (cn == QLatin1String("ident")) {
                SetPos(c);
                // Names are checked against the procedure's own program, so two parameters of one
                // name fail with SIdRedeclared while a parameter may hide an outer name.
                CheckIdent(proc->FProgram, textOf(c));
                // Without a statement list an init child becomes the parameter's default value,
                // not an assignment.
                auto *p = static_cast<TqsParamItem *>(CreateVar(g, proc->FProgram, groupByRef || nameByRef, true, nullptr, identIndex));
                proc->AddParam(p);
                proc->FProgram->Add(p->FName, p);
                nameByRef = false;
                ++identIndex;
            }
        }
        // The varparams mark lasts for one group only.
        groupByRef = false;
    }
}

void TqsBuilder::DoVar(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // identIndex counts idents only, matching the index CreateVar looks up among the var element's
    // idents.
    int identIndex = 0;
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        if (nameOf(c) != QLatin1String("ident"))
            continue;
        SetPos(c);
        CheckIdent(scope, textOf(c));
        // CreateVar adds the variable to scope and appends any initialising assignment to list.
        TqsCustomVariable *v = CreateVar(xi, scope, false, false, list, identIndex++);
        (void)v;
    }
}

// Makes the variable or parameter for the identIndex-th ident of the var element xi. A parameter
// is returned unowned for the caller to add; a variable is added to scope under its name.
TqsCustomVariable *TqsBuilder::CreateVar(TqsXMLItem *xi, TqsScript *scope, bool byRef, bool isParam,
                                         TqsStatement *list, int identIndex)
{
    // Which children belong to this name: those between its ident and the next one, and
    // when the type is written after the names, also the tail after the last name.
    int typeIdx = -1, firstIdent = -1;
    std::vector<int> idents;
    for (int i = 0; i < xi->Count(); ++i) {
        const QString n = nameOf(xi->Items(i));
        if (n == QLatin1String("type") && typeIdx < 0)
            typeIdx = i;
        else if (n == QLatin1String("ident")) {
            idents.push_back(i);
            if (firstIdent < 0)
                firstIdent = i;
        }
    }
    if (identIndex >= int(idents.size()))
        Fail(QStringLiteral("Invalid intermediate program"));
    // Shared also when there is no type child at all. Example: children ident a, ident b, type,
    // init give typeIdx 2 after firstIdent 0, so shared; for a, next is 1, its own range is empty
    // and the tail 2 .. 3 is added; for b, next is Count and its own range is 2 .. 3.
    const bool shared = !(typeIdx >= 0 && typeIdx < firstIdent);
    const int me = idents[size_t(identIndex)];
    const int next = identIndex + 1 < int(idents.size()) ? idents[size_t(identIndex) + 1] : xi->Count();
    std::vector<TqsXMLItem *> owned;
    for (int i = me + 1; i < next; ++i)
        owned.push_back(xi->Items(i));
    // The test next < Count keeps the last name from receiving the tail twice.
    if (shared && next < xi->Count())
        for (int i = idents.back() + 1; i < xi->Count(); ++i)
            owned.push_back(xi->Items(i));
    TqsXMLItem *ident = xi->Items(me);
    const QString name = textOf(ident);

    // FindType may replace typeName by an alias target or by the declared spelling.
    QString typeName = typeIdx >= 0 ? textOf(xi->Items(typeIdx)) : QStringLiteral("Variant");
    const TqsVarType basic = FindType(typeName, scope);
    Variant start = defaultValue(basic);
    TqsVarType typ = basic;
    TqsArrayHelper *helper = nullptr;
    TqsXMLItem *init = nullptr;
    // The last init child wins; with several array children each makes a helper and the last one
    // sets the value and type.
    for (TqsXMLItem *c : owned) {
        const QString n = nameOf(c);
        if (n == QLatin1String("init"))
            init = c;
        if (n != QLatin1String("array"))
            continue;
        SetPos(c);
        std::vector<std::pair<int, int>> bounds;
        qint64 elements = 1;
        for (int d = 0; d < c->Count(); ++d) {
            TqsXMLItem *dim = c->Items(d);
            if (nameOf(dim) != QLatin1String("dim"))
                continue;
            SetPos(dim);
            std::vector<int> vals;
            for (int k = 0; k < dim->Count(); ++k) {
                // Bounds are evaluated now, while building, so each bound expression must have a
                // value at this point.
                std::unique_ptr<TqsExpression> e(DoExpression(dim->Items(k), scope));
                vals.push_back(e->GetValue().toInt());
            }
            if (vals.empty())
                Fail(QStringLiteral("Invalid intermediate program"));
            // One value n gives 0 .. n-1; two give their own low and high, and further values are
            // ignored. Example: dims (10) and (1, 5) give {0,9} and {1,5}, 10 * 5 = 50 elements.
            const std::pair<int, int> b = vals.size() == 1 ? std::pair<int, int>{0, vals[0] - 1} : std::pair<int, int>{vals[0], vals[1]};
            // High may be low - 1, an empty dimension, and nothing lower: array[0] gives {0,-1}
            // with no elements.
            if (b.second < b.first - 1)
                throw EqsRunError(QStringLiteral("Invalid array bounds"));
            // The product is kept in 64 bits and checked after each dimension.
            elements *= qint64(b.second) - b.first + 1;
            if (elements > qsMaxArrayElements)
                throw EqsRunError(QStringLiteral("Array too large"));
            bounds.push_back(b);
        }
        // An array child without dims becomes one element at index 0.
        if (bounds.empty())
            bounds.push_back({0, 0});
        if (int(bounds.size()) > qsMaxArrayDims)
            throw EqsRunError(QStringLiteral("Too many array dimensions"));
        start = Variant::createArray(std::span<const std::pair<int, int>>(bounds));
        helper = new TqsArrayHelper(int(bounds.size()));
        helper->SetType(basic, typeName);
        // The helper, typed with the element type, is owned by the scope under no name and reached
        // through the variable's FRefItem.
        scope->Add(QString(), helper);
        typ = qvtArray;
    }

    std::unique_ptr<TqsCustomVariable> item;
    // Parameters are always TqsParamItem whatever their type; other String and Char names get
    // TqsStringVariable.
    if (isParam)
        item.reset(new TqsParamItem);
    else if (typ == qvtChar || typ == qvtString)
        item.reset(new TqsStringVariable);
    else
        item.reset(new TqsVariable);
    item->SetName(name);
    item->SetType(typ, typ == qvtArray ? QString() : typeName);
    item->FRefItem = helper;
    item->FSourcePos = ident->Prop(QStringLiteral("pos"));
    item->FSourceUnit = FUnitName;
    item->FOnGetVarValue = FScript->OnGetVarValue;
    // A parameter's start value is put in directly; a variable's goes through Store.
    if (isParam)
        item->FValue = start;
    else
        item->Store(start);
    if (isParam) {
        auto *p = static_cast<TqsParamItem *>(item.get());
        p->FIsVarParam = byRef;
        // A default value is evaluated at build time, checked against the parameter's type, and
        // makes the parameter optional; DoDesignator fills it in for a missing argument.
        if (init && init->Count() > 0) {
            SetPos(init);
            std::unique_ptr<TqsExpression> e(DoExpression(Child(init, 0), scope));
            CheckTypeCompatibility(p, e.get());
            p->FDefValue = e->GetValue();
            p->FValue = p->FDefValue;
            p->FIsOptional = true;
        }
        return item.release();
    }
    TqsCustomVariable *v = item.release();
    scope->Add(name, v);
    // An initialiser needs a statement list; the assignment is placed where the declaration
    // stands, with a designator built by hand from the one variable item.
    if (init && init->Count() > 0 && list) {
        SetPos(init);
        auto *stmt = new TqsAssignmentStmt(scope, init->Prop(QStringLiteral("pos")), FUnitName);
        list->Add(stmt);
        stmt->FDesignator = new TqsDesignator(scope);
        stmt->FDesignator->FItems.push_back({v, false, {}, ident->Prop(QStringLiteral("pos"))});
        stmt->FDesignator->Finalize();
        stmt->FExpression = DoExpression(Child(init, 0), scope);
        CheckTypeCompatibility(v, stmt->FExpression);
        stmt->Optimize();
    }
    return v;
}

void TqsBuilder::DoConst(TqsXMLItem *xi, TqsScript *scope)
{
    // A const element holds the ident first and the value expression second.
    TqsXMLItem *ident = Child(xi, 0);
    SetPos(ident);
    const QString name = textOf(ident);
    CheckIdent(scope, name);
    // The value is computed now, and the constant takes the expression's type: a string value
    // gives a string constant.
    std::unique_ptr<TqsExpression> e(DoExpression(Child(xi, 1), scope));
    auto *v = (e->FTyp == qvtString || e->FTyp == qvtChar) ? static_cast<TqsCustomVariable *>(new TqsStringVariable)
                                                           : new TqsVariable;
    v->SetName(name);
    v->SetType(e->FTyp, e->FTypeName);
    v->FSourcePos = ident->Prop(QStringLiteral("pos"));
    v->FSourceUnit = FUnitName;
    try {
        v->FValue = e->GetValue();
    } catch (...) {
        delete v;
        throw;
    }
    v->FIsReadOnly = true;
    scope->Add(name, v);
}

void TqsBuilder::DoUses(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    const QString savedUnit = FUnitName;
    // The unit attribute names the unit while it is built; SourceBetween gives no source text
    // inside it.
    FUnitName = xi->Prop(QStringLiteral("unit"));
    QString text;
    // The callback may supply the unit's intermediate text; without it the program children of the
    // uses element are built in its place.
    if (FScript->OnGetILUnit)
        FScript->OnGetILUnit(FScript, FUnitName, text);
    if (!text.isEmpty()) {
        TqsXMLDocument doc;
        doc.LoadFromBytes(text.toUtf8());
        // The error position may be an element of this document: read it before it goes.
        try {
            // The unit is built into the same scope and statement list as the uses element.
            DoProgram(doc.Root(), scope, list);
        } catch (...) {
            SetErrorPos(ErrorPos());
            throw;
        }
        // On success too, since the kept element dies with doc and an error raised before the next
        // SetPos would read it.
        SetErrorPos(ErrorPos());
    } else {
        for (int i = 0; i < xi->Count(); ++i) {
            TqsXMLItem *c = xi->Items(i);
            if (nameOf(c) == QLatin1String("program"))
                DoProgram(c, scope, list);
        }
    }
    FUnitName = savedUnit;
}

// ---- Names and types

void TqsBuilder::CheckIdent(TqsScript *scope, const QString &name)
{
    // Only this scope is searched, so a local may hide a name of an outer scope.
    if (scope->FindLocal(name))
        Fail(qsMessage(u"SIdRedeclared") + quoted(name));
}

TqsCustomVariable *TqsBuilder::FindVar(TqsScript *scope, const QString &name)
{
    // A found name that is not a variable is treated as not found.
    if (auto *v = dynamic_cast<TqsCustomVariable *>(scope->Find(name)))
        return v;
    // With declarations required an unknown name fails; otherwise a Variant is made in FScript,
    // not in scope, so a name first met inside a procedure still becomes a global.
    if (FNeedDeclareVars)
        Fail(qsMessage(u"SIdUndeclared") + quoted(name));
    // Undeclared names are globals of the script being compiled.
    auto *v = new TqsVariable;
    v->SetName(name);
    v->SetType(qvtVariant, QStringLiteral("Variant"));
    v->FOnGetVarValue = FScript->OnGetVarValue;
    FScript->Add(name, v);
    return v;
}

TqsXMLItem *TqsBuilder::TypesOf(TqsXMLItem *program)
{
    // The cache holds null results too, so a program without types is searched only once.
    const auto it = FTypes.constFind(program);
    if (it != FTypes.constEnd())
        return *it;
    // The copy of the language's types follows the statements: look from the end.
    TqsXMLItem *types = nullptr;
    for (int i = program->Count() - 1; i >= 0 && !types; --i)
        if (program->Items(i)->Name.compare(QLatin1String("types"), Qt::CaseInsensitive) == 0)
            types = program->Items(i);
    FTypes.insert(program, types);
    return types;
}

TqsVarType TqsBuilder::FindType(QString &name, TqsScript *scope)
{
    // Aliases of the language ("int" = Integer) travel with the program.
    TqsXMLItem *root = FProgRoot;
    // Walks up to the nearest program element, or to the topmost element when none is a program.
    while (root && root->Parent() && nameOf(root) != QLatin1String("program"))
        root = root->Parent();
    if (root) {
        if (TqsXMLItem *types = TypesOf(root)) {
            // Only one step is taken: the target of an alias is not looked up as an alias again.
            for (int i = 0; i < types->Count(); ++i)
                if (types->Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0) {
                    name = types->Items(i)->Prop(QStringLiteral("type"));
                    break;
                }
        }
    }
    const TqsVarType t = StrToVarType(name, scope);
    // A class type must be known to the scope.
    if (t == qvtClass && !scope->FindClass(name))
        Fail(qsMessage(u"SUnknownType") + quoted(name));
    // name is in-out: it leaves with the declared spelling of a matching item, such as a class,
    // for the type names shown later.
    if (auto *item = dynamic_cast<TqsCustomVariable *>(scope->Find(name)))
        name = item->FName;
    return t;
}

void TqsBuilder::CheckTypeCompatibility(const TqsCustomVariable *target, const TqsCustomVariable *expr)
{
    // The message names both full type names, target first.
    if (!AssignCompatible(target->TypeRec(), expr->TypeRec(), FScript))
        Fail(qsMessage(u"SIncompatibleTypes") + QStringLiteral(": '") + target->GetFullTypeName() + QStringLiteral("', '")
             + expr->GetFullTypeName() + QLatin1Char('\''));
}

TqsDesignator *TqsBuilder::LateBound(TqsDesignator *d, TqsXMLItem *source)
{
    // Arguments built so far belong to the items and are freed; the designator keeps only the XML
    // copy, to be built once the object is known.
    for (TqsDesignatorItem &item : d->FItems)
        for (TqsExpression *e : item.FArgs)
            delete e;
    d->FItems.clear();
    d->FLateBindingXmlSource = source;
    d->FNeedDeclareVars = FNeedDeclareVars;
    // Until then it is a writable Variant of kind dkOther.
    d->SetType(qvtVariant, QStringLiteral("Variant"));
    d->FIsReadOnly = false;
    d->FDKind = TqsDesignator::dkOther;
    return d;
}

TqsCustomVariable *TqsBuilder::FreeHelper(TqsScript *scope)
{
    // Frees the object of the chain value; registered unnamed in the scope.
    auto *m = new TqsMethodHelper(QStringLiteral("procedure Free"), scope);
    // The call deletes the object held in the instance value and returns null; a fresh helper is
    // made for each use.
    m->FOnCallNew = [](const Variant &instance, const QString &, TqsMethodHelper &) {
        delete qsObjectOf(instance);
        return Variant::null();
    };
    scope->Add(QString(), m);
    return m;
}

TqsCustomVariable *TqsBuilder::Helper(TqsScript *scope, const char *name)
{
    // Looks up a built-in helper, such as __ArrayHelper, by name through the scope.
    auto *h = dynamic_cast<TqsCustomVariable *>(scope->Find(QString::fromLatin1(name)));
    if (!h)
        Fail(qsMessage(u"SIdUndeclared") + quoted(QLatin1String(name)));
    return h;
}

QString TqsBuilder::SourceBetween(QStringView pos, QStringView pos1) const
{
    // Units are not in FSourceLines, and both positions are needed.
    if (!FUnitName.isEmpty() || pos.isEmpty() || pos1.isEmpty())
        return QString();
    try {
        const QPoint a = qsPosToPoint(pos), b = qsPosToPoint(pos1);
        // Points are column x and line y, both counted from 1; the range must lie within the
        // source and not run backwards over lines.
        if (a.y() < 1 || b.y() < a.y() || b.y() > FSourceLines.size())
            return QString();
        QString s;
        for (int line = a.y(); line <= b.y(); ++line) {
            const QString &t = FSourceLines[line - 1];
            const int from = line == a.y() ? a.x() - 1 : 0;
            const int to = line == b.y() ? b.x() - 1 : int(t.size());
            if (line > a.y())
                s += QStringLiteral("\r\n");
            s += t.mid(from, std::max(0, to - from));
        }
        return s.trimmed();
    } catch (const Exception &) {
        return QString();
    }
}

// ---- Expressions

TqsExpression *TqsBuilder::DoExpression(TqsXMLItem *xi, TqsScript *scope)
{
    DepthGuard depth(FDepth);
    SetPos(xi);
    auto e = std::make_unique<TqsExpression>(scope);
    // Buffers for decoded attribute values; they must live until SourceBetween returns, as the
    // views may point into them.
    QString pos, pos1;
    e->FSource = SourceBetween(attribute(xi, u"pos", pos), attribute(xi, u"pos1", pos1));
    // Only an expr element is accepted.
    if (nameOf(xi) == QLatin1String("expr"))
        AddExprChildren(e.get(), xi, scope);
    else
        Fail(QStringLiteral("Invalid intermediate program"));
    // Finalize returns the position of a type conflict, or nothing; the error then points there
    // rather than at the last element read.
    const QString conflict = e->Finalize();
    if (!conflict.isEmpty()) {
        SetErrorPos(conflict);
        Fail(qsMessage(u"SIncompatibleTypes"));
    }
    return e.release();
}

// Flattens the children of an expr, nested ones included, into one stream of operators and
// operands of e.
void TqsBuilder::AddExprChildren(TqsExpression *e, TqsXMLItem *xi, TqsScript *scope)
{
    DepthGuard depth(FDepth);
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        SetPos(c);
        // FCurPos follows the last child read; DoDesignator later takes it as an argument's error
        // position.
        e->FCurPos = c->Prop(QStringLiteral("pos"));
        const QString n = nameOf(c);
        if (n == QLatin1String("op")) {
            // Operators compare in lower case, so And and AND are the same.
            const QString op = textOf(c).toLower();
            if (i + 1 == xi->Count() && op != QLatin1String(")"))
                continue; // a trailing operator left by a failed alternative
            if (!e->AddOperator(op))
                Fail(QStringLiteral("Invalid intermediate program"));
        } else if (n == QLatin1String("number") || n == QLatin1String("string")) {
            e->AddConst(ParserStringToVariant(textOf(c)));
        } else if (n == QLatin1String("dsgn")) {
            e->AddDesignator(DoDesignator(c, scope, emNone));
        } else if (n == QLatin1String("set")) {
            e->AddSet(DoSet(c, scope));
        } else if (n == QLatin1String("new")) {
            // new names its class by a dsgn child; without one Find gives -1 and Child fails.
            const int d = c->Find(QStringLiteral("dsgn"));
            e->AddDesignator(DoDesignator(Child(c, d), scope, emCreate));
        } else if (n == QLatin1String("expr")) {
            // A nested expr adds to the same expression, not to a separate one.
            AddExprChildren(e, c, scope);
        }
    }
}

// A set's items in order: one expression per expr child and a null entry in place of each range
// child; other children are skipped.
TqsSetExpression *TqsBuilder::DoSet(TqsXMLItem *xi, TqsScript *scope)
{
    auto set = std::make_unique<TqsSetExpression>();
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        if (n == QLatin1String("expr"))
            set->FItems.push_back(DoExpression(c, scope));
        else if (n == QLatin1String("range"))
            set->FItems.push_back(nullptr);
    }
    return set.release();
}

// Builds the chain of a designator: the first node finds a name, each later node resolves against
// the item before it, [ means an index, and expr children become arguments of the last item.
// Afterwards automation helpers are made, emFree appends Free, and every callable item is checked
// for argument count and types, with defaults filled in.
TqsDesignator *TqsBuilder::DoDesignator(TqsXMLItem *xi, TqsScript *scope, TqsEmitOp emit)
{
    DepthGuard depth(FDepth);
    SetPos(xi);
    // d stays in a unique_ptr until returned, so any failure frees it with its arguments.
    auto d = std::make_unique<TqsDesignator>(scope);
    // Members of an automation object: items whose helper is made once their arguments are known.
    std::vector<std::pair<size_t, QString>> automation;
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        SetPos(c);
        const QString n = nameOf(c);
        const QString pos = c->Prop(QStringLiteral("pos"));
        if (!automation.empty() && n == QLatin1String("node")) {
            // every member after an automation member is one too; an index adds nothing
            if (textOf(c) != QLatin1String("[")) {
                automation.push_back({d->FItems.size(), textOf(c)});
                d->FItems.push_back({nullptr, false, {}, pos});
            }
            continue;
        }
        if (n == QLatin1String("addr")) {
            // addr needs exactly two children; the second's text becomes a read-only string
            // constant, owned unnamed by the scope, and the chain ends there.
            if (xi->Count() != 2)
                Fail(qsMessage(u"SVarRequired"));
            auto *sv = new TqsStringVariable;
            sv->SetType(qvtString, QStringLiteral("String"));
            sv->FValue = Variant(textOf(Child(xi, 1)));
            sv->FIsReadOnly = true;
            scope->Add(QString(), sv);
            d->FItems.push_back({sv, false, {}, pos});
            break;
        }
        if (n == QLatin1String("expr")) {
            // Arguments need an item before them to belong to.
            if (d->FItems.empty())
                Fail(QStringLiteral("Invalid intermediate program"));
            d->FItems.back().FArgs.push_back(DoExpression(c, scope));
            continue;
        }
        if (n != QLatin1String("node"))
            continue;
        const QString name = textOf(c);
        if (d->FItems.empty()) {
            // members of the objects of open with statements, innermost first
            bool viaWith = false;
            // Searches open with variables innermost first; one from another scope, no longer the
            // local of its name here, is skipped.
            for (auto it = FWithList.rbegin(); it != FWithList.rend() && !viaWith; ++it) {
                TqsCustomVariable *w = *it;
                if (scope->FindLocal(w->FName) != w)
                    continue;
                if (w->FTyp == qvtVariant) {
                    if (scope->Find(name))
                        break; // a known name wins
                    // the object is known only at run time: w.name is built then
                    auto *copy = new TqsXMLItem;
                    // Example: in with X do Y, X a Variant held in _WithList_0, a copy of this
                    // designator is late bound as _WithList_0.Y.
                    copy->Assign(xi);
                    auto *first = new TqsXMLItem;
                    first->Name = QStringLiteral("node");
                    first->SetProp(QStringLiteral("text"), w->FName);
                    first->SetProp(QStringLiteral("pos"), pos);
                    copy->InsertItem(0, first);
                    return LateBound(d.release(), copy);
                }
                // A class with object supplies the name only when its class has such a member; the
                // chain then starts with the with variable and that member, else the next outer
                // with is tried.
                TqsClassVariable *cls = w->FTyp == qvtClass ? scope->FindClass(w->FTypeName) : nullptr;
                if (TqsCustomVariable *m = cls ? cls->Find(name) : nullptr) {
                    d->FItems.push_back({w, false, {}, pos});
                    d->FItems.push_back({m, false, {}, pos});
                    viaWith = true;
                }
            }
            if (viaWith)
                continue;
            // No with object has the name: an ordinary variable, made by FindVar when undeclared
            // names are allowed.
            TqsCustomVariable *v = FindVar(scope, name);
            d->FItems.push_back({v, false, {}, pos});
            // new X: X must be a class, and its Create, or else its default constructor, follows
            // it in the chain.
            if (emit == emCreate) {
                auto *cls = dynamic_cast<TqsClassVariable *>(v);
                if (!cls)
                    Fail(qsMessage(u"SClassRequired"));
                TqsCustomVariable *ctor = cls->Find(u"Create");
                if (!ctor)
                    ctor = cls->DefaultConstructor();
                if (!ctor)
                    Fail(qsMessage(u"SIdUndeclared") + quoted(QStringLiteral("Create")));
                d->FItems.push_back({ctor, false, {}, pos});
            }
            continue;
        }
        TqsDesignatorItem &prev = d->FItems.back();
        TqsCustomVariable *r = prev.FRef;
        const bool index = name == QLatin1String("[");
        // An index method needs its [ first; FFlag marks that it was seen, so the arguments after
        // it belong to the method.
        auto *method = r->FKind == TqsCustomVariable::kMethod ? static_cast<TqsMethodHelper *>(r) : nullptr;
        if (method && method->FIndexMethod && !prev.FFlag) {
            // the index of an index property: its arguments follow
            if (!index)
                Fail(qsMessage(u"SIndexRequired"));
            prev.FFlag = true;
            continue;
        }
        if (r->FKind == TqsCustomVariable::kArrayHelper || r->FKind == TqsCustomVariable::kStringHelper) {
            // a further [ after an index: the element's own index
            if (!index)
                Fail(qsMessage(u"SStringError"));
            d->FItems.push_back({Helper(scope, "__ArrayHelper"), false, {}, pos});
            continue;
        }
        TqsVarType typ = r->FTyp;
        QString typeName = r->FTypeName;
        // Only a plain variable or parameter (kinds up to kParam) is looked into, and by its value
        // at build time.
        if (typ == qvtVariant && !index && r->FKind <= TqsCustomVariable::kParam) {
            // a Variant holding an object reference is taken as that object's class
            const Variant &cur = r->Value();
            // A nonzero ordinal that converts to a TPersistent is an object; zero means no object.
            TPersistent *obj = cur.isOrdinal() && cur.toInt64() != 0 ? rtl::variantToObject<TPersistent>(cur) : nullptr;
            if (obj) {
                typ = qvtClass;
                // a class scripts do not know is taken as its nearest known ancestor
                const rtl::ClassInfo *c = obj->ClassType();
                // Stops at the first class the scope knows, or at the root class when none is
                // known.
                while (c->parent() && !scope->FindClass(c->name()))
                    c = c->parent();
                typeName = c->name();
            } else if (cur.isString())
                typ = qvtString;
            else if (cur.isDispatch()) {
                // An automation object: the member's helper waits until its argument count is
                // known.
                automation.push_back({d->FItems.size(), name});
                d->FItems.push_back({nullptr, false, {}, pos});
                continue;
            }
        }
        switch (typ) {
        case qvtVariant:
            if (!index) {
                if (FRunTime)
                    Fail(qsMessage(u"SIdUndeclared") + quoted(name)); // still no object to bind the member to
                auto *copy = new TqsXMLItem;
                copy->Assign(xi);
                return LateBound(d.release(), copy);
            }
            // Indexing a Variant uses the generic array helper.
            d->FItems.push_back({Helper(scope, "__ArrayHelper"), false, {}, pos});
            break;
        case qvtString:
        case qvtChar:
            if (!index)
                Fail(qsMessage(u"SStringError"));
            d->FItems.push_back({Helper(scope, "__StringHelper"), false, {}, pos});
            break;
        case qvtArray:
            if (!index)
                Fail(qsMessage(u"SIndexRequired"));
            // An array variable's own helper, made by CreateVar, knows its dimensions; otherwise
            // the generic one is used.
            d->FItems.push_back({r->FRefItem ? r->FRefItem : Helper(scope, "__ArrayHelper"), false, {}, pos});
            break;
        case qvtClass:
        case qvtConstructor: {
            TqsClassVariable *cls = scope->FindClass(typeName);
            if (!cls)
                Fail(qsMessage(u"SUnknownType") + quoted(typeName));
            if (index) {
                if (!cls->FDefProperty)
                    Fail(qsFormatMessage(u"SClassError", cls->FName));
                // cls[...] goes to the default property, flagged so the arguments that follow are
                // its index.
                d->FItems.push_back({cls->FDefProperty, true, {}, pos});
                break;
            }
            TqsCustomVariable *m = cls->Find(name);
            // Create and Free are found for every class, even without members of those names.
            if (!m && name.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0)
                m = cls->DefaultConstructor();
            if (!m && name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0)
                m = FreeHelper(scope);
            if (!m) {
                // an owned component of the object at hand
                TPersistent *obj = r->FKind <= TqsCustomVariable::kParam && r->Value().isOrdinal() && r->Value().toInt64() != 0
                                       ? rtl::variantToObject<TPersistent>(r->Value())
                                       : nullptr;
                auto *owner = dynamic_cast<TComponent *>(obj);
                TComponent *comp = owner ? owner->FindComponent(name) : nullptr;
                // Late binding applies only while compiling, with no object to look in yet and the
                // script's class late binding on.
                if (!comp && !obj && !FRunTime && FScript->UseClassLateBinding && !FScript->IsRunning) {
                    // the object is set later: its components are looked up at the first use
                    auto *copy = new TqsXMLItem;
                    copy->Assign(xi);
                    return LateBound(d.release(), copy);
                }
                if (!comp)
                    Fail(qsMessage(u"SIdUndeclared") + quoted(name));
                // A read-only class constant holding the component, owned unnamed by the scope.
                auto *k = new TqsVariable;
                k->SetName(name);
                k->SetType(qvtClass, comp->ClassName());
                k->FValue = rtl::objectToVariant(comp);
                k->FIsReadOnly = true;
                scope->Add(QString(), k);
                // the component stands for the whole chain so far
                for (TqsDesignatorItem &old : d->FItems)
                    for (TqsExpression *e : old.FArgs)
                        delete e;
                d->FItems.clear();
                d->FItems.push_back({k, false, {}, pos});
                break;
            }
            d->FItems.push_back({m, false, {}, pos});
            break;
        }
        // Other types take neither a member nor an index.
        default: Fail(qsMessage(u"SArrayRequired"));
        }
    }
    // A designator with no node at all is invalid.
    if (d->FItems.empty())
        Fail(QStringLiteral("Invalid intermediate program"));
    // Helpers made now know how many arguments each automation member got.
    for (const auto &[at, member] : automation) {
        TqsDesignatorItem &item = d->FItems[at];
        if (!item.FSourcePos.isEmpty())
            SetErrorPos(item.FSourcePos);
        if (int(item.FArgs.size()) > qsMaxDispatchArgs)
            Fail(qsMessage(u"STooManyParams"));
        auto *helper = new TqsOLEHelper(member, int(item.FArgs.size()), scope);
        scope->Add(QString(), helper);
        item.FRef = helper;
    }
    if (emit == emFree) {
        // delete x: the chain must end in an object or a Variant, and Free is called on it.
        TqsCustomVariable *last = d->FItems.back().FRef;
        if (last->FTyp != qvtClass && last->FTyp != qvtVariant)
            Fail(qsMessage(u"SClassRequired"));
        d->FItems.push_back({FreeHelper(scope), false, {}, d->FItems.back().FSourcePos});
    }
    d->Finalize();
    for (TqsDesignatorItem &item : d->FItems) {
        TqsCustomVariable *r = item.FRef;
        // Only these kinds take arguments; the count of other items is not checked here.
        const bool callable = r->FKind == TqsCustomVariable::kProc || r->FKind == TqsCustomVariable::kMethod
                              || r->FKind == TqsCustomVariable::kStringHelper || r->FKind == TqsCustomVariable::kArrayHelper
                              || r->FKind == TqsCustomVariable::kClass;
        if (!callable)
            continue;
        if (!item.FSourcePos.isEmpty())
            SetErrorPos(item.FSourcePos);
        if (int(item.FArgs.size()) < r->GetNumberOfRequiredParams())
            Fail(qsMessage(u"SNotEnoughParams"));
        if (int(item.FArgs.size()) > r->ParamCount())
            Fail(qsMessage(u"STooManyParams"));
        // Missing trailing arguments are filled from defaults, stopping at the first parameter
        // without one. Example: for parameters a, b = 1, c = 2 and one argument, b and c get
        // constants 1 and 2; if c had no default, only b would.
        for (int k = int(item.FArgs.size()); k < r->ParamCount(); ++k) {
            TqsParamItem *p = r->Params(k);
            if (!p->FIsOptional || p->FDefValue.isEmptyOrNull())
                break;
            auto *e = new TqsExpression(scope);
            item.FArgs.push_back(e);
            e->AddConst(p->FDefValue);
            e->Finalize();
        }
        for (size_t k = 0; k < item.FArgs.size(); ++k) {
            TqsExpression *arg = item.FArgs[k];
            if (!arg->FCurPos.isEmpty())
                SetErrorPos(arg->FCurPos);
            // Macros take arguments of any type.
            if (r->FIsMacro)
                continue;
            // Each argument's FCurPos gives the error position of its type check.
            CheckTypeCompatibility(r->Params(int(k)), arg);
        }
    }
    return d.release();
}

// ---- Statements

template <class T>
T *TqsBuilder::NewStmt(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // The statement is added to list before its parts are built, so list order follows the source,
    // and its line is registered as code.
    const QString pos = xi->Prop(QStringLiteral("pos"));
    T *s = new T(scope, pos, FUnitName);
    list->Add(s);
    FScript->AddCodeLine(FUnitName, pos);
    return s;
}

void TqsBuilder::DoChildren(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list, int from, int to)
{
    // to < 0 means through the last child; from is included and to is not.
    if (to < 0)
        to = xi->Count();
    for (int i = from; i < to; ++i)
        DoStmt(xi->Items(i), scope, list);
}

void TqsBuilder::DoStmt(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    DepthGuard depth(FDepth);
    SetPos(xi);
    // Names not listed here, such as the name, type or parameters of a procedure, build nothing.
    const QString n = nameOf(xi);
    if (n == QLatin1String("assignstmt"))
        DoAssign(xi, scope, list);
    else if (n == QLatin1String("callstmt"))
        DoCall(xi, scope, list);
    else if (n == QLatin1String("ifstmt"))
        DoIf(xi, scope, list);
    else if (n == QLatin1String("casestmt"))
        DoCase(xi, scope, list);
    else if (n == QLatin1String("forstmt"))
        DoFor(xi, scope, list, false);
    else if (n == QLatin1String("vbforstmt"))
        DoFor(xi, scope, list, true);
    else if (n == QLatin1String("cppforstmt"))
        DoCppFor(xi, scope, list);
    else if (n == QLatin1String("whilestmt"))
        DoWhile(xi, scope, list);
    else if (n == QLatin1String("repeatstmt"))
        DoRepeat(xi, scope, list);
    else if (n == QLatin1String("trystmt"))
        DoTry(xi, scope, list);
    else if (n == QLatin1String("break"))
        NewStmt<TqsBreakStmt>(xi, scope, list);
    else if (n == QLatin1String("continue"))
        NewStmt<TqsContinueStmt>(xi, scope, list);
    else if (n == QLatin1String("exit"))
        NewStmt<TqsExitStmt>(xi, scope, list);
    else if (n == QLatin1String("return"))
        DoReturn(xi, scope, list);
    else if (n == QLatin1String("with"))
        DoWith(xi, scope, list);
    else if (n == QLatin1String("delete")) {
        auto *s = NewStmt<TqsCallStmt>(xi, scope, list);
        // delete x is a call statement on x's Free helper.
        s->FDesignator = DoDesignator(Child(xi, 0), scope, emFree);
    } else if (n == QLatin1String("compoundstmt"))
        DoChildren(xi, scope, list);
    else if (n == QLatin1String("uses"))
        DoUses(xi, scope, list);
    else if (n == QLatin1String("var"))
        DoVar(xi, scope, list);
    else if (n == QLatin1String("const"))
        DoConst(xi, scope);
    else if (n == QLatin1String("procedure") || n == QLatin1String("function")) {
        QString name;
        for (int i = 0; i < xi->Count() && name.isEmpty(); ++i)
            if (nameOf(xi->Items(i)) == QLatin1String("name"))
                name = textOf(xi->Items(i));
        // Looked up in this scope only, where the first pass declared it.
        auto *proc = dynamic_cast<TqsProcVariable *>(scope->FindLocal(name));
        if (!proc) // defined inside another statement: never declared by the first pass
            Fail(qsMessage(u"SIdUndeclared") + quoted(name));
        // The body goes into the procedure's own program and statement list.
        DoProgram(xi, proc->FProgram, proc->FProgram->Statement());
    }
}

void TqsBuilder::DoAssign(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // built aside, then placed as the plain or the compound statement
    auto s = std::make_unique<TqsAssignmentStmt>(scope, xi->Prop(QStringLiteral("pos")), FUnitName);
    s->FDesignator = DoDesignator(Child(xi, 0), scope, emNone);
    int exprIdx = 1;
    char mod = ' ';
    // An optional modificator child sits between target and value; its first character is kept, so
    // += gives '+'.
    if (nameOf(Child(xi, 1)) == QLatin1String("modificator")) {
        const QString m = textOf(xi->Items(1));
        mod = m.isEmpty() ? ' ' : char(m.at(0).toLatin1());
        exprIdx = 2;
    }
    // The read-only check reports the target's position, before the value is built.
    SetPos(Child(xi, 0));
    if (s->FDesignator->FIsReadOnly)
        Fail(qsMessage(u"SLeftCantAssigned"));
    s->FExpression = DoExpression(Child(xi, exprIdx), scope);
    CheckTypeCompatibility(s->FDesignator, s->FExpression);
    // Only + - * / are compound forms; any other modificator means a plain assignment.
    if (mod != '+' && mod != '-' && mod != '*' && mod != '/')
        mod = ' ';
    if (mod == ' ' && s->FDesignator->FDKind == TqsDesignator::dkVariable)
        mod = s->FExpression->Optimize(s->FDesignator->FRefItem);
    TqsAssignmentStmt *stmt = s.get();
    if (mod != ' ') {
        // The compound statement takes over designator and expression, and the emptied plain one
        // is freed.
        stmt = new TqsCompoundAssignStmt(scope, s->FSourcePos, FUnitName);
        stmt->FDesignator = std::exchange(s->FDesignator, nullptr);
        stmt->FExpression = std::exchange(s->FExpression, nullptr);
        s.reset();
    } else
        s.release();
    stmt->FModificator = mod;
    stmt->Optimize();
    // Placed only when complete, unlike the statements made through NewStmt.
    list->Add(stmt);
    FScript->AddCodeLine(FUnitName, stmt->FSourcePos);
}

void TqsBuilder::DoCall(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    std::unique_ptr<TqsDesignator> d(DoDesignator(Child(xi, 0), scope, emNone));
    // A second child marks a counter such as x++ or x--: text starting with - decrements, anything
    // else increments.
    const bool counter = xi->Count() > 1;
    TqsCallStmt *s;
    // A plain variable gets a TqsIncStmt, which works on the variable directly.
    if (counter && d->FDKind == TqsDesignator::dkVariable) {
        auto *inc = NewStmt<TqsIncStmt>(xi, scope, list);
        inc->FVar = d->FRefItem;
        s = inc;
    } else
        s = NewStmt<TqsCallStmt>(xi, scope, list);
    s->FDesignator = d.release();
    if (counter) {
        const QString m = textOf(xi->Items(1));
        s->FModificator = m.startsWith(QLatin1Char('-')) ? '-' : '+';
        SetPos(Child(xi, 0));
        // A counter needs a writable target; a plain call does not.
        if (s->FDesignator->FIsReadOnly)
            Fail(qsMessage(u"SLeftCantAssigned"));
    }
}

void TqsBuilder::DoIf(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    auto *s = NewStmt<TqsIfStmt>(xi, scope, list);
    s->FCondition = DoExpression(Child(xi, 0), scope);
    // The then branch is built into the if statement itself, the else branch into FElseStmt, made
    // on the first elsestmt; several elsestmt children all add to it.
    for (int i = 1; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        if (n == QLatin1String("thenstmt"))
            DoChildren(c, scope, s);
        else if (n == QLatin1String("elsestmt")) {
            if (!s->FElseStmt)
                s->FElseStmt = new TqsStatement(scope, c->Prop(QStringLiteral("pos")), FUnitName);
            DoChildren(c, scope, s->FElseStmt);
        }
    }
}

void TqsBuilder::DoCase(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    auto *s = NewStmt<TqsCaseStmt>(xi, scope, list);
    s->FCondition = DoExpression(Child(xi, 0), scope);
    for (int i = 1; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        if (nameOf(c) == QLatin1String("caseselector")) {
            // A branch whose statement is empty still takes its values.
            if (c->Count() < 1 || c->Count() > 2)
                continue;
            SetPos(c);
            auto *sel = new TqsCaseSelector(scope, c->Prop(QStringLiteral("pos")), FUnitName);
            s->Add(sel);
            // The values come from the first child as a set; the optional second child is the
            // branch's statement.
            sel->FSetExpression = DoSet(Child(c, 0), scope);
            if (c->Count() == 2)
                DoStmt(c->Items(1), scope, sel);
        } else if (i + 1 == xi->Count()) {
            s->FElseStmt = new TqsStatement(scope, c->Prop(QStringLiteral("pos")), FUnitName);
            DoStmt(c, scope, s->FElseStmt);
        }
    }
}

void TqsBuilder::DoFor(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list, bool vb)
{
    const QString pos = xi->Prop(QStringLiteral("pos"));
    TqsXMLItem *ident = Child(xi, 0);
    SetPos(ident);
    TqsCustomVariable *var = FindVar(scope, textOf(ident));
    // The loop variable must be a plain, writable variable of a numeric or Variant type.
    const bool numeric = var->FTyp == qvtInt || var->FTyp == qvtFloat || var->FTyp == qvtVariant || var->FTyp == qvtInt64;
    if (var->FKind != TqsCustomVariable::kVariable || !numeric || var->FIsReadOnly)
        Fail(qsMessage(u"SForError"));
    std::vector<TqsXMLItem *> exprs;
    int bodyIdx = -1;
    bool down = false;
    // Begin and end, plus a step in the VB form.
    const int maxExprs = vb ? 3 : 2;
    for (int i = 1; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        // downto may stand anywhere; the VB form ignores it.
        if (n == QLatin1String("downto"))
            down = true;
        else if (n == QLatin1String("expr") && int(exprs.size()) < maxExprs && bodyIdx < 0)
            exprs.push_back(c);
        else if (bodyIdx < 0)
            bodyIdx = i;
    }
    // Begin and end are required.
    if (exprs.size() < 2)
        Fail(QStringLiteral("Invalid intermediate program"));
    TqsStatement *loop;
    if (vb) {
        auto *s = new TqsVbForStmt(scope, pos, FUnitName);
        list->Add(s);
        s->FVariable = var;
        s->FBeginValue = DoExpression(exprs[0], scope);
        CheckTypeCompatibility(var, s->FBeginValue);
        s->FEndValue = DoExpression(exprs[1], scope);
        CheckTypeCompatibility(var, s->FEndValue);
        if (exprs.size() > 2) {
            s->FStep = DoExpression(exprs[2], scope);
            CheckTypeCompatibility(var, s->FStep);
        }
        loop = s;
    } else {
        auto *s = new TqsForStmt(scope, pos, FUnitName);
        list->Add(s);
        s->FVariable = var;
        s->FDown = down;
        s->FBeginValue = DoExpression(exprs[0], scope);
        CheckTypeCompatibility(var, s->FBeginValue);
        s->FEndValue = DoExpression(exprs[1], scope);
        CheckTypeCompatibility(var, s->FEndValue);
        loop = s;
    }
    // The line is registered after the bound expressions are built.
    FScript->AddCodeLine(FUnitName, pos);
    if (bodyIdx >= 0)
        DoChildren(xi, scope, loop, bodyIdx);
}

void TqsBuilder::DoCppFor(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // Children by place: initial statement, condition if it is an expr, step statement, then the
    // body; a missing condition leaves FExpression unset.
    auto *s = NewStmt<TqsCppForStmt>(xi, scope, list);
    if (xi->Count() > 0)
        DoStmt(xi->Items(0), scope, s->FFirstStmt);
    if (xi->Count() > 1 && nameOf(xi->Items(1)) == QLatin1String("expr"))
        s->FExpression = DoExpression(xi->Items(1), scope);
    if (xi->Count() > 2)
        DoStmt(xi->Items(2), scope, s->FSecondStmt);
    if (xi->Count() > 3)
        DoChildren(xi, scope, s, 3);
}

void TqsBuilder::DoWhile(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    auto *s = NewStmt<TqsWhileStmt>(xi, scope, list);
    // Condition first, body after it.
    s->FCondition = DoExpression(Child(xi, 0), scope);
    DoChildren(xi, scope, s, 1);
}

void TqsBuilder::DoRepeat(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    auto *s = NewStmt<TqsRepeatStmt>(xi, scope, list);
    // The condition is the last child, or the one before a trailing inverse marker, which flips
    // it; the body is everything before. An empty element makes Child fail.
    int last = xi->Count() - 1;
    if (last >= 0 && nameOf(xi->Items(last)) == QLatin1String("inverse")) {
        s->FInverseCondition = true;
        --last;
    }
    s->FCondition = DoExpression(Child(xi, last), scope);
    DoChildren(xi, scope, s, 0, last);
}

void TqsBuilder::DoTry(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    auto *s = NewStmt<TqsTryStmt>(xi, scope, list);
    for (int i = 0; i < xi->Count(); ++i) {
        TqsXMLItem *c = xi->Items(i);
        const QString n = nameOf(c);
        // except and finally blocks both go into FExceptStmt, FIsExcept telling which one it is;
        // every other child is the try body.
        if (n == QLatin1String("exceptstmt")) {
            s->FIsExcept = true;
            DoChildren(c, scope, s->FExceptStmt);
        } else if (n == QLatin1String("finallystmt")) {
            DoChildren(c, scope, s->FExceptStmt);
        } else {
            DoStmt(c, scope, s);
        }
    }
}

void TqsBuilder::DoReturn(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // return with a value assigns it to Result first; with or without one, an exit follows.
    if (xi->Count() == 1) {
        TqsXMLItem *e = xi->Items(0);
        auto *s = NewStmt<TqsAssignmentStmt>(xi, scope, list);
        SetPos(e);
        // Result is found through FindVar, so outside a function it is handled as an undeclared
        // name.
        TqsCustomVariable *result = FindVar(scope, QStringLiteral("Result"));
        s->FDesignator = new TqsDesignator(scope);
        s->FDesignator->FItems.push_back({result, false, {}, e->Prop(QStringLiteral("pos"))});
        s->FDesignator->Finalize();
        if (s->FDesignator->FIsReadOnly)
            Fail(qsMessage(u"SLeftCantAssigned"));
        s->FExpression = DoExpression(e, scope);
        CheckTypeCompatibility(s->FDesignator, s->FExpression);
        s->Optimize();
    }
    NewStmt<TqsExitStmt>(xi, scope, list);
}

void TqsBuilder::DoWith(TqsXMLItem *xi, TqsScript *scope, TqsStatement *list)
{
    // FWithList is cut back to this size after the body, closing the with variables opened here.
    const size_t pushed = FWithList.size();
    // the last child is the body unless the body is empty
    const bool hasBody = xi->Count() > 0 && nameOf(xi->Items(xi->Count() - 1)) != QLatin1String("dsgn");
    const int designators = hasBody ? xi->Count() - 1 : xi->Count();
    for (int i = 0; i < designators; ++i) {
        TqsXMLItem *c = xi->Items(i);
        SetPos(c);
        // Each designator gets its own with statement, placed in list before the body.
        auto *s = new TqsWithStmt(scope, c->Prop(QStringLiteral("pos")), FUnitName);
        list->Add(s);
        s->FDesignator = DoDesignator(c, scope, emNone);
        if (s->FDesignator->FTyp != qvtClass && s->FDesignator->FTyp != qvtVariant)
            Fail(qsMessage(u"SClassRequired"));
        QString name;
        // Takes the lowest _WithList_N that is neither open nor local here. Example: a with nested
        // in another of the same scope gets _WithList_1, and a later with after both still finds
        // those names local and takes _WithList_2.
        for (int n = 0;; ++n) {
            name = QStringLiteral("_WithList_%1").arg(n);
            bool open = false;
            for (TqsCustomVariable *w : FWithList)
                open |= w->FName.compare(name, Qt::CaseInsensitive) == 0;
            if (!open && !scope->FindLocal(name))
                break;
        }
        auto *v = new TqsVariable;
        v->SetName(name);
        v->SetType(s->FDesignator->FTyp, s->FDesignator->FTypeName);
        scope->Add(name, v);
        s->FVariable = v;
        // Pushed so DoDesignator resolves the body's names against this object first.
        FWithList.push_back(v);
    }
    if (hasBody)
        DoStmt(xi->Items(xi->Count() - 1), scope, list);
    FWithList.resize(pushed);
}
