// The report's side of its script: registering the objects and functions, compiling,
// resolving names to values and evaluating expressions through the expression cache.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/objecthandles.h"
#include "report/core/kvlresourcetext.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "report/options/kvloptions.h"
#include "report/run/kvlexpressioncache.h"
#include "report/run/kvlfiletrust.h"
#include "report/seams/kvlengine.h"
#include "report/seams/kvlpreviewpages.h"
#include "report/vars/kvlvariables.h"
#include "script/core/qsscript.h"
#include "script/items/qsclasses.h"
#include "script/items/qsitems.h"

#include <algorithm>
#include <utility>
#include <vector>

// A non-null sentinel that is never dereferenced. Calc replaces it with the report's own script
// and puts the clErrorInExp resource text in front of any error, whereas a null script adds the
// current object's name instead.
TqsScript *const TkvlReport::CalcMarker = reinterpret_cast<TqsScript *>(uintptr_t(1));

namespace {

// Nested evaluations (an expression whose function asks for another one) are bounded so
// that a runaway chain is one error instead of a stack overflow.
constexpr int MaxCalcDepth = 64;

// Used by the script's Get to send aggregate texts to Calc. Only the word before the first '('
// counts, trimmed and upper-cased: " sum (x)" gives "SUM" and is true, "SUMX(1)" is false, and a
// text with no '(' is false.
bool isAggregateCall(const QString &Text)
{
    const qsizetype p = Text.indexOf(u'(');
    if (p < 0)
        return false;
    const QString word = Text.left(p).trimmed().toUpper();
    return word == QLatin1String("SUM") || word == QLatin1String("MIN") || word == QLatin1String("MAX") ||
           word == QLatin1String("AVG") || word == QLatin1String("COUNT");
}

// The value a null field gives when ConvertNulls is on. A type not listed here keeps the null.
Variant nullFor(TkvlFieldType Type)
{
    switch (Type) {
    case fftNumeric: return Variant(0);
    case fftString: return Variant(QString());
    case fftBoolean: return Variant(false);
    case fftDateTime: return Variant::fromDate(0);
    }
    return Variant::null();
}

// The band an aggregate's band argument names: an object reference, a band name or nothing.
TkvlBand *bandOf(TkvlReport *Report, const Variant &v)
{
    // A string is looked up as an object name, and any other ordinal is taken as an object handle.
    // Anything else yields no band.
    if (v.isString())
        return rtl_cast<TkvlBand>(Report->FindObject(v.toString()));
    if (!v.isOrdinal())
        return nullptr;
    return rtl::variantToObject<TkvlBand>(v);
}

// Script items are named by identifiers (dotted at most): a text with any other character,
// such as an arithmetic expression, is never one.
bool mayNameScriptItem(QStringView Text)
{
    // "Memo1.Text" passes and "a+b" fails at '+'. An empty text never passes.
    for (const QChar c : Text)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$'))
            return false;
    return !Text.isEmpty();
}

} // namespace

// ---- names --------------------------------------------------------------------------------

TkvlReport::NameInfo *TkvlReport::ParseName(const QString &Name)
{
    // Each slot in Recents is picked from the address of the string's buffer, for example 0x1000
    // gives (0x100 ^ 0x4) = 260, modulo the slot count. The slot answers only if it holds the same
    // buffer and the same text, because a buffer can be reused for different contents.
    const QChar *data = Name.constData();
    const auto where = quintptr(data);
    NameCache::Recent &recent = FNameCache.Recents[((where >> 4) ^ (where >> 10)) % FNameCache.Recents.size()];
    if (recent.Data == data && recent.Found && QStringView(recent.Found->first) == QStringView(Name))
        return &recent.Found->second;
    // On a miss the text is parsed. The returned pointer points into a node of the unordered_map,
    // which stays valid when the map rehashes, until PrepareScript clears the cache.
    auto it = FNameCache.ByText.find(Name);
    if (it == FNameCache.ByText.end())
        it = parseNewName(Name);
    // Names that could not be kept leave the slot unchanged and return null, so they are parsed
    // again on each call.
    if (it != FNameCache.ByText.end())
        recent = {data, &*it};
    return it == FNameCache.ByText.end() ? nullptr : &it->second;
}

