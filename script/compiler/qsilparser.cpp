/*
 * Turns a script's text into a flat list of lines (opening, token, closing and unit entries) by
 * walking a compiled grammar, then builds those lines into an XML item tree under a root named
 * program. Walk, WalkRule and WalkLoop descend the grammar elements recursively. Each one
 * remembers the parser position and line count on entry and rewinds both on failure, so a failed
 * branch leaves no lines behind. Only the first recorded error is kept, and nesting is bounded by
 * both a depth count and a measure of stack use. A uses clause splices in units parsed by nested
 * parsers that share the script object, the list of units already included, and the depth and
 * stack limits.
 */
#include "script/compiler/qsilparser.h"

#include "script/compiler/qsgrammar.h"
#include "platform/rtl/exceptions.h"
#include "script/core/qslanguages.h"
#include "script/core/qsmessages.h"
#include "script/core/qsscript.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Leaves the depth counter as it found it on every way out of a walk step.
struct DepthGuard
{
    int &depth;
    // Enter raises the counter before any check, so each guarded step lowers it exactly once,
    // whether Enter let it in or not.
    ~DepthGuard() { --depth; }
};

} // namespace

TqsILParser::TqsILParser(TqsScript *program) : FProgram(program) {}

TqsILParser::~TqsILParser() = default;

void TqsILParser::SelectLanguage(const QString &langName)
{
    // Any exception thrown here propagates to the caller; MakeILScript catches one raised for a
    // #language line.
    FGrammar = qsGetCompiledLanguage(langName);
    FLangName = langName;
    // Every option of an earlier language goes: nothing carries over from it.
    FGrammar->ApplyTo(FParser, FProgram && FProgram->ExtendedCharset);
    FNeedDeclareVars = FGrammar->NeedDeclareVars;
}

bool TqsILParser::MakeILScript(const QString &text)
{
    // When no grammar has been chosen yet, the language named by the script's SyntaxType is used.
    if (!FGrammar)
        SelectLanguage(FProgram->SyntaxType);
    FParser.SetText(text);
    int start = 1;
    // A text that opens with #language names its own grammar on its first line. Example: for
    // "#language X\r\nbegin" the scan stops at p = 10, the name read is "X", eol = 11, and start
    // ends at 14, the 1-based position of "begin".
    if (text.startsWith(QLatin1Char('#'))) {
        int p = 2;
        while (p <= text.size() && FParser.IsIdentChar(text[p - 1].unicode()))
            ++p;
        if (QStringView(text).mid(1, p - 2).compare(QLatin1String("language"), Qt::CaseInsensitive) == 0) {
            qsizetype eol = text.indexOf(QLatin1Char('\r'), p - 1);
            if (eol < 0)
                eol = text.size();
            try {
                SelectLanguage(text.mid(p - 1, eol - (p - 1)).trimmed());
            } catch (const Exception &e) {
                // An unregistered language is an error of the text, at the name it gives.
                FProgram->ErrorMsg = e.message().isEmpty() ? qsMessage(u"SInvalidLanguage") : e.message();
                FProgram->ErrorPos = PositionText(TokenStart(p));
                return false;
            }
            start = int(eol) + 1; // just after the CR, 1-based
            // Steps past the CR and then past an LF after it, if there is one; a directive with no
            // CR leaves start one past the end of the text.
            if (start <= text.size())
                ++start;
            if (start <= text.size() && text[start - 1] == QLatin1Char('\n'))
                ++start;
            // SelectLanguage has applied the new grammar's options to FParser, so the text is set
            // again and the walk begins at start under those options.
            FParser.SetText(text);
        }
    }
    FParser.SetPosition(start);
    FLines.clear();
    // A program takes somewhat fewer lines than its text has characters: reserved at once,
    // the list is never copied as it grows, and pages not reached are never touched.
    FLines.reserve(size_t(text.size() - text.size() / 8) + 256);
    FOwned.clear();
    FUnits.clear();
    FError = Error();
    FTooDeep = false;
    // When this parser compiles a unit, the depth and stack base continue from the outer parser,
    // so the limits in Enter cover the whole chain of nested parsers.
    FDepth = FOuterDepth;
    char base;
    // Otherwise the address of this local marks the top of the stack, and Enter measures how far
    // its own local lies from it.
    FStackBase = FOuterStackBase ? FOuterStackBase : &base;
    FILScript.Clear();

    // Trailing text is checked only after a clean match, and a walk that grew too deep replaces
    // any recorded error with the nesting message.
    bool ok = WalkRule(FGrammar->ProgramRule);
    if (ok && !FError.set && !FTooDeep)
        CheckTrailingText();
    if (FTooDeep) {
        ok = false;
        FError.set = true;
        FError.msg = qsMessage(u"SNestingTooDeep");
        FError.pos = FTooDeepPos;
    }
    if (!ok && !FError.set) {
        // The program matched nothing and recorded nothing: still an error, never an
        // empty program reported as success.
        FError.set = true;
        FError.msg = FGrammar->TrailingError.isEmpty() ? qsMessage(u"SInvalidLanguage") : FGrammar->TrailingError;
        FError.pos = PositionText(TokenStart(start));
    }
    // The lines hold views into the text and into FOwned, so the tree is built before both are
    // cleared. On success FError is empty, which also clears the script's error fields.
    const bool success = ok && !FError.set;
    if (success)
        BuildTree();
    FLines.clear();
    FOwned.clear();
    FUnits.clear();
    FProgram->ErrorMsg = FError.msg;
    FProgram->ErrorPos = FError.pos;
    return success;
}

