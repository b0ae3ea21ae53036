#pragma once
// The names of a tree of report objects, kept by its root: objects by name, and for every stem
// (ignoring case) the numbers in use after it, so that the lowest free "Memo<n>" is found
// without trying Memo1, Memo2, ... against every object of a large page.
#include "platform/rtl/reflect/nameindex.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class TkvlComponent;

class TkvlNameRegistry {
public:
    void add(QStringView name, TkvlComponent *obj);
    void remove(QStringView name, const TkvlComponent *obj);
    const rtl::NameIndex<TkvlComponent> &objects() const { return FObjects; }
    // The lowest n from 1 such that no indexed name is stem followed by n. The stem must not
    // end in a digit (such names split differently) and must not be empty.
    int lowestFreeNumber(QStringView stem) const;
    // Whether lowestFreeNumber can answer for that stem.
    static bool numberable(QStringView stem);

private:
    // The numbers of one stem: runs of consecutive numbers in use (first -> last), and how many
    // objects hold each number (names may be shared while a tree is being built).
    struct Stem {
        QString name;
        std::map<int, int> runs;
        std::unordered_map<int, int> holders;
    };
    Stem *findStem(QStringView stem, uint32_t hash);
    const Stem *findStem(QStringView stem, uint32_t hash) const;
    void count(QStringView name, int delta);

    rtl::NameIndex<TkvlComponent> FObjects;
    std::unordered_multimap<uint32_t, Stem> FStems;  // by the stem's NameHash
};