// The name is split into a data set and a field. A named source that is not found yet is not
// stored, so a later call can resolve it once the source exists. A name with no field part gets
// its system-variable index and the identifier test.
std::unordered_map<QString, TkvlReport::NameInfo>::iterator TkvlReport::parseNewName(const QString &Name)
{
    NameInfo info;
    TkvlDataSet *ds = nullptr;
    GetDatasetAndField(Name, ds, info.Field);
    if (ds) {
        info.IsField = true;
        info.DataSet = ds;
    } else if (!info.Field.isEmpty()) {
        return FNameCache.ByText.end();  // a source that may yet be added: not remembered
    } else {
        info.SysVar = FSysVariables.IndexOf(Name);
        info.MayNameScriptItem = mayNameScriptItem(Name);
    }
    return FNameCache.ByText.emplace(Name, std::move(info)).first;
}

// The name is parsed first so that its cached answers and generation stamps are used.
bool TkvlReport::DoGetValue(const QString &Name, Variant &Value) { return DoGetValue(Name, Value, ParseName(Name)); }

// The first source that answers wins, in this order: the process-wide OnGetValue hook, a data set
// field, a system variable, the report's own hooks, report variables, process-wide variables, and
// a script item. A hook declines by leaving its value empty. Value stays null and false is
// returned when nothing answers.
bool TkvlReport::DoGetValue(const QString &Name, Variant &Value, NameInfo *Info)
{
    Value = Variant::null();
    if (const auto &legacy = kvlKV2Events().OnGetValue) {
        Variant v;
        legacy(this, Name, v);
        if (!v.isEmpty()) {
            Value = v;
            return true;
        }
    }

    // A name the cache could not keep is checked against a default record. Its lookups then run
    // every time, because no generation stamps are read or written for it.
    static const NameInfo unresolved;
    const NameInfo &info = Info ? *Info : unresolved;
    if (info.IsField) {
        // If the data set has gone, get() yields null and the name falls through to the later
        // sources.
        if (TkvlDataSet *ds = info.DataSet.get()) {
            Value = ds->GetValue(info.Field);
            if (Value.isNull() && FEngineOptions->ConvertNulls)
                Value = nullFor(ds->GetFieldType(info.Field));
            return true;
        }
    }
    if (info.SysVar >= 0) {
        TkvlCustomEngine *e = FEngine.get();
        TkvlCustomPreviewPages *pp = FPreviewPages;
        // The index follows the order of FSysVariables. Each case needs the engine or the preview
        // pages and gives null without them. CurPage is zero-based, so page 0 reads as 1. Any
        // index past the listed cases reads the global variable CopyName0.
        switch (info.SysVar) {
        case 0: Value = e ? Variant::fromDate(e->StartDate) : Variant::null(); break;
        case 1: Value = e ? Variant::fromDate(e->StartTime) : Variant::null(); break;
        case 2: Value = pp ? Variant(pp->GetLogicalPageNo()) : Variant::null(); break;
        case 3: Value = pp ? Variant(pp->CurPage + 1) : Variant::null(); break;
        case 4: Value = pp ? Variant(pp->GetLogicalTotalPages()) : Variant::null(); break;
        case 5: Value = e ? Variant(e->TotalPages) : Variant::null(); break;
        case 6: Value = e ? Variant(e->CurLine) : Variant::null(); break;
        case 7: Value = e ? Variant(e->CurLineThrough) : Variant::null(); break;
        default: Value = kvlGlobalVariables().Variables(QStringLiteral("CopyName0")); break;
        }
        return true;
    }

    if (OnGetValue || OnNewGetValue) {
        Variant v;
        if (OnGetValue)
            OnGetValue(Name, v);
        if (OnNewGetValue)
            OnNewGetValue(this, Name, v);
        if (!v.isEmpty()) {
            Value = v;
            return true;
        }
    }

    // The variables are searched again only after their names have changed.
    const uint64_t variablesAt = FVariables->NamesGeneration();
    // A miss is stamped with the generation of the variables' names. For example, if the miss is
    // recorded at generation 5, IndexOf is skipped until a variable is added or renamed and the
    // generation moves on.
    if (!Info || Info->NoVariableAt != variablesAt) {
        if (lookUpVariable(Name, Value))
            return true;
        if (Info)
            Info->NoVariableAt = variablesAt;
    }

    TkvlVariables &globals = kvlGlobalVariables();
    const uint64_t globalsAt = globals.NamesGeneration();
    // Works like the report variables above, but with the process-wide list and its own
    // generation.
    if (!Info || Info->NoGlobalAt != globalsAt) {
        const int gi = globals.IndexOf(Name);
        if (gi >= 0) {
            Value = globals.Items(gi)->Value();
            return true;
        }
        if (Info)
            Info->NoGlobalAt = globalsAt;
    }

    // Only identifier-like texts are looked up, and only when no legacy OnGetScriptValue hook
    // takes them. Procedures, method helpers, classes and types are skipped, so only the remaining
    // kinds of script items give a value.
    if (!kvlKV2Events().OnGetScriptValue && info.MayNameScriptItem) {
        auto *item = dynamic_cast<TqsCustomVariable *>(FScript->Find(Name));
        if (item && !dynamic_cast<TqsProcVariable *>(item) && !dynamic_cast<TqsMethodHelper *>(item) &&
            !dynamic_cast<TqsClassVariable *>(item) && !dynamic_cast<TqsTypeVariable *>(item)) {
            Value = item->GetValue();
            return true;
        }
    }
    return false;
}

