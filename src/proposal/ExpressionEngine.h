// Evaluates the condition and value trees of program data against named variables of a case file,
// one area and one item, and runs the expression blocks of business objects, writing their values
// back into mapped properties. Every failure inside a tree is an error result, never an exception.
#pragma once

#include "platform/rtti/Value.h"
#include "app/ProgramCaches.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstring>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

namespace rtti {
struct MemberInfo;
}
namespace script {
class Interpreter;
class Value;
struct ScriptError;
}
class TDataAccessor;
class TAreaItemPropertyMappingAccessor;
class TBOBaseObject;
class TIBF_Area;
class TIBF_File;
struct Expression;
struct Expressions;
struct Operand;
struct ScriptExpression;

enum TResultDatatype { rdtDouble, rdtBoolean, rdtString, rdtError };

// A typed value; only the field that belongs to dataType is meaningful.
struct TResult {
    TResultDatatype dataType = rdtDouble;
    double valueDouble = 0;
    bool valueBoolean = false;
    QString valueString;
    QString valueError;

    // Inline: every node of every evaluation makes one, and a call cost more than the filling.
    static TResult Double(double value)
    {
        TResult r;
        r.dataType = rdtDouble;
        r.valueDouble = value;
        return r;
    }
    static TResult Boolean(bool value)
    {
        TResult r;
        r.dataType = rdtBoolean;
        r.valueBoolean = value;
        return r;
    }
    static TResult String(QString value)
    {
        TResult r;
        r.dataType = rdtString;
        r.valueString = std::move(value);
        return r;
    }
    static TResult Error(QString text)
    {
        TResult r;
        r.dataType = rdtError;
        r.valueError = std::move(text);
        return r;
    }
};

// Named variables in the order they were added. A name is found by hashing, or without hashing at
// a slot where it was found before: conditions are evaluated over many dictionaries built the same
// way, where a name sits at the same slot in each, so the slot found once serves them all. A name
// and its value sit side by side, so that a look-up at a slot reads one place in memory.
class TVariableDictionary {
    struct Entry {
        QString name;
        TResult value;
    };
    // Iterates the values.
    template <class E, class V>
    class Iterator {
    public:
        explicit Iterator(E* entry) : entry(entry) {}
        V& operator*() const { return entry->value; }
        V* operator->() const { return &entry->value; }
        bool operator==(const Iterator& other) const { return entry == other.entry; }

    private:
        E* entry;
    };

public:
    using iterator = Iterator<Entry, TResult>;
    using const_iterator = Iterator<const Entry, const TResult>;

    // Adds the variable, or replaces the value of the variable of that name.
    void insert(const QString& name, TResult value);
    // Room for that many more variables, so a filling grows the storage once.
    void reserve(size_t more) { entries.reserve(entries.size() + more); }
    bool contains(const QString& name) const { return FillingSlotOf(name) >= 0; }
    iterator find(const QString& name) { return iterator(entries.data() + EndIfNone(SlotOf(name))); }
    const_iterator find(const QString& name) const { return constFind(name); }
    const_iterator constFind(const QString& name) const { return const_iterator(entries.data() + EndIfNone(SlotOf(name))); }
    iterator end() { return iterator(entries.data() + entries.size()); }
    const_iterator end() const { return cend(); }
    const_iterator cend() const { return const_iterator(entries.data() + entries.size()); }
    qsizetype size() const { return qsizetype(entries.size()); }
    QStringList keys() const;
    void clear();

    // The variable of that name, looked for first at slot; slot is set to where it was found.
    // Null when there is none.
    const TResult* Find(const QString& name, int& slot) const
    {
        if (slot >= 0 && size_t(slot) < entries.size()) {
            const Entry& entry = entries[size_t(slot)];
            if (SameName(entry.name, name))
                return &entry.value;
        }
        const int found = SlotOf(name);
        if (found < 0)
            return nullptr;
        slot = found;
        return &entries[size_t(found)].value;
    }
    TResult* Find(const QString& name, int& slot)
    {
        return const_cast<TResult*>(std::as_const(*this).Find(name, slot));
    }

private:
    // A file holds one dictionary per item and area, nearly all with the names of a few classes in
    // the same slots: an index of each one's own would multiply the memory that every evaluation
    // walks through. So a dictionary is filled without an index (a few dozen names are scanned for
    // duplicates faster than hashed) and gets its index at the first look-up, shared with earlier
    // dictionaries of the same names in the same slots.
    static constexpr size_t kScannedSize = 48;

