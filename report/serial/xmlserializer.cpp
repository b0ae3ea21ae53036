/*
 * Reads and writes report objects as XML elements whose attribute text holds their published
 * properties. Writing goes from writeItem, which makes one element per object and recurses into
 * its children, to AppendObjXML, which walks the class's properties and leaves out values equal to
 * the ancestor's or to the declared default. Nested class properties become dotted attribute
 * names. Reading goes from ReadRootComponent through readItem, which finds or creates each object,
 * to XMLToObj, applyAttr and applyProp, which parse, bound and set each attribute. Component
 * references are queued in Fixups and resolved only after the whole tree is read, and Loaded runs
 * after that. Problems go into Errors instead of stopping the read.
 */
#include "report/serial/xmlserializer.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/reflect/classinfo.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/variant.h"
#include "report/core/kvlobjects.h"
#include "report/core/kvlresourcetext.h"
#include "report/pages/kvlreportpage.h"
#include "report/pages/pagebounds.h"
#include "report/serial/propdata.h"
#include "report/utils/components.h"
#include "report/utils/numbers.h"
#include "report/xml/xmldocument.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

using rtl::PropInfo;
using rtl::TypeKind;

namespace {

// A function-local static, so the record exists on its first use whatever the order of static
// initialization. kvlSetMemoTextAccess overwrites it.
TkvlMemoTextAccess &memoAccess()
{
    static TkvlMemoTextAccess a;
    return a;
}

// Objects nested deeper than this are not read (their subtree is listed once as an error).
constexpr int kMaxObjectDepth = 256;
// Sizes and positions of objects, in pixels.
constexpr double kMaxPixels = kvlMaxTemplateMm * kvlPixelsPerMm;
// Checked in AppendObjXML, which writes nothing for an object at this depth.
constexpr int kMaxWriteDepth = 32;

const QString &crlf()
{
    static const QString s = QStringLiteral("\r\n");
    return s;
}

// False until both MemoClass and GetText have been set.
bool isMemo(const TPersistent *obj)
{
    const TkvlMemoTextAccess &a = memoAccess();
    return a.MemoClass && a.GetText && obj->ClassType()->inheritsFrom(a.MemoClass);
}

// The final CRLF is dropped, so "a\r\n" and "a" compare equal against the ancestor and are saved
// without a trailing line break.
QString memoText(TPersistent *obj)
{
    QString t = memoAccess().GetText(obj);
    if (t.endsWith(crlf()))
        t.chop(2);
    return t;
}

// Only texts containing one of these characters go through kvlStrToXML. Any other text is appended
// unchanged.
bool needsEscape(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0 || u == '\n' || u == '\r' || u == '"' || u == '&' || u == '<' || u == '>')
            return true;
    }
    return false;
}

void appendEscaped(QString &out, const QString &s)
{
    if (needsEscape(s))
        out += kvlStrToXML(s);
    else
        out += s;
}

QString unescape(QStringView v)
{
    return v.contains(u'&') ? kvlXMLToStr(v.toString()) : v.toString();
}

// 24 bytes hold any int64, since the longest, -9223372036854775808, takes 20 characters.
void appendInt(QString &out, int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out += QLatin1StringView(buf, r.ptr - buf);
}

// Writes a space, the prefix, the name, '=' and the opening quote. For example, prefix "Font." and
// name "Size" give ` Font.Size="`.
void beginAttr(QString &out, QStringView add, QStringView name)
{
    out += u' ';
    out += add;
    out += name;
    out += u"=\"";
}

// Decimal integer, blanks around allowed; raises the usual conversion error otherwise.
int64_t parseInt(QStringView v)
{
    // The fast path takes ASCII texts of 1 to 31 characters. A leading '+' is skipped because
    // from_chars rejects it, so " +12 " gives 12. Anything else, such as an empty text, non-ASCII
    // characters or trailing junk, goes to StrToInt64.
    const QStringView t = v.trimmed();
    char buf[32];
    if (t.size() > 0 && t.size() < qsizetype(sizeof buf)) {
        qsizetype n = 0;
        for (QChar c : t) {
            if (c.unicode() > 127)
                break;
            buf[n++] = char(c.unicode());
        }
        if (n == t.size()) {
            int64_t out = 0;
            const char *b = buf + (buf[0] == '+' ? 1 : 0);
            const auto r = std::from_chars(b, buf + n, out);
            if (r.ec == std::errc() && r.ptr == buf + n)
                return out;
        }
    }
    return rtl::StrToInt64(v.toString());  // raises with the standard message (or takes hex)
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain decimals templates are made of ("12", "-3.5"): digits that fit a double exactly,
// divided once by an exact power of ten, round as the full conversion does.
bool parsePlainDecimal(QStringView v, double &out)
{
    // At most 15 digits fit a double exactly. One '.' or ',' is allowed, and a sign other than a
    // leading '-', blanks or an exponent make the fast path give up. For example, "-3.5" gives 35
    // / 1e1 = -3.5, and "5." gives 5 / 1e0.
    const qsizetype n = v.size();
    qsizetype i = 0;
    const bool negative = n > 0 && v[0] == u'-';
    if (negative)
        ++i;
    int64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Since the count is capped at 15, decimals stays within kExactPowers.
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - u'0');
            decimals += point;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    // A single division of two exact values is correctly rounded, so the result matches the full
    // conversion.
    out = double(digits) / kExactPowers[decimals];
    if (negative)
        out = -out;
    return true;
}