// Returns true whenever the variable exists, even when the result is null or an error was
// recorded. A non-string value, or a string with a CRLF, is returned as it stands. Any other
// string is an expression and is evaluated through Calc.
bool TkvlReport::lookUpVariable(const QString &Name, Variant &Value)
{
    const int vi = FVariables->IndexOf(Name);
    if (vi >= 0) {
        const Variant &v = FVariables->Items(vi)->Value();
        if (!v.isString() || v.toString().contains(QLatin1String("\r\n"))) {
            Value = v;
            return true;
        }
        const QString text = v.toString();
        // Value was already set to null by DoGetValue, so a blank text answers null.
        if (text.trimmed().isEmpty())
            return true;  // Null: nothing to evaluate
        // FVariablesInUse is the stack of variables being evaluated. A variable A whose text is
        // "A" finds itself on the stack and records the error instead of recursing.
        for (const QString &inUse : FVariablesInUse)
            if (inUse.compare(Name, Qt::CaseInsensitive) == 0) {
                FErrors.Add(QStringLiteral("Riferimento circolare nella variabile ") + Name);
                return true;
            }
        FVariablesInUse.push_back(Name);
        // Pops on every exit, including an exception thrown by Calc, so the stack stays balanced.
        struct Pop {
            std::vector<QString> &v;
            ~Pop() { v.pop_back(); }
        } pop{FVariablesInUse};
        Value = Calc(text);
        return true;
    }

    return false;
}

// ---- evaluating ---------------------------------------------------------------------------