    static bool SameName(const QString& a, const QString& b)
    {
        return a.size() == b.size()
               && (a.constData() == b.constData()
                   || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
    }
    // The slot of the name; -1 when there is none.
    int SlotOf(const QString& name) const;
    // The same while the dictionary is being filled: scanned while it is small and has no index.
    int FillingSlotOf(const QString& name) const;
    void MakeIndex() const;
    size_t EndIfNone(int slot) const { return slot < 0 ? entries.size() : size_t(slot); }

    std::vector<Entry> entries;
    // Slot by name: empty until made, then complete (an insert into a shared one copies it first).
    mutable QHash<QString, int> index;
};

// The entity properties a block wrote, in write order (a property written twice appears twice).
using TModifiedProperties = std::vector<const rtti::MemberInfo*>;

class TExpressionEngine {
public:
    TExpressionEngine();
    ~TExpressionEngine();
    TExpressionEngine(const TExpressionEngine&) = delete;
    TExpressionEngine& operator=(const TExpressionEngine&) = delete;

    // Trees nested deeper than this give an error result instead of exhausting the stack.
    static constexpr int MaxNestingDepth = 200;

    // Rebuilds the file variables and selects the program's lookup tables.
    void SetupFileData(const TIBF_File* theFile);
    // SetupFileData, then prepared variables of every area and item of the file; once per engine.
    void SetupCompleteData(const TIBF_File* theFile);
    // Drops every prepared dictionary, SetupFileData, then prepares the one area and item given.
    void SetupSpecificBOItemData(const TIBF_File* theFile, const TBOBaseObject* theItem, const TIBF_Area* theArea);

    // Against the file variables and the prepared dictionaries of the given area and item.
    TResult CalculateExpression(const Expression* ex, const rtti::Object* theArea, const rtti::Object* theAreaItem);
    // Against the file variables and variables built from the given area and item for this call only.
    TResult CalculateExpressionLocalData(const Expression* ex, const TIBF_Area* theArea, const TBOBaseObject* theAreaItem);

    // The display form of a condition.
    static QString ExpressionToString(const Expression* ex);
    // A result as text, numbers in the one general number format.
    static QString ResultToString(const TResult& res);

    // Runs a block for theItem and returns its result text; the properties written are listed in
    // modifiedRTTIProperties (emptied first). A failed conversion or write throws and ends the block.
    QString CalculateExpressions(const Expressions& exs, const TIBF_File* theFile, const TBOBaseObject* theArea,
                                 TBOBaseObject* theItem, const TBOBaseObject* existingItem,
                                 TModifiedProperties& modifiedRTTIProperties);

    // The event hooks: run the object's blocks whose flag is set, appending what they write to
    // modifiedRTTIProperties (emptied first). Errors are only traced; the answer is always empty.
    static QString HandleOnItemAdd(const TIBF_File* theFile, const TIBF_Area* theArea, TBOBaseObject* theItem,
                                   const TBOBaseObject* existingItem, TModifiedProperties& modifiedRTTIProperties);
    static QString HandleOnItemInfoClose(const TIBF_File* theFile, const TIBF_Area* theArea, TBOBaseObject* theItem,
                                         const TBOBaseObject* existingItem, TModifiedProperties& modifiedRTTIProperties);
    static QString HandleOnItemInfoPropertyChange(const TIBF_File* theFile, const TIBF_Area* theArea,
                                                  TBOBaseObject* theItem, const TBOBaseObject* existingItem,
                                                  TModifiedProperties& modifiedRTTIProperties);

    static bool IsEvaluateOnItemInfoButton(const Expressions& exs);
    static bool IsEvaluateOnProposalCalculation(const Expressions& exs);

    // The value a result gives a mapped property of the accessor's data type; nullopt for a data
    // type the conversion does not know. Throws std::invalid_argument for a text that cannot be
    // parsed or a number outside the property's range.
    static std::optional<rtti::Value> ResultToValue(const TResult& res, const QString& dataType);