// A number with ',' or '.' as the decimal separator and blanks ignored.
double parseFloat(QStringView v)
{
    if (double plain; parsePlainDecimal(v, plain))
        return plain;
    char buf[64];
    qsizetype n = 0;
    bool ok = true;
    for (QChar c : v) {
        const char16_t u = c.unicode();
        if (u == ' ')
            continue;
        if (u > 127 || n >= qsizetype(sizeof buf) - 1) {
            ok = false;
            break;
        }
        buf[n++] = u == ',' ? '.' : char(u);
    }
    if (ok && n > 0) {
        double out = 0;
        const char *b = buf + (buf[0] == '+' ? 1 : 0);
        const auto r = std::from_chars(b, buf + n, out, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == buf + n && std::isfinite(out))
            return out;
    }
    return kvlStrToFloat(v.toString());  // raises the conversion error
}

QString outOfRange(QStringView Name, QStringView Text)
{
    return QStringLiteral("Valore fuori intervallo per %1: %2").arg(Name, Text);
}

// The unescaped characters are taken one byte each and decoded as UTF-8.
QString decodeOld(QStringView v)
{
    return QString::fromUtf8(unescape(v).toLatin1());
}

// An empty or null value, or one whose conversion throws, gives an empty text, which makes the
// writer skip the property.
QString variantText(TPersistent *obj, const PropInfo *p)
{
    Variant v;
    p->getVariant(obj, v);
    if (v.isEmptyOrNull())
        return QString();
    try {
        return v.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

// The same property in the ancestor, which is normally of the same class.
const PropInfo *ancestorProp(TPersistent *ancestor, const PropInfo *p, int index)
{
    // The usual case is the same class, where the property sits at the same index. Otherwise it is
    // found by name, and a kind that differs counts as no match.
    const rtl::ClassInfo *ac = ancestor->ClassType();
    if (index < ac->propCount() && ac->prop(index) == p)
        return p;
    const PropInfo *q = ac->findProp(rtl::PropKey(p->name()));
    return q && q->kind() == p->kind() ? q : nullptr;
}

QString errorText(const std::exception &e)
{
    if (auto *x = dynamic_cast<const Exception *>(&e))
        return x->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void kvlSetMemoTextAccess(const TkvlMemoTextAccess &Access) { memoAccess() = Access; }
const TkvlMemoTextAccess &kvlMemoTextAccess() { return memoAccess(); }

// Sorted with duplicates ignored, so an error repeated by many objects is listed once.
TkvlXMLSerializer::TkvlXMLSerializer(TStream *AStream) : Stream(AStream)
{
    Errors.SetSorted(true);
    Errors.SetDuplicates(dupIgnore);
}

TkvlXMLSerializer::~TkvlXMLSerializer() = default;

// ---- writing -----------------------------------------------------------------------------

QString TkvlXMLSerializer::ObjToXML(TPersistent *Obj, const QString &Add, TPersistent *Ancestor)
{
    QString out;
    AppendObjXML(out, Obj, Add, Ancestor);
    return out;
}

void TkvlXMLSerializer::AppendObjXML(QString &out, TPersistent *Obj, QStringView Add, TPersistent *Ancestor)
{
    // Owned objects nest a few levels at most; deeper means an object that holds itself.
    if (!Obj || FWriteDepth >= kMaxWriteDepth)
        return;
    ++FWriteDepth;
    struct DepthOut {
        int &d;
        ~DepthOut() { --d; }
    } depthOut{FWriteDepth};
    // The ancestor is looked up by the component's name when none was given. An object that is its
    // own ancestor is compared with nothing. With SaveAncestorOnly, the ancestor's own values are
    // written and compared with nothing.
    auto *kc = rtl_cast<TkvlComponent>(Obj);
    if (kc && !Ancestor && OnGetAncestor)
        OnGetAncestor(kc->Name(), Ancestor);
    if (Ancestor == Obj)
        Ancestor = nullptr;
    if (Ancestor && SaveAncestorOnly && rtl_cast<TkvlComponent>(Ancestor)) {
        Obj = Ancestor;
        Ancestor = nullptr;
        kc = rtl_cast<TkvlComponent>(Obj);
    }
    if (kc)
        kc->IsWriting = true;
    struct WritingOff {
        TkvlComponent *c;
        ~WritingOff()
        {
            if (c)
                c->IsWriting = false;
        }
    } writingOff{kc};

    const rtl::ClassInfo *cls = Obj->ClassType();
    // With SerializeDefaultValues set, every stored value is written, whatever the ancestor or the
    // default.
    const bool defaults = SerializeDefaultValues;
    QString sub;  // reused prefix for nested objects
    for (int i = 0; i < cls->propCount(); ++i) {
        const PropInfo *p = cls->prop(i);
        if (p->kind() == TypeKind::Method || !p->isReadable() || !p->isStored(Obj))
            continue;
        const PropInfo *ap = Ancestor ? ancestorProp(Ancestor, p, i) : nullptr;
        switch (p->kind()) {
        case TypeKind::Integer:
        case TypeKind::Int64:
        case TypeKind::Char:
        case TypeKind::Set:
        case TypeKind::Enumeration: {
            const int64_t v = p->getOrd(Obj);
            // A value equal to the ancestor's is skipped. With no ancestor property, a value equal
            // to the declared default is skipped, for example an Integer with default 0 that holds
            // 0. Enumerations are written by name, and the other ordinals in decimal.
            if (!defaults) {
                if (ap) {
                    if (ap->getOrd(Ancestor) == v)
                        continue;
                } else if (p->hasDefault() && p->defaultOrd() == v) {
                    continue;
                }
            }
            beginAttr(out, Add, p->name());
            if (p->kind() == TypeKind::Enumeration)
                out += p->type()->enumName(int(v));
            else
                appendInt(out, v);
            out += u'"';
            break;
        }
        case TypeKind::Float: {
            const double v = p->getFloat(Obj);
            // Floats are compared only with the ancestor, within 0.000001, and have no default
            // check.
            if (!defaults && ap && std::fabs(ap->getFloat(Ancestor) - v) < 0.000001)
                continue;
            beginAttr(out, Add, p->name());
            out += rtl::FloatToStr(v);
            out += u'"';
            break;
        }
        case TypeKind::String: {
            const QString v = p->getStr(Obj);
            // An empty string is never written.
            if (v.isEmpty() || (!defaults && ap && ap->getStr(Ancestor) == v))
                continue;
            beginAttr(out, Add, p->name());
            appendEscaped(out, v);
            out += u'"';
            break;
        }
        case TypeKind::Variant: {
            const QString v = variantText(Obj, p);
            if (v.isEmpty() || (!defaults && ap && variantText(Ancestor, ap) == v))
                continue;
            beginAttr(out, Add, p->name());
            appendEscaped(out, v);
            out += u'"';
            break;
        }
        case TypeKind::Component: {
            auto *c = rtl_cast<TComponent>(p->getObject(Obj));
            // Equal names, compared without case, or both references empty, are skipped. When only
            // the ancestor holds a reference, "nil" is written so that reading clears it. Other
            // references are written as full names relative to Owner.
            if (ap) {
                auto *a = rtl_cast<TComponent>(ap->getObject(Ancestor));
                if (!defaults && ((!a && !c) || (a && c && a->Name().compare(c->Name(), Qt::CaseInsensitive) == 0)))
                    continue;
                if (a && !c) {
                    beginAttr(out, Add, p->name());
                    out += u"nil\"";
                    continue;
                }
            }
            if (!c)
                continue;
            const QString name = kvlGetFullName(Owner, c);
            if (name.isEmpty())
                continue;
            beginAttr(out, Add, p->name());
            appendEscaped(out, name);
            out += u'"';
            break;
        }
        // Written under the attribute name plus ".Text", without the final CRLF. applyAttr reads
        // it back through that dotted name.
        case TypeKind::StringList: {
            QString v = p->getStr(Obj);
            if (v.endsWith(crlf()))
                v.chop(2);
            if (!defaults && ap) {
                QString a = ap->getStr(Ancestor);
                if (a.endsWith(crlf()))
                    a.chop(2);
                if (a == v)
                    continue;
            }
            out += u' ';
            out += Add;
            out += p->name();
            out += u".Text=\"";
            appendEscaped(out, v);
            out += u'"';
            break;
        }
        case TypeKind::Class: {
            TPersistent *child = p->getObject(Obj);
            if (!child)
                continue;
            TPersistent *achild = ap ? ap->getObject(Ancestor) : nullptr;
            // The nested object's attributes are written with the dotted prefix, for example
            // "Font.", and are compared with the ancestor's nested object.
            sub.clear();
            sub += Add;
            sub += p->name();
            sub += u'.';
            AppendObjXML(out, child, sub, achild);
            break;
        }
        default:
            break;
        }
    }

    // The memo text is written unless an ancestor memo has the same text, with SaveAncestorOnly
    // off.
    if (isMemo(Obj)) {
        const QString t = memoText(Obj);
        if (!(Ancestor && isMemo(Ancestor) && !SaveAncestorOnly && memoText(Ancestor) == t)) {
            beginAttr(out, Add, u"Text");
            appendEscaped(out, t);
            out += u'"';
        }
    }

    // Objects that do not write their own nested elements get their extra binary data as
    // upper-case hex. It is left out when it equals the data the ancestor writes.
    if (!(kc && kc->HasStyle(csHandlesNestedProperties) && HandleNestedProperties)) {
        const QByteArray data = kvlserial::WritePropData(Obj, Ancestor, *this);
        if (!data.isEmpty()) {
            if (Ancestor && !SaveAncestorOnly && kvlserial::WritePropData(Ancestor, nullptr, *this) == data)
                return;
            beginAttr(out, Add, u"PropData");
            out += QString::fromLatin1(data.toHex().toUpper());
            out += u'"';
        }
    }
}

template <class Fill> QString TkvlXMLSerializer::buildText(Fill &&fill)
{
    // A text written while another is being built (a nested object's) gets a buffer of its own.
    QString own;
    // The shared FText is reused. A call made while it is in use gets a local buffer, and the
    // guard restores the flag on any exit.
    QString &text = FTextBusy ? own : FText;
    const bool wasBusy = FTextBusy;
    FTextBusy = true;
    struct Release {
        bool &busy;
        bool was;
        ~Release() { busy = was; }
    } release{FTextBusy, wasBusy};
    text.resize(0);
    if (text.capacity() < 1024)
        text.reserve(1024);  // room for most objects' attributes at once
    fill(text);
    // The text is copied out, so FText can be reused by the next call.
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

void TkvlXMLSerializer::writeItem(TkvlComponent *Obj, TkvlXMLItem *Item, bool IsRoot, bool SaveChildren,
                                  bool Streaming)
{
    // Objects from an ancestor are written as "inherited" elements unless streaming. The root
    // element has no Name attribute, and children are written recursively as sub-elements.
    Item->SetName(Obj->GetIsAncestor() && !Streaming ? QStringLiteral("inherited") : Obj->ClassName());
    Item->SetText(buildText([&](QString &text) {
        if (!IsRoot) {
            text += u"Name=\"";
            text += Obj->Name();
            text += u'"';
        }
        AppendObjXML(text, Obj, QStringView(), nullptr);
    }));
    if (HandleNestedProperties && Obj->HasStyle(csHandlesNestedProperties))
        Obj->WriteNestedProperties(Item);
    if (SaveChildren)
        for (TkvlComponent *c : Obj->Objects())
            writeItem(c, Item->Add(), false, SaveChildren, Streaming);
}

void TkvlXMLSerializer::WriteRootComponent(TkvlComponent *Root, bool SaveChildren, TkvlXMLItem *Item, bool Streaming)
{
    if (!Root)
        return;
    // References are named relative to Owner, which is the root when nothing else is set.
    if (!Owner)
        Owner = Root;
    std::unique_ptr<TkvlXMLDocument> doc;
    if (!Item) {
        doc = std::make_unique<TkvlXMLDocument>();
        doc->SetAutoIndent(true);
        Item = doc->Root();
    }
    writeItem(Root, Item, true, SaveChildren, Streaming);
    if (OnSaveCustomData)
        OnSaveCustomData(Item->Add(QStringLiteral("KvlCustomData")));
    // Only a document made here is saved. A caller's item is left for the caller to use.
    if (doc && Stream)
        doc->SaveToStream(*Stream);
}

QString TkvlXMLSerializer::WriteComponentStr(TPersistent *Obj)
{
    return buildText([&](QString &out) {
        out += Obj->ClassName();
        AppendObjXML(out, Obj, QStringView(), nullptr);
    });
}

void TkvlXMLSerializer::WriteComponent(TPersistent *Obj)
{
    if (!Stream)
        return;
    // Writes a single self-closing element with no header, "<Class attrs/>", in UTF-8, which
    // ReadComponent reads back.
    QByteArray bytes = "<";
    bytes += WriteComponentStr(Obj).toUtf8();
    bytes += "/>";
    Stream->WriteBytes(bytes);
}

// ---- reading -----------------------------------------------------------------------------

void TkvlXMLSerializer::XMLToObj(QStringView Text, TPersistent *Obj)
{
    if (!Obj)
        return;
    // References read inside this object are recorded with it as their holder. The outer holder is
    // restored at the end, so nested calls keep theirs.
    TComponent *savedHolder = FHolder;
    if (auto *c = rtl_cast<TComponent>(Obj))
        FHolder = c;
    // One pass over the text: names, '=' and the quotes are found by plain scans.
    const char16_t *t = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype i = 0;
    // Each round skips spaces, takes the name up to '=', and takes the value between the next two
    // quotes. The writer escapes quotes, so a value holds none. For example, `Name="Memo1" l="10"`
    // gives Name at position 0 and l at 1. A failing value is recorded and the scan goes on, but
    // broken structure ends the scan.
    for (int position = 0; i < n; ++position) {
        while (i < n && t[i] == u' ')
            ++i;
        qsizetype eq = i;
        while (eq < n && t[eq] != u'=')
            ++eq;
        if (eq >= n)
            break;
        QStringView name = Text.mid(i, eq - i);
        while (!name.isEmpty() && name.back() == u' ')
            name.chop(1);
        if (name.isEmpty())
            break;
        qsizetype q1 = eq + 1;
        while (q1 < n && t[q1] != u'"')
            ++q1;
        if (q1 >= n) {
            AddError(QStringLiteral("Attributo senza valore: ") + name.toString());
            break;
        }
        qsizetype q2 = q1 + 1;
        while (q2 < n && t[q2] != u'"')
            ++q2;
        if (q2 >= n) {
            AddError(QStringLiteral("Valore senza virgolette di chiusura: ") + name.toString());
            break;
        }
        try {
            applyAttr(Obj, name, Text.mid(q1 + 1, q2 - q1 - 1), position);
        } catch (const std::exception &e) {
            AddError(errorText(e));
        }
        i = q2 + 1;
    }
    FHolder = savedHolder;
}

// The objects of a template mostly repeat their attributes in the same order: the property
// found for a class at a position serves the next object of that class at that position.
const PropInfo *TkvlXMLSerializer::propOf(const rtl::ClassInfo *Class, QStringView Name, int Position)
{
    // 64 slots, one per attribute position. A slot answers only for the same class and the same
    // name. Otherwise it is overwritten with the new lookup.
    constexpr int kRemembered = 64;
    if (Position < 0 || Position >= kRemembered)
        return Class->findProp(Name);
    if (FPropAt.size() <= size_t(Position))
        FPropAt.resize(size_t(Position) + 1);
    RememberedProp &r = FPropAt[size_t(Position)];
    if (r.Class == Class && r.Prop && QStringView(r.Prop->name()) == Name)
        return r.Prop;
    r.Class = Class;
    r.Prop = Class->findProp(Name);
    return r.Prop;
}

void TkvlXMLSerializer::applyAttr(TPersistent *Obj, QStringView Name, QStringView Value, int Position)
{
    const auto dotIn = [](QStringView s) {
        for (qsizetype i = 0; i < s.size(); ++i)
            if (s[i] == u'.')
                return i;
        return qsizetype(-1);
    };
    // Walk the dotted path through owned objects.
    qsizetype dot;
    while ((dot = dotIn(Name)) >= 0) {
        // Properties reached through a dotted path skip the position cache, whose slots hold only
        // top-level properties. Each segment must be a class property with an object, and a string
        // list accepts only ".Text". Any other path is ignored.
        Position = -1;
        const QStringView part = Name.left(dot);
        const PropInfo *p = Obj->ClassType()->findProp(part);
        if (!p)
            return;
        const QStringView rest = Name.mid(dot + 1);
        if (p->kind() == TypeKind::StringList) {
            if (rest == u"Text" && p->isWritable())
                p->setStr(Obj, unescape(Value));
            return;
        }
        if (p->kind() != TypeKind::Class)
            return;
        Obj = p->getObject(Obj);
        if (!Obj)
            return;
        Name = rest;
    }

    // Single-letter attributes are short forms. l, t, w and h set the bounds within kMaxPixels, x
    // sets a memo's text, and u sets it with old-format decoding. Other single letters go to the
    // normal property lookup.
    if (Name.size() == 1) {
        auto *kc = rtl_cast<TkvlComponent>(Obj);
        switch (Name[0].unicode()) {
        case 'l':
            if (kc)
                kc->SetLeft(bounded(parseFloat(Value), kMaxPixels, u"Left", Value));
            return;
        case 't':
            if (kc)
                kc->SetTop(bounded(parseFloat(Value), kMaxPixels, u"Top", Value));
            return;
        case 'w':
            if (kc)
                kc->SetWidth(bounded(parseFloat(Value), kMaxPixels, u"Width", Value));
            return;
        case 'h':
            if (kc)
                kc->SetHeight(bounded(parseFloat(Value), kMaxPixels, u"Height", Value));
            return;
        case 'x':
            if (isMemo(Obj))
                memoAccess().SetText(Obj, unescape(Value));
            return;
        case 'u':
            if (isMemo(Obj))
                memoAccess().SetText(Obj, OldFormat ? decodeOld(Value) : unescape(Value));
            return;
        default:
            break;
        }
    }
    if (Name.size() == 8 && Name == u"PropData") {
        kvlserial::ReadPropData(Obj, QByteArray::fromHex(Value.toLatin1()), *this);
        return;
    }
    if (Name.size() == 4) {
        if (Name == u"Text" && isMemo(Obj)) {
            memoAccess().SetText(Obj, OldFormat ? decodeOld(Value) : unescape(Value));
            return;
        }
        // A report's Name is never taken from the text.
        if (Name == u"Name" && Obj->Is<TkvlReport>())
            return;
    }
    const PropInfo *p = propOf(Obj->ClassType(), Name, Position);
    if (!p || !p->isWritable())
        return;
    applyProp(Obj, p, Value);
}

void TkvlXMLSerializer::applyProp(TPersistent *Obj, const PropInfo *p, QStringView Value)
{
    switch (p->kind()) {
    case TypeKind::Integer:
    case TypeKind::Char: {
        // Out of range would wrap silently into another value.
        int64_t v = parseInt(Value);
        // The range INT32_MIN..UINT32_MAX lets unsigned 32-bit values through, and Char must fit
        // 0..0xFFFF. Either failure throws ERangeError, which XMLToObj records.
        const bool ok = p->kind() == TypeKind::Char ? (v >= 0 && v <= 0xFFFF)
                                                    : (v >= INT32_MIN && v <= int64_t(UINT32_MAX));
        if (!ok)
            throw ERangeError(outOfRange(p->name(), Value));
        // A page makes one text per column: no more columns than can be seen.
        if (auto *page = rtl_cast<TkvlReportPage>(Obj); page && v > kvlMaxColumns(*page) && p->name() == u"Columns") {
            AddError(outOfRange(p->name(), Value));
            v = kvlMaxColumns(*page);
        }
        p->setOrd(Obj, v);
        break;
    }
    case TypeKind::Set:
    case TypeKind::Int64:
        // Sets and Int64 values are not range-checked.
        p->setOrd(Obj, parseInt(Value));
        break;
    case TypeKind::Enumeration: {
        int64_t v = 0;
        if (!p->type()->textToOrd(Value.trimmed(), v))
            throw EPropertyError(QStringLiteral("Valore non valido per %1: \"%2\"").arg(p->name(), Value.toString()));
        p->setOrd(Obj, v);
        break;
    }
    case TypeKind::Float:
        // A report page measures in millimetres, everything else in pixels.
        p->setFloat(Obj, bounded(parseFloat(Value), Obj->Is<TkvlReportPage>() ? kvlMaxTemplateMm : kMaxPixels,
                                 p->name(), Value));
        break;
    case TypeKind::String:
        p->setStr(Obj, unescape(Value));
        break;
    case TypeKind::StringList:
        p->setStr(Obj, unescape(Value));
        break;
    case TypeKind::Variant:
        p->setVariant(Obj, Variant(unescape(Value)));
        break;
    case TypeKind::Component:
        // References are queued with their holder and resolved once every object exists, so an
        // object can refer to one written after it.
        Fixups.add(Obj, p, unescape(Value), FHolder);
        break;
    default:
        break;
    }
}

double TkvlXMLSerializer::bounded(double Value, double Limit, QStringView Name, QStringView Text)
{
    // For example, a Left of 1e12 records an error and becomes the limit, and -1e12 becomes minus
    // the limit.
    if (std::fabs(Value) <= Limit)
        return Value;
    AddError(outOfRange(Name, Text));
    return std::copysign(Limit, Value);
}

void TkvlXMLSerializer::readItem(TkvlXMLItem *Item, TkvlComponent *Parent, int Depth)
{
    // Custom data goes only to OnGetCustomData. Subtrees deeper than the limit are dropped with
    // one error.
    const QString &elem = Item->Name();
    if (elem.compare(QLatin1String("KvlCustomData"), Qt::CaseInsensitive) == 0) {
        if (OnGetCustomData)
            OnGetCustomData(Item);
        return;
    }
    if (Depth > kMaxObjectDepth) {
        AddError(QStringLiteral("Oggetti annidati troppo in profondità: ") + elem);
        return;
    }
    const bool inherited = elem.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0;
    const rtl::ClassInfo *cls = nullptr;
    if (!inherited) {
        // Elements of one class mostly follow each other.
        if (elem != FLastClassName || !FLastClass) {
            FLastClass = rtl::FindClass(elem);
            FLastClassName = elem;
        }
        cls = FLastClass;
        // Only report objects can be children in the tree.
        if (!cls || !cls->canCreate() || !cls->inheritsFrom(TkvlComponent::StaticClass())) {
            AddError(kvlResourceText(QStringLiteral("xrCantFindClass")) + u' ' + elem);
            return;
        }
    }
    TkvlComponent *obj = nullptr;
    // The text is read once here, into a buffer that serves every element in turn: the
    // document keeps no decoded copy of it.
    const QStringView text = Item->TextIn(FItemText);
    {
        // The name is looked up where it stands in the text unless it has escapes to decode.
        xml_detail::AttrSpan at;
        if (xml_detail::FindAttr(text, u"Name", at) && at.ValueEnd > at.ValueStart && Owner) {
            const QStringView name = text.mid(at.ValueStart, at.ValueEnd - at.ValueStart);
            // An object of that name already in Owner is updated instead of being created again.
            // An inherited element with no such object is skipped, since inherited elements are
            // never created.
            obj = rtl_cast<TkvlComponent>(Owner->FindComponent(name.contains(u'&') ? unescape(name) : name));
        }
    }
    if (!obj) {
        if (inherited)
            return;
        try {
            obj = static_cast<TkvlComponent *>(cls->create(Parent));
        } catch (const std::exception &e) {
            AddError(errorText(e));
            return;
        }
    }
    // The object is marked as loading and recorded, so Loaded runs only after references are
    // resolved.
    obj->BeginLoading();
    obj->IsLoading = true;
    FRead.emplace_back(obj);
    XMLToObj(text, obj);
    const bool nested = HandleNestedProperties && obj->HasStyle(csHandlesNestedProperties);
    // If the object is destroyed while its children are read, the reference clears and the loop
    // stops.
    const rtl::ComponentRef<TkvlComponent> self(obj);
    for (int i = 0; i < Item->Count() && self.get(); ++i) {
        TkvlXMLItem *child = Item->Items(i);
        if (nested && offerNested(obj, child))
            continue;
        readItem(child, obj, Depth + 1);
    }
}

bool TkvlXMLSerializer::offerNested(TkvlComponent *Obj, TkvlXMLItem *Child)
{
    // A thrown error counts as handled, so the element is not then read as a child object.
    try {
        return Obj->ReadNestedProperty(Child);
    } catch (const std::exception &e) {
        AddError(errorText(e));
        return true;
    }
}

void TkvlXMLSerializer::ReadRootComponent(TkvlComponent *Root, TkvlXMLItem *Item)
{
    if (!Root)
        return;
    if (!Owner)
        Owner = Root;
    std::unique_ptr<TkvlXMLDocument> doc;
    if (!Item) {
        if (!Stream)
            return;
        doc = std::make_unique<TkvlXMLDocument>();
        doc->LoadFromStream(Stream, false);
        // The document's old-version flag selects the decoding of memo text in applyAttr.
        OldFormat = doc->OldVersion();
        Item = doc->Root();
    }
    FRead.clear();
    Root->BeginLoading();
    Root->IsLoading = true;
    FRead.emplace_back(Root);
    XMLToObj(Item->Text(), Root);
    const bool nested = HandleNestedProperties && Root->HasStyle(csHandlesNestedProperties);
    for (int i = 0; i < Item->Count(); ++i) {
        TkvlXMLItem *child = Item->Items(i);
        if (nested && offerNested(Root, child))
            continue;
        readItem(child, Root, 1);
    }
    // References are resolved before any Loaded, so each object sees its links set. The list is
    // swapped out first. Objects destroyed meanwhile are skipped. Reports only have their loading
    // states cleared, and Loaded is not called for them.
    FixupReferences();
    std::vector<rtl::ComponentRef<TkvlComponent>> read;
    read.swap(FRead);
    for (const auto &ref : read) {
        TkvlComponent *c = ref.get();
        if (!c)
            continue;
        c->IsLoading = false;
        if (c->Is<TkvlReport>()) {
            c->SetState(csLoading | csReading, false);
            continue;
        }
        try {
            c->Loaded();
        } catch (const std::exception &e) {
            AddError(errorText(e));
        }
    }
}

TPersistent *TkvlXMLSerializer::ReadComponentStr(TComponent *Root, QStringView Text, bool DontFixup)
{
    Text = Text.trimmed();
    if (Text.isEmpty())
        return nullptr;
    // The class name ends at the first space, and the rest is attribute text. The new object is
    // owned by Root.
    qsizetype sp = Text.indexOf(u' ');
    const QStringView clsName = sp < 0 ? Text : Text.left(sp);
    const rtl::ClassInfo *cls = rtl::FindClass(clsName);
    if (!cls || !cls->canCreate()) {
        AddError(kvlResourceText(QStringLiteral("xrCantFindClass")) + u' ' + clsName.toString());
        return nullptr;
    }
    TPersistent *obj = nullptr;
    try {
        obj = cls->create(Root);
    } catch (const std::exception &e) {
        AddError(errorText(e));
        return nullptr;
    }
    if (!Owner)
        Owner = Root;
    const int pending = Fixups.count();
    XMLToObj(sp < 0 ? QStringView() : Text.mid(sp), obj);
    // With DontFixup, only the references queued before this call are kept. For example, with 2
    // pending and 5 after, the first 2 stay.
    if (DontFixup && Fixups.count() > pending) {
        // Drop only what this object added.
        rtl::FixupList keep;
        for (int i = 0; i < pending; ++i) {
            const auto &it = Fixups.item(i);
            keep.add(it.obj, it.prop, it.name, it.holder.get());
        }
        Fixups.clear();
        Fixups.append(keep);
    }
    return obj;
}

TPersistent *TkvlXMLSerializer::ReadComponent(TComponent *Root)
{
    if (!Stream)
        return nullptr;
    // One element as WriteComponent writes it: no header.
    TkvlXMLItem item;
    {
        TkvlXMLReader reader(*Stream);
        reader.ReadRootItem(&item);
    }
    return ReadComponentStr(Root, QString(item.Name() + u' ' + item.Text()));
}

void TkvlXMLSerializer::ReadPersistentStr(TComponent *Root, TPersistent *Obj, QStringView Text)
{
    if (!Owner)
        Owner = Root;
    // References are resolved as soon as the text is applied.
    XMLToObj(Text, Obj);
    FixupReferences();
}

// ---- references --------------------------------------------------------------------------

TComponent *TkvlXMLSerializer::findReference(const QString &Name) const
{
    // The owner's own object search runs first. kvlFindComponent is the second choice, and any
    // throw from it counts as not found.
    if (auto *kc = rtl_cast<TkvlComponent>(Owner)) {
        if (TkvlComponent *c = kc->FindObject(Name))
            return c;
    }
    try {
        return kvlFindComponent(Owner, Name);
    } catch (const std::exception &) {
        return nullptr;
    }
}

void TkvlXMLSerializer::FixupReferences()
{
    // The queue is moved out before resolving, so fixups added while setting references are left
    // for a later call. A reference whose holder is gone is dropped. "nil" or an empty name clears
    // the property. A name that cannot be found, or an object of the wrong class, goes to
    // UnresolvedReferences and leaves the property as it was.
    rtl::FixupList items;
    items.append(Fixups);
    Fixups.clear();
    for (int i = 0; i < items.count(); ++i) {
        const auto &it = items.item(i);
        if (it.held && !it.holder.get())
            continue;  // the referring object is gone
        try {
            if (it.name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0 || it.name.isEmpty()) {
                it.prop->setObject(it.obj, nullptr);
                continue;
            }
            TComponent *c = findReference(it.name);
            if (!c || (it.prop->allowedClass() && !c->InheritsFrom(it.prop->allowedClass()))) {
                UnresolvedReferences.append(it.name);
                continue;
            }
            it.prop->setObject(it.obj, c);
        } catch (const std::exception &e) {
            AddError(errorText(e));
        }
    }
}
