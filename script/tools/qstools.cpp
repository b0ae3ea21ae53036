/*
 * Helpers the script engine uses to check types and to read declaration and literal text.
 * StrToVarType maps a type name to a TqsVarType by looking it up in the script. TypesCompatible
 * builds on it and calls ClassesCompatible for class types, and AssignCompatible adds one extra
 * rule on top. ParseMethodSyntax turns a declaration into a TqsVariable holding TqsParamItem
 * children. It uses StrToVarType for each type and ParserStringToVariant for default values.
 * qsPosToPoint turns "line:col" texts into points.
 */
#include "script/tools/qstools.h"

#include "platform/rtl/formatsettings.h"
#include "script/core/qsscript.h"
#include "script/items/qsclasses.h"
#include "script/parser/qsparser.h"

TqsVarType StrToVarType(const QString &typeName, const TqsScript *script)
{
    // Without a script, or for an empty name, nothing is looked up and the result is qvtClass, so
    // a declaration with no result type also gets qvtClass.
    if (script && !typeName.isEmpty())
        if (auto *v = dynamic_cast<TqsCustomVariable *>(script->Find(typeName)))
            return v->FTyp;
    return qvtClass;
}

bool ClassesCompatible(const QString &class1, const QString &class2, const TqsScript *script)
{
    // With no script, inheritance cannot be seen, so only equal names (ignoring case) match.
    if (!script)
        return class1.compare(class2, Qt::CaseInsensitive) == 0;
    const TqsClassVariable *c1 = script->FindClass(class1), *c2 = script->FindClass(class2);
    // An unregistered name on either side makes the classes incompatible.
    return c1 && c2 && c2->InheritsFrom(c1);
}

bool TypesCompatible(const TqsTypeRec &t1, const TqsTypeRec &t2, const TqsScript *script)
{
    const TqsVarType g = t2.Typ;
    // t1 is the expected type and t2 the given one, and the relation is not symmetric. An expected
    // Integer accepts an Extended, but an expected Extended rejects an enumeration, while an
    // expected Integer accepts one.
    switch (t1.Typ) {
    case qvtInt:
    case qvtInt64: return g == qvtInt || g == qvtFloat || g == qvtVariant || g == qvtEnum || g == qvtInt64;
    case qvtBool: return g == qvtBool || g == qvtVariant;
    case qvtFloat: return g == qvtInt || g == qvtFloat || g == qvtVariant;
    case qvtChar:
    case qvtString: return g == qvtChar || g == qvtString || g == qvtVariant;
    case qvtClass: return g == qvtVariant || (g == qvtClass && ClassesCompatible(t1.TypeName, t2.TypeName, script));
    case qvtArray: return g == qvtArray || g == qvtVariant;
    case qvtVariant: return true;
    case qvtEnum:
        return g == qvtInt || g == qvtVariant || g == qvtInt64
               || (g == qvtEnum && t1.TypeName.compare(t2.TypeName, Qt::CaseInsensitive) == 0);
    case qvtConstructor: return false;
    }
    return false;
}

bool AssignCompatible(const TqsTypeRec &left, const TqsTypeRec &right, const TqsScript *script)
{
    // For example, an Integer or Int64 on the left with Extended on the right gives false here,
    // although TypesCompatible would accept it.
    if ((left.Typ == qvtInt || left.Typ == qvtInt64) && right.Typ == qvtFloat)
        return false;
    return TypesCompatible(left, right, script);
}

QString qsFullTypeName(TqsVarType typ, const QString &typeName)
{
    switch (typ) {
    case qvtInt: return QStringLiteral("Integer");
    case qvtBool: return QStringLiteral("Boolean");
    case qvtFloat: return QStringLiteral("Extended");
    case qvtChar: return QStringLiteral("Char");
    case qvtString: return QStringLiteral("String");
    case qvtClass:
    case qvtEnum: return typeName;
    case qvtArray: return QStringLiteral("Array");
    case qvtInt64: return QStringLiteral("Int64");
    // qvtVariant and qvtConstructor both land here.
    default: return QStringLiteral("Variant");
    }
}