Variant TkvlReport::Calc(const QString &Expr, TqsScript *AScript)
{
    // When set, Evaluator replaces all evaluation below.
    if (Evaluator)
        return Evaluator(Expr);
    const bool marker = AScript == CalcMarker;
    if (!AScript || marker)
        AScript = FScript.get();

    // Division by zero gives null when IgnoreDevByZero is set. Any other error is prefixed, for
    // example "Memo1: " plus the message when CurObject is set, then recorded in FErrors and
    // thrown. The lambda rewrites its argument in place.
    auto failed = [&](QString &error) -> Variant {
        if (FEngineOptions->IgnoreDevByZero && error == QLatin1String(rtl::msg::ZeroDivide))
            return Variant::null();
        if (marker)
            error = kvlResourceText(QStringLiteral("clErrorInExp")) + error;
        else if (!CurObject.isEmpty())
            error = CurObject + QStringLiteral(": ") + error;
        FErrors.Add(error);
        throw Exception(error);
    };

    // The fast path needs every stamp to equal the current generation. Only then is it proven that
    // no variable, global or script item has appeared under this text since the last miss. The
    // depth limit is checked here too, so deep chains still reach the error below.
    NameInfo *info = ParseName(Expr);
    // A text already found to name nothing that DoGetValue answers (no field, system
    // variable, report or process-wide variable, script item, and no host hook that could
    // answer it now) goes straight to its compiled function of this run.
    if (info && info->FunctionAt == FExpressionCache->Generation() && !info->IsField && info->SysVar < 0
        && FCalcDepth < MaxCalcDepth && !OnGetValue && !OnNewGetValue
        && info->NoVariableAt == FVariables->NamesGeneration()) {
        // References to the process-wide singletons are bound once, on first use.
        static TkvlKV2Events &events = kvlKV2Events();
        static TkvlVariables &globals = kvlGlobalVariables();
        if (!events.OnGetValue && info->NoGlobalAt == globals.NamesGeneration()
            && (!info->MayNameScriptItem || events.OnGetScriptValue)
            && (AScript != FScript.get() || FScript->RTTIAdded())) {
            // The counter goes back down on return or throw, so an exception from a nested call
            // cannot leave it raised.
            ++FCalcDepth;
            struct Depth {
                int &d;
                ~Depth() { --d; }
            } depth{FCalcDepth};
            QString error;
            Variant result = FExpressionCache->Call(info->Function, error, AScript);
            if (error.isEmpty()) [[likely]]
                return result;
            return failed(error);
        }
    }

    Variant result;
    // This is the slow path. DoGetValue also stamps the misses that later let the fast path be
    // taken.
    if (DoGetValue(Expr, result, info))
        return result;

    QString error;
    // At the limit, no function is compiled or called, and the error goes through failed.
    if (FCalcDepth >= MaxCalcDepth) {
        error = kvlResourceText(QStringLiteral("clExprError")) + QStringLiteral(" '") + Expr +
                QStringLiteral("': expressions nested too deeply");
    } else {
        // Outside a run the system functions are not registered yet.
        if (AScript == FScript.get() && !FScript->RTTIAdded()) [[unlikely]]
            FScript->AddRTTI();
        ++FCalcDepth;
        struct Depth {
            int &d;
            ~Depth() { --d; }
        } depth{FCalcDepth};
        // The function is looked up once per run, then kept with the text's name answers.
        TqsProcVariable *func = nullptr;
        // A function stored with an older cache generation is compiled again. After a successful
        // compile it is stored with the current stamp, so the next call can take the fast path.
        const uint64_t cacheAt = FExpressionCache->Generation();
        if (info && info->FunctionAt == cacheAt) {
            func = info->Function;
        } else {
            // On failure Compiled leaves func null with error set, and control goes to failed.
            func = FExpressionCache->Compiled(Expr, error, AScript);
            if (func && info) {
                info->Function = func;
                info->FunctionAt = cacheAt;
            }
        }
        if (func)
            result = FExpressionCache->Call(func, error, AScript);
    }
    if (error.isEmpty())
        return result;
    return failed(error);
}

// ---- the script ---------------------------------------------------------------------------

