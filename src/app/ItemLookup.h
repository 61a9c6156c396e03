// Filtering of a list while the user types, word by word: every entry whose text contains every
// word of the search text is kept. Typing on refines the last result, deleting characters returns
// to an earlier level without filtering again. Only ASCII letters are folded to lower case.
#pragma once

#include <QString>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// One entry of a list: its lower-cased text and the object it stands for (not owned).
struct TItemLookupEntry {
    QString text;
    std::shared_ptr<void> object;
};
using TItemLookupList = std::vector<TItemLookupEntry>;

// One filter level: the lower-cased text it was made from and the entries it kept, in list order.
struct TItemLookupFilterItem {
    QString filter;
    TItemLookupList items;
};

class TItemLookup {
public:
    // Gives the searchable text of an object of the list.
    using TItemLookupObjectToString = std::function<QString(const std::shared_ptr<void>& object)>;

    TItemLookupObjectToString OnItemLookupObjectToString;
    // Whether the texts are made when the list is first filtered instead of when its objects are
    // set (the entries' texts are empty until then): a long list mostly shown unfiltered then never
    // asks its objects for them.
    bool makeTextsWhenFiltered = false;

    // Forgets the filter and takes the objects, in order, with their texts, or with the texts left for
    // the first filter when makeTextsWhenFiltered is set (the callback must be set).
    template <class T>
    void SetItems(std::vector<std::shared_ptr<T>> items)
    {
        SetObjects({std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())});
    }
    void SetObjects(std::vector<std::shared_ptr<void>> objects);
    void Filter(const QString& text);
    void Clear();

    // The deepest level's entries, or every entry when no filter applies.
    const TItemLookupList& FilteredList() const { return filteredItems.empty() ? unfilteredItems : filteredItems.back().items; }
    int FilterCount() const { return int(FilteredList().size()); }
    int TotalCount() const { return int(unfilteredItems.size()); }
    const TItemLookupList& UnFilteredList() const { return unfilteredItems; }
    const QString& CurrentFilter() const { return currentFilter; }
    int LevelCount() const { return int(filteredItems.size()); }

    // The lower-casing of the list filters: ASCII letters only.
    static QString LowerAscii(const QString& text);

private:
    void MakeLevel(const QString& text, const TItemLookupList& source);
    // Every entry with its text, made now if it was left for the first filter.
    const TItemLookupList& SearchableItems();
    void DropLevelsDeeperThan(size_t count) { filteredItems.resize(count); }

    TItemLookupList unfilteredItems;
    bool textsMade = true;
    std::vector<TItemLookupFilterItem> filteredItems;
    QString currentFilter;
};
