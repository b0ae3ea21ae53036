// Streaming of report objects through the serializer.
#include "platform/rtl/stream.h"
#include "report/core/kvlobjects.h"
#include "report/options/kvloptions.h"
#include "report/serial/xmlserializer.h"
#include "report/xml/xmlitem.h"

#include <mutex>
#include <optional>

namespace {

// Points the report at the serializer for the duration of a read or write.
struct SerializerScope {
    TkvlReport *report;
    TkvlXMLSerializer *previous;
    SerializerScope(TkvlReport *r, TkvlXMLSerializer *s) : report(r), previous(r ? r->XMLSerializer : nullptr)
    {
        if (report)
            report->XMLSerializer = s;
    }
    ~SerializerScope()
    {
        if (report)
            report->XMLSerializer = previous;
    }
};

// The serializer as a save of Obj sets it up.
void setUpWriter(TkvlXMLSerializer &s, TkvlComponent *Obj, TkvlReport *report, bool SaveDefaultValues)
{
    s.HandleNestedProperties = true;
    s.SaveAncestorOnly = Obj->AncestorOnlyStream;
    s.SerializeDefaultValues = SaveDefaultValues;
    s.Owner = report;
    if (report && (Obj->Is<TkvlReport>() || Obj->AncestorOnlyStream)) {
        s.OnGetAncestor = [report](const QString &Name, TPersistent *&Ancestor) { report->GetAncestor(Name, Ancestor); };
        if (Obj->Is<TkvlReport>() && !Obj->AncestorOnlyStream && report->OnSaveCustomData)
            s.OnSaveCustomData = report->OnSaveCustomData;
    }
}

// Reads the document Item, or Stream when Item is null, into Obj, as a load does.
void readInto(TkvlComponent *Obj, TStream *Stream, TkvlXMLItem *Item)
{
    if (!Obj->AncestorOnlyStream)
        Obj->Clear();
    TkvlXMLSerializer s(Stream);
    s.HandleNestedProperties = true;
    TkvlReport *report = Obj->GetReport();
    s.Owner = report;
    if (report && report->OnGetCustomData)
        s.OnGetCustomData = report->OnGetCustomData;
    std::optional<std::unique_lock<std::recursive_mutex>> lock;
    if (report && report->EngineOptions() && report->EngineOptions()->EnableThreadSafe)
        lock.emplace(kvlLoadingLock());
    SerializerScope scope(report, &s);
    struct ErrorsOut {
        TkvlReport *report;
        TkvlXMLSerializer &s;
        ~ErrorsOut()
        {
            if (report)
                report->Errors().AddStrings(s.Errors);
        }
    } errorsOut{report, s};
    s.ReadRootComponent(Obj, Item);
}

} // namespace

void TkvlComponent::SaveToStream(TStream &Stream, bool SaveChildren, bool SaveDefaultValues, bool Streaming)
{
    TkvlXMLSerializer s(&Stream);
    TkvlReport *report = GetReport();
    setUpWriter(s, this, report, SaveDefaultValues);
    SerializerScope scope(report, &s);
    s.WriteRootComponent(this, SaveChildren, nullptr, Streaming);
}

void TkvlComponent::LoadFromStream(TStream &Stream) { readInto(this, &Stream, nullptr); }

void TkvlComponent::Assign(TPersistent *Source)
{
    auto *src = rtl_cast<TkvlComponent>(Source);
    if (!src || src == this)
        return;
    if (src->Is<TkvlReport>() || Is<TkvlReport>()) {
        // A report's own save and load add their steps (compression, password).
        TMemoryStream m;
        src->SaveToStream(m, false, true, false);
        m.SetPosition(0);
        LoadFromStream(m);
        return;
    }
    // The element a save would write, read back without its text passing through a stream:
    // the prepared pages copy every object of a page this way.
    TkvlXMLItem item;
    {
        TkvlXMLSerializer s;
        TkvlReport *report = src->GetReport();
        setUpWriter(s, src, report, true);
        SerializerScope scope(report, &s);
        s.WriteRootComponent(src, false, &item, false);
    }
    readInto(this, nullptr, &item);
}

void TkvlComponent::AssignAll(TkvlComponent *Source, bool Streaming)
{
    if (!Source || Source == this)
        return;
    TMemoryStream m;
    Source->SaveToStream(m, true, true, Streaming);
    m.SetPosition(0);
    LoadFromStream(m);
}