void TqsILParser::BuildTree()
{
    static const QString program = QStringLiteral("program");
    static const QString uses = QStringLiteral("uses");
    TqsXMLItem *root = FILScript.Root();
    root->Name = program;
    std::vector<TqsXMLItem *> stack{root};
    QString attrs;
    // Writes the decimal digits of n: they are produced last digit first and then appended in
    // reverse, so 305 yields 5, 0, 3 and appends "305". At most 11 digits are kept.
    auto appendNumber = [&attrs](int n) {
        char digits[12];
        int k = 0;
        do {
            digits[k++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0 && k < 11);
        while (k > 0)
            attrs += QLatin1Char(digits[--k]);
    };
    // Appends name="line:col" for a parser position, using XYAt to split it.
    auto appendPos = [&](const char *name, int pos) {
        int l, c;
        FParser.XYAt(pos, l, c);
        attrs += QLatin1String(name);
        attrs += QLatin1String("=\"");
        appendNumber(l);
        attrs += QLatin1Char(':');
        appendNumber(c);
        attrs += QLatin1Char('"');
    };
    // Children per element, counted first so that each list is allocated once.
    std::vector<int> counts(FLines.size() + 1, 0);
    {
        // First pass: a stack of open element indices, where each non-closing line adds one to the
        // count of the element on top. Example: Open a, Token t, Close, Token u gives counts[0] =
        // 1 and a root entry of 2. A Close met with only the root open is ignored, as it is in the
        // second pass.
        std::vector<size_t> open{FLines.size()}; // the root's count is the last entry
        for (size_t i = 0; i < FLines.size(); ++i) {
            const Line &line = FLines[i];
            if (line.kind == Line::Close) {
                if (open.size() > 1)
                    open.pop_back();
                continue;
            }
            ++counts[open.back()];
            if (line.kind == Line::Open)
                open.push_back(i);
        }
    }
    root->ReserveItems(counts.back() + 1); // and the types
    // Second pass: each non-closing line becomes an item appended to the element on top of the
    // stack. An Open item is pushed, and its Close line pops it.
    for (size_t i = 0; i < FLines.size(); ++i) {
        const Line &line = FLines[i];
        if (line.kind == Line::Close) {
            if (stack.size() > 1)
                stack.pop_back();
            continue;
        }
        TqsXMLItem *item = FILScript.NewItem();
        stack.back()->AddItem(item);
        attrs = QString();
        attrs.reserve(line.kind == Line::Open ? 32 : 32 + line.text.size());
        switch (line.kind) {
        case Line::Open:
            item->Name = *line.name;
            // counts is indexed by line number, so this is the child count the first pass found
            // for this element.
            item->ReserveItems(counts[i]);
            appendPos("pos", line.pos);
            // A pos1 of zero means it was never set, and the attribute is left out.
            if (line.pos1) {
                attrs += QLatin1Char(' ');
                appendPos("pos1", line.pos1);
            }
            stack.push_back(item);
            break;
        case Line::Token:
            item->Name = *line.name;
            attrs += QLatin1String("text=\"");
            AppendXML(attrs, line.text);
            attrs += QLatin1String("\" ");
            appendPos("pos", line.pos);
            break;
        case Line::Unit:
            item->Name = uses;
            attrs = QLatin1String("unit=\"");
            AppendXML(attrs, line.text);
            attrs += QLatin1Char('"');
            // The unit's program, when its compile succeeded, moves into this uses item. release
            // leaves a null entry behind, so a second line carrying the same index adds nothing.
            if (line.unit >= 0 && FUnits[line.unit])
                item->AddItem(FUnits[line.unit].release());
            break;
        case Line::Close:
            break;
        }
        item->Text = std::move(attrs);
    }
    // A last child of the root, the slot reserved above, receives the grammar's Types element
    // through Assign.
    root->Add()->Assign(FGrammar->Types.get());
}

void TqsILParser::CheckTrailingText()
{
    if (FGrammar->TrailingError.isEmpty())
        return; // the language ignores what follows its program
    const int from = FParser.Position();
    // Consumes line ends until a call no longer moves the parser, so blank lines after the program
    // are accepted.
    for (;;) {
        const int before = FParser.Position();
        FParser.GetEOL();
        if (FParser.Position() == before)
            break;
    }
    // A comment opened after the program's end and never closed is reported where it opens.
    // Otherwise, any text left before the end of input is reported where it starts.
    const int open = FParser.OpenCommentPosition();
    if (open >= from)
        FError = Error{true, false, false, FGrammar->TrailingError, PositionText(open)};
    else if (FParser.Position() <= FParser.Size())
        FError = Error{true, false, false, FGrammar->TrailingError, PositionText(FParser.Position())};
}

bool TqsILParser::Enter()
{
    char probe;
    // The depth rises before any check because the caller's DepthGuard lowers it on every return,
    // including a refused one.
    ++FDepth;
    if (FTooDeep)
        return false;
    // The stack is taken to grow downward: the distance from FStackBase to this local is the
    // number of bytes the walk has used so far.
    if (FDepth > MaxDepth || FStackBase - &probe > MaxStackBytes) {
        FTooDeep = true;
        FTooDeepPos = PositionText(TokenStart(FParser.Position()));
        return false;
    }
    return true;
}

// Where the next token starts: white space and comments skipped from pos.
int TqsILParser::TokenStart(int pos)
{
    const int save = FParser.Position();
    FParser.SetPosition(pos);
    FParser.SkipSpaces();
    const int result = FParser.Position();
    FParser.SetPosition(save);
    return result;
}

QString TqsILParser::PositionText(int pos) const
{
    int l, c;
    FParser.XYAt(pos, l, c);
    return QString::number(l) + QLatin1Char(':') + QString::number(c);
}

void TqsILParser::RecordError(const TqsGElement &e, int entryPos)
{
    // Only the first error of a compile is kept, and only from elements that carry error text. Its
    // position is the first token at or after the element's entry, past spaces and comments.
    if (!e.HasErr || FError.set || e.ErrText.isEmpty())
        return;
    FError.set = true;
    FError.term = e.Term;
    FError.sticky = false;
    FError.msg = e.ErrText;
    FError.pos = PositionText(TokenStart(entryPos));
}

void TqsILParser::Fail(const TqsGElement &e, int entryPos, size_t entryLines)
{
    // Undoes an element: once the error is noted, the parser returns to where the element began
    // and every line written since is dropped.
    RecordError(e, entryPos);
    FParser.SetPosition(entryPos);
    DropLines(entryLines);
}

void TqsILParser::DropLines(size_t keep)
{
    // Owned texts follow the order of their lines: the first one dropped ends those kept.
    for (size_t i = keep; i < FLines.size(); ++i)
        if (FLines[i].owned >= 0) {
            FOwned.resize(size_t(FLines[i].owned));
            break;
        }
    FLines.resize(keep);
}

void TqsILParser::WriteToken(const QString *name, QStringView text)
{
    // The recorded position is the parser position after the token, that is, its end; IncludeUnits
    // subtracts the text length to find the token's start.
    FLines.push_back(Line{Line::Token, name, text, FParser.Position(), 0, -1, -1});
}

void TqsILParser::WriteOwnedToken(const QString *name, QString text)
{
    const QString &owned = FOwned.emplace_back(std::move(text));
    FLines.push_back(Line{Line::Token, name, owned, FParser.Position(), 0, -1, int(FOwned.size()) - 1});
}

void TqsILParser::WriteReportExpression(const QString &text)
{
    // A report expression between angle brackets is the host call Get('text').
    static const QString dsgn = QStringLiteral("dsgn"), node = QStringLiteral("node"), expr = QStringLiteral("expr"),
                         string = QStringLiteral("string"), get = QStringLiteral("Get");
    // Every line here shares the position where the string ended. The names are static because
    // each line keeps a pointer to its name.
    const int pos = FParser.Position();
    FLines.push_back(Line{Line::Open, &dsgn, {}, pos, 0, -1, -1});
    FLines.push_back(Line{Line::Token, &node, get, pos, 0, -1, -1});
    FLines.push_back(Line{Line::Open, &expr, {}, pos, pos, -1, -1});
    WriteOwnedToken(&string, QLatin1Char('\'') + text + QLatin1Char('\''));
    FLines.back().pos = pos;
    FLines.push_back(Line{Line::Close, &expr, {}, 0, 0, -1, -1});
    FLines.push_back(Line{Line::Close, &dsgn, {}, 0, 0, -1, -1});
}

// A node's opening line goes in when the element is entered; it is dropped with
// everything else if the element fails, and completed when it matches.
void TqsILParser::OpenNode(const TqsGElement &e)
{
    FLines.push_back(Line{Line::Open, &e.Node, {}, 0, 0, -1, -1});
}

void TqsILParser::CloseNode(const TqsGElement &e, size_t openLine, int entryPos)
{
    // The opening line gets the position of the first token at entry, and an expression node also
    // gets its end position. The closing line reuses the opening line's name pointer.
    Line &open = FLines[openLine];
    open.pos = TokenStart(entryPos);
    if (e.ExprNode)
        open.pos1 = FParser.Position(); // where the expression ends
    FLines.push_back(Line{Line::Close, open.name, {}, 0, 0, -1, -1});
}

bool TqsILParser::Walk(int index)
{
    DepthGuard guard{FDepth};
    if (!Enter())
        return false;
    const TqsGElement &e = FGrammar->Elements[index];
    // The entry position and line count are what Fail and the Optional kind rewind to.
    const int entryPos = FParser.Position();
    const size_t entryLines = FLines.size();
    if (e.Wraps)
        OpenNode(e);
    bool matched = false;
    QStringView token;
    QString owned;

    // Terminal kinds read one token and match it against the element's text. Sequence and Rule
    // match at once and leave the outcome to their kids below.
    switch (e.Kind) {
    case TqsGKind::Char:
        if (!e.NoSpace)
            FParser.SkipSpaces();
        token = FParser.GetCharView();
        // With a TextChar set, only the token's first character is compared; otherwise the whole
        // token is compared with Text.
        matched = !token.isEmpty() && (!e.HasText || (e.TextChar ? token[0] == e.TextChar : token == e.Text));
        break;
    case TqsGKind::Keyword:
        token = FParser.GetWordView();
        matched = !token.isEmpty()
                  && (!e.HasText
                      || (FParser.CaseSensitive ? token == e.Text
                                                : token.compare(e.Text, Qt::CaseInsensitive) == 0));
        break;
    case TqsGKind::Ident:
        token = FParser.GetIdentView();
        matched = !token.isEmpty();
        break;
    case TqsGKind::Number:
        owned = FParser.GetNumber();
        token = owned;
        matched = !owned.isEmpty();
        break;
    case TqsGKind::String:
        owned = FParser.GetString();
        token = owned;
        matched = !owned.isEmpty();
        break;
    case TqsGKind::FRString:
        owned = FParser.GetFRString();
        token = owned;
        matched = !owned.isEmpty();
        // A report string writes the lines of its Get call at once, ahead of any token the element
        // adds.
        if (matched)
            WriteReportExpression(owned);
        break;
    case TqsGKind::Eol:
        matched = FParser.GetEOL();
        break;
    case TqsGKind::Sequence:
    case TqsGKind::Rule:
        matched = true;
        break;
    case TqsGKind::Switch:
    case TqsGKind::OptionalSwitch:
        // Ordered choice: the first kid that matches wins and the rest are not tried. Each kid
        // that failed has already rewound itself.
        for (int kid : e.Kids)
            if (Walk(kid)) {
                matched = true;
                break;
            }
        if (FTooDeep)
            return false;
        // An OptionalSwitch with no matching kid still succeeds, consuming nothing.
        if (!matched && e.Kind == TqsGKind::Switch) {
            Fail(e, entryPos, entryLines);
            return false;
        }
        return true;
    case TqsGKind::Loop:
    case TqsGKind::OptionalLoop:
        return WalkLoop(e, entryPos, entryLines);
    case TqsGKind::Optional:
        // Every kid must match. A failure anywhere rewinds the whole optional part, which then
        // succeeds empty; it fails only when the walk has grown too deep.
        for (int kid : e.Kids)
            if (!Walk(kid)) {
                FParser.SetPosition(entryPos);
                DropLines(entryLines);
                break;
            }
        return !FTooDeep;
    case TqsGKind::Ref:
        // A reference left unresolved in the grammar makes the language itself unusable.
        if (e.Rule < 0)
            throw Exception(qsMessage(u"SInvalidLanguage"));
        matched = WalkRule(e.Rule);
        break;
    }
    if (FTooDeep)
        return false;
    if (matched) {
        // A wrapped element's node closes here, so the added token and the kids' lines come after
        // its closing line. A uses element instead turns the file tokens written since entry into
        // unit lines.
        if (e.Wraps)
            CloseNode(e, entryLines, entryPos);
        else if (e.UsesNode)
            IncludeUnits(entryLines);
        if (!e.Add.isEmpty())
        {
            // The added token carries the element's fixed AddText when it has one, and otherwise
            // the text just read.
            if (e.HasAddText)
                WriteToken(&e.Add, e.AddText);
            else if (!owned.isNull())
                WriteOwnedToken(&e.Add, owned); // shares the text, no copy
            else
                WriteToken(&e.Add, token);
        }
        // Kids match in order after the added token. A single failure fails the element, and Fail
        // drops everything written, the added token included.
        for (int kid : e.Kids)
            if (!Walk(kid)) {
                matched = false;
                break;
            }
        if (FTooDeep)
            return false;
    }
    if (!matched) {
        Fail(e, entryPos, entryLines);
        return false;
    }
    return true;
}

bool TqsILParser::WalkRule(int index)
{
    DepthGuard guard{FDepth};
    if (!Enter())
        return false;
    const TqsGElement &r = FGrammar->Elements[index];
    const int entryPos = FParser.Position();
    const size_t entryLines = FLines.size();
    if (r.Wraps)
        OpenNode(r);
    // Unlike Walk, a rule writes its added token inside its node and before its kids, and closes
    // the node only after every kid has matched.
    if (!r.Add.isEmpty())
        WriteToken(&r.Add, r.AddText);
    bool matched = true;
    for (int kid : r.Kids)
        if (!Walk(kid)) {
            matched = false;
            break;
        }
    if (FTooDeep)
        return false;
    if (!matched) {
        Fail(r, entryPos, entryLines);
        return false;
    }
    if (r.Wraps)
        CloseNode(r, entryLines, entryPos);
    else if (r.UsesNode)
        IncludeUnits(entryLines);
    return true;
}

// Repeats the kids as a group until a repetition fails, a separator is missing or nothing is
// consumed. started counts repetitions begun, and complete counts those that matched whole.
bool TqsILParser::WalkLoop(const TqsGElement &e, int entryPos, size_t entryLines)
{
    int started = 0, complete = 0;
    int lastStop = entryPos;
    for (;;) {
        const int repetitionPos = FParser.Position();
        ++started;
        bool ok = true;
        for (int kid : e.Kids)
            if (!Walk(kid)) {
                ok = false;
                break;
            }
        if (FTooDeep)
            return false;
        // A partly matched repetition keeps what it matched (the builder drops a
        // dangling operator).
        lastStop = FParser.Position();
        if (!ok)
            break;
        ++complete;
        // With a separator, each complete repetition must be followed by it. When it is missing,
        // the loop stops back at lastStop, before the spaces that were skipped.
        if (e.HasText) {
            FParser.SkipSpaces();
            const QStringView c = FParser.GetCharView();
            if (c.isEmpty() || (e.TextChar ? c[0] != e.TextChar : c != e.Text)) {
                FParser.SetPosition(lastStop);
                break;
            }
        }
        // A repetition that consumed nothing would repeat forever, so it ends the loop.
        if (FParser.Position() == repetitionPos)
            break;
    }
    if (complete > 0) {
        // After at least one complete repetition, a non-sticky error recorded while more than one
        // repetition was started is discarded. This happens when the error came from a terminal or
        // when the loop clears errors.
        if (started > 1 && FError.set && !FError.sticky && (e.ClearErr || FError.term))
            FError = Error();
        // The parser ends where the last repetition stopped, after any part of a repetition that
        // matched.
        FParser.SetPosition(lastStop);
        return true;
    }
    // With no complete repetition, an optional loop succeeds empty and any other loop fails.
    if (e.Kind == TqsGKind::OptionalLoop) {
        FParser.SetPosition(entryPos);
        DropLines(entryLines);
        return true;
    }
    Fail(e, entryPos, entryLines);
    return false;
}

// ---------------------------------------------------------------------------------------
// Included units

void TqsILParser::IncludeUnits(size_t entryLines)
{
    static const QString uses = QStringLiteral("uses");
    // The file tokens are taken from the last, so the units of one clause are spliced in
    // reverse order of listing.
    size_t at = entryLines;
    // Every line written since entry is popped from the end. Only token lines are taken as unit
    // names; the other lines are discarded.
    while (FLines.size() > at) {
        const Line line = FLines.back();
        FLines.pop_back();
        if (line.kind != Line::Token)
            continue;
        QString name = line.text.toString();
        // The first and last characters are cut off, so a quoted token such as 'a' becomes a.
        if (name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        int unit = -1;
        // A false result means the unit was already included or an earlier unit failed; in that
        // case the name leaves no line behind.
        if (!IncludeUnit(name, line.pos - int(line.text.size()), unit))
            continue;
        const QString &owned = FOwned.emplace_back(name);
        // The Unit line keeps the name in FOwned, along with the index of the parsed unit, or -1
        // when no unit program was built.
        FLines.insert(FLines.begin() + ptrdiff_t(at), Line{Line::Unit, &uses, owned, 0, 0, unit, int(FOwned.size()) - 1});
        ++at;
    }
}

QString TqsILParser::ReadUnitFile(const QString &name) const
{
    QString candidate;
    // Each include directory is tried in order, with a slash added when missing, and the first
    // existing file wins. When none exists, opening the last candidate fails and throws.
    for (const QString &entry : FProgram->IncludePath) {
        QString dir = entry;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        candidate = dir + name;
        if (QFileInfo(candidate).isFile())
            break;
    }
    QFile f(candidate);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(candidate, f.errorString()));
    const QByteArray bytes = f.readAll();
    auto decoder = QStringDecoder::decoderForHtml(bytes); // honours a byte-order mark
    // An invalid decoder or a Latin-1 guess is replaced by UTF-8 decoding.
    if (!decoder.isValid() || decoder.name() == QLatin1String("ISO-8859-1"))
        decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool TqsILParser::IncludeUnit(const QString &name, int pos, int &unit)
{
    unit = -1;
    if (UsesList.contains(name, Qt::CaseInsensitive))
        return false; // every unit once per compile
    if (FError.sticky)
        return false; // a unit already failed: the compile fails, read no more
    // The name is listed before the source is read, so a unit that fails to load is never tried
    // again in this compile.
    UsesList << name;
    QString source;
    try {
        // A host callback supplies the source when one is set; otherwise the source is read from
        // the include path.
        if (FProgram->OnGetUnit)
            FProgram->OnGetUnit(FProgram, name, source);
        else
            source = ReadUnitFile(name);
    } catch (const Exception &e) {
        // A unit that cannot be read is an error of this text, at its name.
        if (!FError.set)
            FError = Error{true, false, true, e.message(), PositionText(pos)};
        // The error is sticky, so no later unit is read. Returning true with unit = -1 leaves a
        // uses line without a program.
        return true;
    }
    source = qsNormalizeLineEnds(source);
    // An empty unit still yields a uses line, with no program.
    if (source.isEmpty())
        return true;
    // Like the main text, a unit's last line ends with a line end, written or not.
    if (!source.endsWith(QLatin1Char('\n')))
        source += QLatin1String("\r\n");
    // A chain of units nested deeper than MaxUnitDepth ends the whole compile as nesting too deep.
    if (FUnitDepth >= MaxUnitDepth) {
        FTooDeep = true;
        FTooDeepPos = PositionText(FParser.Position());
        return true;
    }
    const QString unitBefore = FProgram->ErrorUnit;
    // The nested parser writes its result into this same script's ErrorMsg and ErrorPos; this
    // parser's own MakeILScript overwrites them when it finishes.
    TqsILParser nested(FProgram);
    nested.UnitName = name;
    nested.SelectLanguage(FLangName);
    nested.UsesList = UsesList;
    nested.FUnitDepth = FUnitDepth + 1;
    // The stack base and depth carry on from here, so the limits in Enter count the outer walk as
    // well.
    nested.FOuterStackBase = FStackBase;
    nested.FOuterDepth = FDepth;
    const bool ok = nested.MakeILScript(source);
    // Units walked inside count as included even when the walk failed, so none is ever
    // walked twice.
    UsesList = nested.UsesList;
    if (ok) {
        // Take the unit's program over whole.
        auto program = std::make_unique<TqsXMLItem>();
        // Every child of the unit's root, its types element included, moves into a new program
        // item. The nested script's storage is adopted before nested goes out of scope.
        TqsXMLItem *root = nested.FILScript.Root();
        program->Name = root->Name;
        program->ReserveItems(root->Count());
        while (root->Count() > 0)
            program->AddItem(root->Items(0));
        FILScript.AdoptStorage(nested.FILScript);
        FUnits.push_back(std::move(program));
        unit = int(FUnits.size()) - 1;
    } else if (!FError.set) {
        // The innermost failing unit is the one reported.
        FError = Error{true, false, true, FProgram->ErrorMsg, FProgram->ErrorPos};
        // A deeper unit may already have set ErrorUnit; only an empty one is filled here.
        if (FProgram->ErrorUnit.isEmpty())
            FProgram->ErrorUnit = name;
    } else {
        FProgram->ErrorUnit = unitBefore; // our own earlier error wins
    }
    return true;
}
