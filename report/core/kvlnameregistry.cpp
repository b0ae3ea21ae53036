/*
 * Keeps the name index of a tree of report objects and, for each stem, the numbers used after it.
 * The numbers are stored as sorted runs of consecutive numbers plus a holder count per number. add
 * and remove update both, count merges or splits runs, and lowestFreeNumber reads only the first
 * run.
 */
#include "report/core/kvlnameregistry.h"

#include "report/core/kvlcomponent.h"

#include <iterator>

namespace {

// A name as stem and number, when it ends in a number a generated name could have: digits
// without a leading zero after a non-empty stem, small enough for an int.
bool splitNumbered(QStringView name, QStringView &stem, int &number)
{
    // Walks back over trailing ASCII digits; "Memo12" leaves k at 4 and splits into stem "Memo"
    // and 12.
    qsizetype k = name.size();
    while (k > 0 && name[k - 1].unicode() >= '0' && name[k - 1].unicode() <= '9')
        --k;
    const qsizetype digits = name.size() - k;
    // Rejects all-digit names, names with no number, more than nine digits (nine always fit an
    // int) and a leading zero, so "Memo0" and "Memo07" never count among Memo's numbers.
    if (k == 0 || digits == 0 || digits > 9 || name[k].unicode() == '0')
        return false;
    int n = 0;
    for (qsizetype i = k; i < name.size(); ++i)
        n = n * 10 + (name[i].unicode() - '0');
    stem = name.first(k);
    number = n;
    return true;
}

} // namespace

bool TkvlNameRegistry::numberable(QStringView stem)
{
    // A stem ending in a digit never comes out of splitNumbered, which takes every trailing digit
    // as the number.
    return !stem.isEmpty() && !(stem.back().unicode() >= '0' && stem.back().unicode() <= '9');
}

void TkvlNameRegistry::add(QStringView name, TkvlComponent *obj)
{
    if (name.isEmpty() || !obj)
        return;
    FObjects.add(name, obj);
    count(name, 1);
}

void TkvlNameRegistry::remove(QStringView name, const TkvlComponent *obj)
{
    // A number is released only when the index really held that pair, so removing an unknown
    // object leaves the counts alone.
    if (FObjects.remove(name, obj))
        count(name, -1);
}

TkvlNameRegistry::Stem *TkvlNameRegistry::findStem(QStringView stem, uint32_t hash)
{
    return const_cast<Stem *>(std::as_const(*this).findStem(stem, hash));
}

const TkvlNameRegistry::Stem *TkvlNameRegistry::findStem(QStringView stem, uint32_t hash) const
{
    // Different stems may share a hash, so the bucket is searched for the stem name itself.
    const auto [first, last] = FStems.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (rtl::SameName(it->second.name, stem))
            return &it->second;
    return nullptr;
}

void TkvlNameRegistry::count(QStringView name, int delta)
{
    QStringView stemName;
    int n = 0;
    if (!splitNumbered(name, stemName, n))
        return;
    const uint32_t hash = rtl::NameHash(stemName);
    Stem *stem = findStem(stemName, hash);
    if (!stem) {
        if (delta < 0)
            return;
        stem = &FStems.emplace(hash, Stem{stemName.toString(), {}, {}})->second;
    }
    auto &runs = stem->runs;
    if (delta > 0) {
        // Only the first holder of a number changes the runs; a shared name just raises the count.
        if (stem->holders[n]++ > 0)
            return;
        // n joins the run ending just before it, the one starting just after it, both, or none.
        auto next = runs.upper_bound(n);
        // With runs {1->3, 5->6}, adding 4 finds next 5->6 and prev 1->3, joins both and leaves
        // {1->6}.
        auto prev = next == runs.begin() ? runs.end() : std::prev(next);
        const bool joinPrev = prev != runs.end() && prev->second == n - 1;
        const bool joinNext = next != runs.end() && next->first == n + 1;
        if (joinPrev && joinNext) {
            prev->second = next->second;
            runs.erase(next);
        } else if (joinPrev) {
            prev->second = n;
        } else if (joinNext) {
            const int last = next->second;
            runs.erase(next);
            runs.emplace(n, last);
        } else {
            runs.emplace(n, n);
        }
        return;
    }
    const auto held = stem->holders.find(n);
    if (held == stem->holders.end())
        return;
    if (--held->second > 0)
        return;
    stem->holders.erase(held);
    // n leaves its run, which may split in two.
    auto it = std::prev(runs.upper_bound(n));
    const int first = it->first, last = it->second;
    if (first == n)
        runs.erase(it);
    else
        it->second = n - 1;
    if (last > n)
        runs.emplace(n + 1, last);
    // A stem with no numbers left is dropped, found in its hash bucket by address.
    if (runs.empty()) {
        const auto [b, e] = FStems.equal_range(hash);
        for (auto s = b; s != e; ++s)
            if (&s->second == stem) {
                FStems.erase(s);
                break;
            }
    }
}

int TkvlNameRegistry::lowestFreeNumber(QStringView stem) const
{
    const Stem *s = findStem(stem, rtl::NameHash(stem));
    // With no run starting at 1, 1 is free; otherwise the first gap follows that run, so {1->3,
    // 5->6} gives 4.
    if (!s || s->runs.empty() || s->runs.begin()->first != 1)
        return 1;
    return s->runs.begin()->second + 1;
}