    // The variable of that name: file, then current area, then current item variables; null when none.
    const TResult* FindVariable(const QString& name) const;
    TResult* FindVariable(const QString& name);
    // Every variable name of the file, current area and current item dictionaries.
    QStringList VariableNames() const;
    // The lookup tables of the file's program selected by the last file set-up; null when none.
    const TProgramLookupTables* ProgramLookupTables() const { return programLookupTables.get(); }

private:
    struct Operators;
    struct UuidHash {
        size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // The prepared dictionaries of areas or of items by object ID. Conditions are evaluated many in
    // a row for one area and item, so the last dictionary found is remembered and reached again
    // without hashing the ID. Entries are only ever removed all at once, so the remembered one stays
    // valid until clear.
    class PreparedDictionaries {
    public:
        TVariableDictionary& operator[](const QUuid& id) { return byId[id]; }
        // Null when no dictionary was prepared for the ID.
        TVariableDictionary* Find(const QUuid& id);
        void clear();

    private:
        std::unordered_map<QUuid, TVariableDictionary, UuidHash> byId;
        QUuid lastId;
        TVariableDictionary* last = nullptr;
    };

    TResult EvaluateExpression(const Expression* ex);
    // An operand resolved with a required type (which only shapes literals).
    TResult GetOperandValue(const Operand* operand, TResultDatatype required);
    // A literal read as the required type; describeError false leaves the error text of a failed
    // reading empty, for callers that never show it.
    TResult LiteralValue(const QString& literal, TResultDatatype required, bool describeError = true);

    // FindVariable for the engine or its const view (see there).
    template <class Engine>
    static auto FindVariableIn(Engine& engine, const QString& name, int& slot);

    void AddVariable(TVariableDictionary& dictionary, const QString& name, const TResult& value);
    // The variables of the object's class mapping under the prefix; false when the mapping is not valid.
    bool AddMappedVariables(TVariableDictionary& dictionary, const TBOBaseObject& object, const QString& prefix);
    void SetupAreaData(TVariableDictionary& dictionary, const TIBF_Area& area);
    void SetupAreaItemData(TVariableDictionary& dictionary, const TBOBaseObject& item, const QString& prefix);
    void SelectLookupTables(const TIBF_File* theFile);
    void SetupMinimalFileData(const TIBF_File* theFile);
    // Writes the value that convert gives the named mapped property of the item and lists the
    // property; traces and writes nothing when the item's mapping is invalid or lacks the property,
    // or when convert gives nothing.
    void StoreInItem(TBOBaseObject& item, const QString& propertyName,
                     const std::function<std::optional<rtti::Value>(const TAreaItemPropertyMappingAccessor&)>& convert,
                     TModifiedProperties& modified);

    // The interpreter and the script object "QIRA", made on first use.
    void PrepareScripter();
    script::Value RunScriptExpression(const ScriptExpression& expression);
    // Traces a compile or run-time error with the script's lines; never raises.
    void HandleScripterError(const script::ScriptError& error);

    TVariableDictionary fileData;
    TVariableDictionary* areaData = nullptr;
    TVariableDictionary* areaItemData = nullptr;
    PreparedDictionaries areasData;
    PreparedDictionaries areaItemsData;
    // Dictionaries built for one call (local evaluation, a block run).
    TVariableDictionary localAreaData;
    TVariableDictionary localItemData;
    // A literal text read as a number (none when it is no number). Trees are evaluated over and over,
    // so each literal is parsed once per engine, found by the address of its characters: the entry
    // keeps a copy of the text, and characters that a copy shares are never changed or freed, so an
    // address with the same length always holds the same text.
    struct LiteralNumber {
        QString text;
        std::optional<double> value;
    };
    std::unordered_map<const QChar*, LiteralNumber> literalNumbers;
    // The entry of literalNumbers for the literal, read anew when the entry is of another text.
    const LiteralNumber& LiteralNumberOf(const QString& literal);
    std::shared_ptr<const TProgramLookupTables> programLookupTables;
    QString identifierForDuplicatesNotAllowedException;
    bool isFileDataImported = false;
    bool isCompleteFileDataImported = false;
    bool isMinimalFileDataImported = false;
    int nestingDepth = 0;
    // Whether the user's locale lower-cases ASCII letters plainly (see EqualLowerCased).
    bool asciiLowerCasing = true;
    std::unique_ptr<script::Interpreter> scripter;
    std::unique_ptr<TDataAccessor> accessor;
    QString scriptSource;  // the source of the script being run, for error traces
};