Variant ParserStringToVariant(const QString &s)
{
    if (s.isEmpty())
        return Variant::null();
    // "'abc'" gives "abc", and a lone "'" gives an empty string.
    if (s.startsWith(QLatin1Char('\'')))
        return Variant(s.mid(1, s.size() >= 2 ? s.size() - 2 : 0));
    bool ok = false;
    qint64 i;
    // "$FF" and "0xFF" are both read in base 16 and give 255.
    if (s.startsWith(QLatin1Char('$')))
        i = s.mid(1).toLongLong(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        i = s.mid(2).toLongLong(&ok, 16);
    else
        i = s.toLongLong(&ok, 10);
    // Values inside the signed 32-bit range become int, others stay 64-bit, so 2147483648 gives an
    // Int64.
    if (ok)
        return i > 2147483647 || i < -2147483647 - 1 ? Variant(i) : Variant(int(i));
    // "." is the decimal point of every language, whatever the process's settings.
    const double d = s.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return Variant(d);
}

TqsCustomVariable *ParseMethodSyntax(const QString &syntax, const TqsScript *script)
{
    TqsParser p;
    // Byte codes 128 to 255 become identifier characters, so names that use them are read whole.
    if (script && script->ExtendedCharset)
        for (int c = 128; c < 256; ++c)
            p.AddIdentChar(c);
    p.SetText(syntax);
    auto *item = new TqsVariable;
    QString word = p.GetIdent();
    // "macrofunction" sets the flag, and mid(5) leaves "function" as the kind word.
    if (word.toLower().startsWith(QLatin1String("macro"))) {
        item->FIsMacro = true;
        word = word.mid(5);
    }
    item->SetName(p.GetIdent());
    QString resultType;
    if (word.compare(QLatin1String("function"), Qt::CaseInsensitive) == 0) {
        // The last colon in the whole text is the one after the closing parenthesis, so parameter
        // types before it do not interfere. Only "function" gets a result type.
        const qsizetype colon = syntax.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            TqsParser rp;
            rp.SetText(syntax.mid(colon + 1));
            resultType = rp.GetIdent();
        }
    }
    item->FTyp = StrToVarType(resultType, script);
    item->FTypeName = resultType;
    p.SkipSpaces();
    // Without "(" the item has its name and result type but no parameters.
    if (p.GetChar() != QLatin1String("("))
        return item;
    for (;;) {
        p.SkipSpaces();
        QString w = p.GetIdent();
        bool isVar = false;
        if (w.compare(QLatin1String("var"), Qt::CaseInsensitive) == 0) {
            isVar = true;
            w = p.GetIdent();
        } else if (w.compare(QLatin1String("const"), Qt::CaseInsensitive) == 0) {
            w = p.GetIdent();
        }
        // "const" is skipped and has no effect on the parameter. An empty identifier (for example
        // at ")") ends the list.
        if (w.isEmpty())
            break;
        QStringList names{w};
        bool typed = false;
        // Collects a group such as "a, b: Integer", whose names share one type.
        for (;;) {
            p.SkipSpaces();
            const QString c = p.GetChar();
            if (c == QLatin1String(",")) {
                names << p.GetIdent();
                continue;
            }
            typed = c == QLatin1String(":");
            break;
        }
        // A group without ":" silently ends the parameter list.
        if (!typed)
            break;
        const QString typ = p.GetIdent();
        Variant def = Variant::null();
        p.SkipSpaces();
        QString next = p.GetChar();
        if (next == QLatin1String("=")) {
            p.SkipSpaces();
            QString lit = p.GetNumber();
            if (lit.isEmpty())
                lit = p.GetString();
            // Neither a number nor a string: a "-" followed by a number is read as a negative
            // literal. Otherwise the position is restored so the text can be read as an
            // identifier.
            if (lit.isEmpty()) {
                const int at = p.Position();
                if (p.GetChar() == QLatin1String("-")) {
                    const QString n = p.GetNumber();
                    if (!n.isEmpty())
                        lit = QLatin1Char('-') + n;
                    else
                        p.SetPosition(at);
                } else
                    p.SetPosition(at);
            }
            if (!lit.isEmpty()) {
                // A literal that fails to convert leaves no default instead of raising.
                try {
                    def = ParserStringToVariant(lit);
                } catch (const Exception &) {
                    def = Variant::null();
                }
            } else {
                // An identifier default takes the current value of the script item of that name;
                // unknown names give no default.
                const QString id = p.GetIdent();
                if (script)
                    if (auto *v = dynamic_cast<TqsCustomVariable *>(script->Find(id)))
                        def = v->GetValue();
            }
            p.SkipSpaces();
            next = p.GetChar();
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto *param = new TqsParamItem;
            param->SetName(names[i]);
            param->SetType(StrToVarType(typ, script), typ);
            param->FIsVarParam = isVar;
            // Only the last name of a group receives the default, so in "a, b: Integer = 1" only b
            // is optional. A Null default never marks a parameter optional.
            if (i + 1 == names.size() && !def.isNull()) {
                param->FDefValue = def;
                param->FIsOptional = true;
                param->FValue = def;
            }
            item->AddParam(param);
        }
        // ";" starts the next group; ")" or anything else ends the list.
        if (next != QLatin1String(";"))
            break;
    }
    return item;
}

QPoint qsPosToPoint(QStringView pos)
{
    if (pos.isEmpty())
        return QPoint(0, 0);
    const qsizetype colon = pos.indexOf(QLatin1Char(':'));
    bool ok1 = false, ok2 = false;
    // "12:5" gives QPoint(5, 12). Text without a colon leaves both flags false and raises.
    const int line = colon >= 0 ? pos.left(colon).toInt(&ok1) : 0;
    const int col = colon >= 0 ? pos.mid(colon + 1, 255).toInt(&ok2) : 0;
    if (!ok1 || !ok2)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(pos));
    return QPoint(col, line);
}