namespace {

// The functions every run gives the script, bound to the report they run for.
void addReportFunctions(TqsScript *Script, TkvlReport *Report)
{
    // Get reaches the same sources as a bare name. After those it tries an aggregate text, then
    // the legacy OnGetScriptValue hook, whose value is returned even when empty. Otherwise it
    // records clUnknownVar and gives null.
    Script->AddMethod(QStringLiteral("function Get(Name: String): Variant"),
                      [Report](const Variant &, const QString &, TqsMethodHelper &h) -> Variant {
                          const QString name = h.GetVParam(0).toString();
                          Variant v;
                          if (Report->DoGetValue(name, v))
                              return v;
                          if (isAggregateCall(name))
                              return Report->Calc(name);
                          if (const auto &legacy = kvlKV2Events().OnGetScriptValue) {
                              legacy(Report, name, v);
                              return v;
                          }
                          Report->Errors().Add(kvlResourceText(QStringLiteral("clUnknownVar")) + u' ' + name);
                          return Variant::null();
                      });
    Script->AddMethod(QStringLiteral("procedure Set(Name: String; Value: Variant)"),
                      [Report](const Variant &, const QString &, TqsMethodHelper &h) -> Variant {
                          // Sets the value in the report's variables, not in the script's own.
                          Report->Variables().SetVariables(h.GetVParam(0).toString(), h.GetVParam(1));
                          return Variant::null();
                      });
    // As a macrofunction, its arguments arrive as text and only the chosen branch is evaluated.
    // The condition must equal true exactly. Any exception gives null, though Calc has already
    // recorded the error in FErrors.
    Script->AddMethod(QStringLiteral("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
                      [Report](const Variant &, const QString &, TqsMethodHelper &h) -> Variant {
                          try {
                              const bool yes = Variant::equals(Report->Calc(h.GetVParam(0).toString()), Variant(true));
                              return Report->Calc(h.GetVParam(yes ? 1 : 2).toString());
                          } catch (...) {
                              return Variant::null();
                          }
                      });
    // COUNT takes no expression, so its band is parameter 0, while the others take it at parameter
    // 1. A non-string parameter is its declared default, and a blank text counts as 0. The
    // expression itself goes to the engine as unevaluated text. Non-numeric flags become 0, and
    // without an engine the result is null.
    auto aggregate = [Report](const Variant &, const QString &Name, TqsMethodHelper &h) -> Variant {
        const bool count = Name == QLatin1String("COUNT");
        const int first = count ? 0 : 1;
        auto evaluated = [&](int i) -> Variant {
            const Variant p = h.GetVParam(i);
            if (!p.isString())
                return p;  // a default value
            const QString text = p.toString();
            return text.trimmed().isEmpty() ? Variant(0) : Report->Calc(text);
        };
        TkvlBand *band = bandOf(Report, evaluated(first));
        const Variant flags = evaluated(first + 1);
        const int f = flags.isNumeric() ? int(flags.toInt64()) : 0;
        TkvlCustomEngine *e = Report->Engine();
        if (!e)
            return Variant::null();
        return e->GetAggregateValue(Name, count ? QString() : h.GetVParam(0).toString(), band, f);
    };
    // The four aggregates share one handler and one signature, and the Name argument tells them
    // apart.
    for (const char *f : {"SUM", "AVG", "MIN", "MAX"})
        Script->AddMethod(QStringLiteral("macrofunction ") + QLatin1String(f) +
                              QStringLiteral("(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant"),
                          aggregate);
    Script->AddMethod(QStringLiteral("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"), aggregate);
}

} // namespace

bool TkvlReport::PrepareScript(TkvlReport *ActiveReport)
{
    if (!ActiveReport)
        ActiveReport = this;
    TkvlReport *parent = FParentReportObject.get();
    // The script's outer parent is saved only once. It is not saved when the script already points
    // at the parent template's script, because that means an earlier prepare has replaced it.
    if (!FParentScriptSaved && !(parent && FScript->Parent == parent->Script())) {
        FSaveParentScript = FScript->Parent;
        FParentScriptSaved = true;
    }

    // The parent template's script holds the inherited objects and its own routines: it is
    // prepared first, and this report's script sees it as its parent scope.
    if (parent) {
        // The parent inherits the saved outer scope and this report's host functions, then
        // prepares for the same active report. Its failure is reported with the parent's name and
        // the error position.
        parent->FSaveParentScript = FSaveParentScript;
        parent->FParentScriptSaved = FParentScriptSaved;
        for (const HostFunction &f : FHostFunctions)
            parent->addHostFunction(f, this);
        if (!parent->PrepareScript(ActiveReport)) {
            FErrors.Add(rtl::Format(kvlResourceText(QStringLiteral("clScrError")),
                                    {Variant(QString(QStringLiteral("Parent report: ") + ParentReport
                                             + QStringLiteral(" Line: ") + parent->Script()->ErrorPos)),
                                     Variant(parent->Script()->ErrorMsg)}));
            return false;
        }
    }

    // Compiled functions and name answers belong to the previous script items, so all of them are
    // dropped. This also makes every NameInfo pointer invalid.
    FExpressionCache->Clear();
    FExpressionCache->ScriptLanguage = ScriptLanguage;
    FNameCache.clear();
    if (FEngine)
        FEngine->NotifyList.clear();
    FScript->ClearItems(ActiveReport);
    // ClearItems removes the Value and Self variables, so their pointers are reset until they are
    // found again below.
    FLocalValueVar = FSelfValueVar = nullptr;
    if (!FScript->RTTIAdded())
        FScript->AddRTTI();
    FScript->AddedBy = ActiveReport;
    // AddedBy is reset on every exit, including one by exception.
    struct Owner {
        TqsScript *s;
        ~Owner() { s->AddedBy = nullptr; }
    } owner{FScript.get()};
    FScript->MainProg = true;
    FScript->Parent = parent ? parent->Script() : FSaveParentScript;
    // A parent template's script answers to the report being run.
    kvlGuardScriptFiles(FScript.get(), &ActiveReport->FileTrust());

    // The script keeps its names sorted: added in that order, each goes at the end of the
    // names so far instead of moving the ones after it.
    std::vector<std::pair<QString, TkvlComponent *>> named;
    for (TkvlComponent *c : GetAllObjects()) {
        // When this report is a parent template, each object is looked up by name in the active
        // report, and objects it lacks are skipped. Only named objects that are not inherited are
        // added to the script.
        TkvlComponent *obj = ActiveReport == this ? c : ActiveReport->FindObject(c->Name());
        if (!obj)
            continue;
        obj->IsDesigning = false;
        obj->BeforeStartReport();
        if (!c->Ancestor && !c->Name().isEmpty())
            named.emplace_back(c->Name(), obj);
    }
    // The sort is stable, so names that differ only in case keep the order of GetAllObjects.
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
        return QStringView(a.first).compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &[name, obj] : named)
        FScript->AddObject(name, obj);
    FScript->AddObject(QStringLiteral("Report"), ActiveReport);
    if (ActiveReport->Engine())
        FScript->AddObject(QStringLiteral("Engine"), ActiveReport->Engine());
    if (ActiveReport->PreviewPages() && ActiveReport->PreviewPages()->Outline)
        FScript->AddObject(QStringLiteral("Outline"), ActiveReport->PreviewPages()->Outline.get());
    FScript->AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant::null());
    FScript->AddVariable(QStringLiteral("Self"), QStringLiteral("TkvlView"), Variant::null());
    addReportFunctions(FScript.get(), ActiveReport);

    // The legacy hook runs before Value and Self are looked up. It may add or replace script
    // items.
    if (const auto &legacy = kvlKV2Events().OnPrepareScript)
        legacy(this);
    FLocalValueVar = dynamic_cast<TqsCustomVariable *>(FScript->FindLocal(QStringLiteral("Value")));
    FSelfValueVar = dynamic_cast<TqsCustomVariable *>(FScript->FindLocal(QStringLiteral("Self")));

    FScript->Lines = FScriptText.toQStringList();
    FScript->SyntaxType = ScriptLanguage;
    // On failure, the error position and message are recorded, and false is returned to a parent's
    // caller as well.
    const bool compiled = FScript->Compile();
    if (!compiled)
        FErrors.Add(rtl::Format(kvlResourceText(QStringLiteral("clScrError")), {FScript->ErrorPos, FScript->ErrorMsg}));
    return compiled;
}

