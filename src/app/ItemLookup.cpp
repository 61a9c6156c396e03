/*
 * Narrows a list to the entries that match a search text, keeping a stack of results so that
 * typing on or deleting seldom scans the whole list. SetObjects loads the entries; Filter then
 * picks a source for the new text: the current result, an earlier level, or the full list from
 * SearchableItems. MakeLevel scans that source and pushes one level. The filter text of a level
 * begins with that of the level below it, so refining from a level loses no match.
 */
#include "app/ItemLookup.h"

#include <QStringList>

namespace {

// Words are separated by runs of blanks and control characters.
QStringList Words(const QString& text)
{
    QStringList words;
    QString word;
    for (QChar c : text) {
        // A non-breaking space (U+00A0) lies above the blank and so counts as part of a word.
        if (c.unicode() <= ' ') {
            if (!word.isEmpty())
                words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QString Normalised(const QString& text)
{
    return Words(text).join(QLatin1Char(' '));
}

}

QString TItemLookup::LowerAscii(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

void TItemLookup::SetObjects(std::vector<std::shared_ptr<void>> objects)
{
    filteredItems.clear();
    currentFilter.clear();
    unfilteredItems.clear();
    unfilteredItems.reserve(objects.size());
    for (auto& object : objects)
        unfilteredItems.push_back({QString(), std::move(object)});
    // Must come before SearchableItems, which makes texts only while this is false; otherwise the
    // new entries would keep empty texts and match no word.
    textsMade = false;
    if (!makeTextsWhenFiltered)
        SearchableItems();
}

const TItemLookupList& TItemLookup::SearchableItems()
{
    if (!textsMade) {
        for (TItemLookupEntry& entry : unfilteredItems)
            entry.text = LowerAscii(OnItemLookupObjectToString(entry.object));
        textsMade = true;
    }
    return unfilteredItems;
}

void TItemLookup::Clear()
{
    unfilteredItems.clear();
    filteredItems.clear();
    currentFilter.clear();
}

void TItemLookup::MakeLevel(const QString& text, const TItemLookupList& source)
{
    const QStringList words = Words(text);
    TItemLookupFilterItem level{text, {}};
    for (const TItemLookupEntry& entry : source) {
        bool all = true;
        // Words match as substrings, in any order: "red car" keeps "scarred". A text of blanks
        // only has no words and keeps every entry.
        for (const QString& word : words)
            if (!entry.text.contains(word)) {
                all = false;
                break;
            }
        if (all)
            level.items.push_back(entry);
    }
    filteredItems.push_back(std::move(level));
}

void TItemLookup::Filter(const QString& rawText)
{
    const QString text = LowerAscii(rawText);
    // Extra blanks alone change nothing: with "ab" current, "ab " returns here and currentFilter
    // stays "ab", like its level.
    if (Normalised(text) == Normalised(currentFilter))
        return;
    if (text.isEmpty()) {
        filteredItems.clear();
    } else if (!currentFilter.isEmpty() && text.startsWith(currentFilter)) {
        // The user typed on: only the last result can still match. (The source is copied first:
        // appending the level may move the levels.)
        const TItemLookupList source = FilteredList();
        MakeLevel(text, source);
    } else {
        bool reused = false;
        // With levels "a", "ab" and "abc", going back to "ab" drops the third and scans nothing.
        if (currentFilter.startsWith(text)) {
            // Deleted at the end: an earlier level of exactly this text is the result.
            for (size_t i = 0; i < filteredItems.size(); ++i)
                if (filteredItems[i].filter == text) {
                    DropLevelsDeeperThan(i + 1);
                    reused = true;
                    break;
                }
        }
        if (!reused) {
            if (currentFilter.isEmpty() && !currentFilter.startsWith(text)) {
                filteredItems.clear();
                MakeLevel(text, SearchableItems());
            } else {
                size_t deepest = filteredItems.size();
                // Searches from the deepest level for one that the text extends. With levels "a"
                // and "abc", "ab" is refined from "a", while "b" extends neither and scans the
                // full list.
                for (size_t i = filteredItems.size(); i-- > 0;)
                    if (text.startsWith(filteredItems[i].filter)) {
                        deepest = i;
                        break;
                    }
                if (deepest < filteredItems.size()) {
                    DropLevelsDeeperThan(deepest + 1);
                    const TItemLookupList source = filteredItems.back().items;
                    MakeLevel(text, source);
                } else {
                    filteredItems.clear();
                    MakeLevel(text, SearchableItems());
                }
            }
        }
    }
    // Equals the top level's filter, or is empty when there are no levels; the prefix tests above
    // rely on it.
    currentFilter = text;
}
