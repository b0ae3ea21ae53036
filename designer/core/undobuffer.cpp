/*
 * Keeps the designer's undo and redo histories as whole serialized snapshots of one component, in
 * two stacks of memory streams. push writes a snapshot while picture views store only their cache
 * index, and load reads a snapshot back into the same component, then asks the picture cache to
 * restore each picture view. The last undo entry is the current state, which is why GetUndo loads
 * the entry before it.
 */
#include "designer/core/undobuffer.h"

#include "platform/rtl/stream.h"
#include "report/document/kvlreport.h"
#include "report/views/kvlpicture.h"
#include "report/views/picturecache.h"

namespace {

// Depth-first: the component itself, then each child's subtree.
void collectPictures(TkvlComponent *c, std::vector<TkvlPictureView *> &out)
{
    if (auto *p = rtl_cast<TkvlPictureView>(c))
        out.push_back(p);
    for (TkvlComponent *child : c->Objects())
        collectPictures(child, out);
}

// While a snapshot is written, picture views store their cache index instead of their
// picture; their switches are put back however the writing ends.
class IndexOnlyPictures {
public:
    // Every picture view in the tree is switched to store only its index; the destructor restores
    // both switches even when SaveToStream throws.
    explicit IndexOnlyPictures(TkvlComponent *root)
    {
        std::vector<TkvlPictureView *> views;
        collectPictures(root, views);
        FSaved.reserve(views.size());
        for (TkvlPictureView *v : views) {
            FSaved.push_back({v, v->PictureStored, v->ImageIndexStored});
            v->PictureStored = false;
            v->ImageIndexStored = true;
        }
    }
    ~IndexOnlyPictures()
    {
        for (const Saved &s : FSaved) {
            s.view->PictureStored = s.picture;
            s.view->ImageIndexStored = s.index;
        }
    }
    IndexOnlyPictures(const IndexOnlyPictures &) = delete;
    IndexOnlyPictures &operator=(const IndexOnlyPictures &) = delete;

private:
    struct Saved {
        TkvlPictureView *view;
        bool picture, index;
    };
    std::vector<Saved> FSaved;
};

} // namespace

TkvlUndoBuffer::TkvlUndoBuffer() = default;
TkvlUndoBuffer::~TkvlUndoBuffer() = default;

void TkvlUndoBuffer::push(Stack &stack, TkvlComponent *ReportComponent)
{
    auto snapshot = std::make_unique<TMemoryStream>();
    {
        IndexOnlyPictures guard(ReportComponent);
        ReportComponent->SaveToStream(*snapshot, true, false);
    }
    stack.push_back(std::move(snapshot));
}

void TkvlUndoBuffer::AddUndo(TkvlComponent *ReportComponent) { push(FUndo, ReportComponent); }

void TkvlUndoBuffer::AddRedo(TkvlComponent *ReportComponent) { push(FRedo, ReportComponent); }

void TkvlUndoBuffer::load(TMemoryStream &Snapshot, TkvlComponent *ReportComponent)
{
    Snapshot.SetPosition(0);
    TkvlReport *report = rtl_cast<TkvlReport>(ReportComponent);
    // Reloading is set while loading, and ReloadingScope puts back the earlier value, also when
    // LoadFromStream throws.
    const bool wasReloading = report && report->Reloading;
    struct ReloadingScope {
        TkvlReport *r;
        bool was;
        ~ReloadingScope()
        {
            if (r)
                r->Reloading = was;
        }
    } scope{report, wasReloading};
    if (report)
        report->Reloading = true;
    ReportComponent->LoadFromStream(Snapshot);
    // Snapshots hold only image indexes, so each picture view fetches its picture from the cache
    // after the load.
    if (FPictureCache) {
        std::vector<TkvlPictureView *> views;
        collectPictures(ReportComponent, views);
        for (TkvlPictureView *v : views)
            FPictureCache->GetPicture(v);
    }
}

bool TkvlUndoBuffer::GetUndo(TkvlComponent *ReportComponent)
{
    if (FUndo.size() < 2)
        return false;
    // Example: snapshots A, B, C with C current: B is loaded and C dropped, leaving A, B.
    load(*FUndo[FUndo.size() - 2], ReportComponent);
    FUndo.pop_back();
    return true;
}

bool TkvlUndoBuffer::GetRedo(TkvlComponent *ReportComponent)
{
    if (FRedo.empty())
        return false;
    load(*FRedo.back(), ReportComponent);
    FRedo.pop_back();
    return true;
}

bool TkvlUndoBuffer::RestoreUndo(int Index, TkvlComponent *ReportComponent)
{
    if (Index < 0 || size_t(Index) >= FUndo.size())
        return false;
    load(*FUndo[size_t(Index)], ReportComponent);
    // Keeps entries 0 to Index-1; the loaded snapshot is dropped too.
    FUndo.resize(size_t(Index));
    return true;
}

// at() throws std::out_of_range for an index outside the stack.
const QByteArray &TkvlUndoBuffer::UndoSnapshot(int Index) const { return FUndo.at(size_t(Index))->Bytes(); }