void TkvlReport::AddFunction(const QString &FuncName, const QString &Category, const QString &Description)
{
    // The report itself handles the calls of its own functions.
    addHostFunction({FuncName, Category, Description}, this);
}

// The function's calls go to Handler's OnUserFunction; a function this report's script has
// already is not added again.
void TkvlReport::addHostFunction(const HostFunction &Function, TkvlReport *Handler)
{
    // Duplicates are matched by the exact syntax text. The first handler registered for a syntax
    // keeps it.
    for (const HostFunction &f : FHostFunctions)
        if (f.Syntax == Function.Syntax)
            return;
    FHostFunctions.push_back(Function);
    FScript->AddMethod(
        Function.Syntax,
        [Handler](const Variant &, const QString &Name, TqsMethodHelper &h) -> Variant {
            // The parameters are copied into an array indexed 0..n-1, which is empty when n is 0,
            // and OnUserFunction may change them. They are written back afterwards, so changes
            // reach the script's var parameters. Without a handler the result is null.
            const int n = h.ParamCount();
            Variant params = Variant::createArray({{0, n - 1}});
            for (int i = 0; i < n; ++i)
                params.arrayPut(i, h.GetVParam(i));
            Variant result = Handler->OnUserFunction ? Handler->OnUserFunction(Name, params) : Variant::null();
            for (int i = 0; i < n; ++i)
                h.SetVParam(i, params.arrayGet(i));
            return result;
        },
        Function.Category, Function.Description);
}

// ---- script variables "Value" and "Self" ---------------------------------------------------

Variant TkvlReport::LocalValue() const { return FLocalValueVar ? FLocalValueVar->GetValue() : Variant::null(); }

// Does nothing until PrepareScript has found the script's Value variable.
void TkvlReport::SetLocalValue(const Variant &Value)
{
    if (FLocalValueVar)
        FLocalValueVar->SetValue(Value);
}

// FSelfValue is stored even when the script has no Self variable yet.
void TkvlReport::SetSelfValue(TkvlComponent *Value)
{
    FSelfValue = Value;
    if (FSelfValueVar)
        FSelfValueVar->Value() = rtl::objectToVariant(Value);
}
