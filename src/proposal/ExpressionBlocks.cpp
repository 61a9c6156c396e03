// Expression blocks of business objects: running a block's trees and scripts, converting values
// into mapped item properties, and the event hooks of the inventory screens and generated editors.
#include "proposal/ExpressionEngine.h"

#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Trace.h"
#include "proposal/DataAccessor.h"
#include "proposal/ExpressionConversions.h"
#include "proposal/ExpressionJson.h"

#include <QLocale>

namespace {

// A truth value stored in a text property becomes "-1" or "0", unlike the "true" and "false" that
// ResultToString puts into the block's result text.
QString BooleanText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

enum class Target { Text, Integer, Number, Boolean, Date };

// The argument is lower-cased before the lookup, so new keys must be written in lower case. An
// unknown name gives nothing, which ResultToValue passes on.
std::optional<Target> TargetOf(const QString& dataType)
{
    static const QHash<QString, Target> targets{
        {QStringLiteral("string"), Target::Text},
        {QStringLiteral("nullable<system.string>"), Target::Text},
        {QStringLiteral("integer"), Target::Integer},
        {QStringLiteral("nullable<system.integer>"), Target::Integer},
        {QStringLiteral("double"), Target::Number},
        {QStringLiteral("nullable<system.double>"), Target::Number},
        {QStringLiteral("operatingschedule"), Target::Number},
        {QStringLiteral("boolean"), Target::Boolean},
        {QStringLiteral("nullable<system.boolean>"), Target::Boolean},
        {QStringLiteral("date"), Target::Date},
    };
    const auto found = targets.constFind(QLocale().toLower(dataType));
    if (found == targets.cend())
        return std::nullopt;
    return *found;
}

// An entry of a block's result text: "name":"value", without escaping.
void AppendEntry(QString& text, bool& first, const QString& name, const QString& value)
{
    if (!first)
        text += u',';
    first = false;
    text += u'"' + name + QStringLiteral("\":\"") + value + u'"';
}

using BlockFlag = jsonmodel::Lenient<bool> Expressions::*;

// Runs, in order, the item's blocks that have the given flag set. The returned text is always
// empty: results go to the trace only, and the caller learns what changed from
// modifiedRTTIProperties.
QString RunHook(const char* hookName, BlockFlag flag, const TIBF_File* theFile, const TIBF_Area* theArea,
                TBOBaseObject* theItem, const TBOBaseObject* existingItem, TModifiedProperties& modifiedRTTIProperties)
{
    modifiedRTTIProperties.clear();
    const QString prefix = QStringLiteral("TExpressionEngine.") + QLatin1String(hookName);
    if (!theItem) {
        trace::Write(prefix + QStringLiteral(" missing data"));
        return QString();
    }
    const QStringList blocks = theItem->GetSExpressions();
    if (blocks.isEmpty())
        return QString();
    // One engine for all blocks, so file variables prepared by one block serve the later ones.
    TExpressionEngine engine;
    for (const QString& text : blocks) {
        if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            continue;
        try {
            const auto block = expressionjson::ReadExpressions(text);
            if (!((*block).*flag))
                continue;
            // CalculateExpressions clears the list it is given, so each block gets its own and the
            // entries are appended afterwards; passing the shared list would lose those of earlier
            // blocks. A property written by two blocks is listed twice.
            TModifiedProperties written;
            const QString result = engine.CalculateExpressions(*block, theFile, theArea, theItem, existingItem, written);
            modifiedRTTIProperties.insert(modifiedRTTIProperties.end(), written.begin(), written.end());
            trace::Write(prefix + QStringLiteral(" result: ") + result);
        } catch (const std::exception& e) {
            trace::Write(prefix + QStringLiteral(" exception %1 in expression: %2").arg(QString::fromUtf8(e.what()), text));
        }
    }
    return QString();
}

}

// Gives nothing only for an unknown data type; a text that does not parse throws instead. An error
// result does not throw: it becomes 0, false or date 0, and in a text property its message.
std::optional<rtti::Value> TExpressionEngine::ResultToValue(const TResult& res, const QString& dataType)
{
    const std::optional<Target> target = TargetOf(dataType);
    if (!target)
        return std::nullopt;
    switch (*target) {
    case Target::Text:
        if (res.dataType == rdtBoolean)
            return rtti::Value(BooleanText(res.valueBoolean));
        return rtti::Value(ResultToString(res));
    case Target::Integer:
        switch (res.dataType) {
        // Halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4. RoundToInteger
        // throws outside 32 bits, so the cast loses nothing.
        case rdtDouble: return rtti::Value(qint32(expressionconv::RoundToInteger(res.valueDouble)));
        case rdtBoolean: return rtti::Value(qint32(res.valueBoolean ? 1 : 0));
        case rdtString: return rtti::Value(expressionconv::ParseInteger(res.valueString));
        case rdtError: return rtti::Value(qint32(0));
        }
        break;
    case Target::Number:
    case Target::Date: {
        double number = 0;
        switch (res.dataType) {
        case rdtDouble: number = res.valueDouble; break;
        // For a number property true is 1 and false 0; for a date both give 0.
        case rdtBoolean: number = *target == Target::Date ? 0 : (res.valueBoolean ? 1 : 0); break;
        case rdtString: number = expressionconv::ParseNumber(res.valueString); break;
        case rdtError: number = 0; break;
        }
        return *target == Target::Date ? rtti::Value(TDateTime{number}) : rtti::Value(number);
    }
    case Target::Boolean:
        switch (res.dataType) {
        case rdtDouble: return rtti::Value(res.valueDouble != 0);
        case rdtBoolean: return rtti::Value(res.valueBoolean);
        case rdtString: return rtti::Value(expressionconv::ParseBoolean(res.valueString));
        case rdtError: return rtti::Value(false);
        }
        break;
    }
    return std::nullopt;
}

// Looks up the mapping and the accessor first, because convert needs the property's type. A
// property enters the modified list only after SetValue; when convert throws, the item and the
// list stay as they were and the exception goes to the caller.
void TExpressionEngine::StoreInItem(
    TBOBaseObject& item, const QString& propertyName,
    const std::function<std::optional<rtti::Value>(const TAreaItemPropertyMappingAccessor&)>& convert,
    TModifiedProperties& modified)
{
    const TAreaItemClassMappingAccessor mapping(&item);
    if (!mapping.IsValidMapping()) {
        trace::Write(QStringLiteral("Classmapping for %1 is invalid").arg(item.GetClassIdentifier()));
        return;
    }
    const PropertyMappingAccessorPtr accessor = mapping.GetPropertyAccessorByString(propertyName);
    if (!accessor) {
        trace::Write(QStringLiteral("No accessor for property %1 in Classmapping %2").arg(propertyName, item.GetClassIdentifier()));
        return;
    }
    const std::optional<rtti::Value> converted = convert(*accessor);
    if (!converted)
        return;
    accessor->SetValue(item, *converted);
    modified.push_back(&accessor->RTTIProperty());
}

// A tree's result by the property's data type; a data type the conversion does not know leaves
// the property as it is.
static auto ByDataType(const TResult& result)
{
    // The lambda holds only a reference to the result, so it must be called while that lives.
    // StoreInItem calls it before returning, hence even a temporary passed in the same statement
    // lasts long enough.
    return [&result](const TAreaItemPropertyMappingAccessor& accessor) {
        return TExpressionEngine::ResultToValue(result, accessor.DataType());
    };
}

// Runs at the first block that has scripts and keeps the interpreter for the engine's later
// blocks. The methods and the error handler call back into this engine and its accessor, so both
// must outlive any script run.
void TExpressionEngine::PrepareScripter()
{
    if (scripter)
        return;
    // The language has no file, console, process, network or automation routines at all, so
    // there is nothing to remove: a script naming one does not compile.
    scripter = std::make_unique<script::Interpreter>();
    accessor = std::make_unique<TDataAccessor>(*this);
    scripter->addObject(QStringLiteral("QIRA"), accessor->Methods());
    scripter->setErrorHandler([this](const script::ScriptError& error) { HandleScripterError(error); });
}

void TExpressionEngine::HandleScripterError(const script::ScriptError& error)
{
    trace::Write(QStringLiteral("Scripter error => %1 in line %2, col %3:")
                     .arg(error.message, QString::number(error.line), QString::number(error.column)));
    QStringList lines;
    if (!scriptSource.isEmpty())
        for (const QString& line : scriptSource.split(u'\n'))
            lines << (line.endsWith(u'\r') ? line.chopped(1) : line);
    if (error.line >= 1 && error.line <= lines.size())
        trace::Write(lines[error.line - 1]);
    trace::Write(QStringLiteral("In script:"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        trace::Write(QStringLiteral("%1: %2").arg(QString::number(i + 1), lines[i]));
}

// The source wins when an expression has both forms. A source that does not compile, an expression
// with neither form and one with compiled code only all give an empty value.
script::Value TExpressionEngine::RunScriptExpression(const ScriptExpression& expression)
{
    if (!expression.script.isEmpty()) {
        scripter->clear();
        // Set before compiling, so that an error reported by setSource or run is traced with this
        // script's text and not the previous one's.
        scriptSource = expression.script;
        if (!scripter->setSource(expression.script))
            return script::Value();
        return scripter->run(QStringLiteral("Calculate"));
    }
    if (expression.compiledScript.isEmpty())
        return script::Value();
    // Compiled code is the format of an interpreter this program does not have: only sources run.
    scripter->clear();
    // Emptied so that the error below is not traced together with the source of an earlier script.
    scriptSource.clear();
    HandleScripterError({QStringLiteral("Compiled scripts cannot be run; the script source is needed"), 0, 0, true});
    return script::Value();
}

// Both variables are inserted even without a file, as empty texts, so that a tree comparing them
// gets a text and not a "Property not found" error.
void TExpressionEngine::SetupMinimalFileData(const TIBF_File* theFile)
{
    const auto buildingInfo = theFile ? theFile->BuildingInfo() : nullptr;
    const auto clientInfo = theFile ? theFile->ClientInfo() : nullptr;
    fileData.insert(QStringLiteral("File.BuildingType"),
                    TResult::String(buildingInfo ? buildingInfo->BuildingType() : QString()));
    fileData.insert(QStringLiteral("File.ZIP"), TResult::String(clientInfo ? clientInfo->Zip() : QString()));
    SelectLookupTables(theFile);
}

// Prepares the variables, evaluates the trees, then the scripts, and returns all results as one
// text. Item variables are read once at the start: if Width is 2 and the first tree stores 3 in
// it, a later tree still reads 2.
QString TExpressionEngine::CalculateExpressions(const Expressions& exs, const TIBF_File* theFile,
                                                const TBOBaseObject* /*theArea: blocks see no area variables*/,
                                                TBOBaseObject* theItem, const TBOBaseObject* existingItem,
                                                TModifiedProperties& modifiedRTTIProperties)
{
    modifiedRTTIProperties.clear();
    // Each import happens once per engine, and the flags are not reset here, so one engine should
    // serve one file. The complete import also marks the basic one as done, while a basic import
    // does not stop a later block from asking for the complete one.
    if (exs.importCompleteFileData && theFile && !isCompleteFileDataImported) {
        SetupCompleteData(theFile);
        isCompleteFileDataImported = true;
        isFileDataImported = true;
    }
    if (exs.importBasicFileData && theFile && !isFileDataImported) {
        SetupFileData(theFile);
        isFileDataImported = true;
    }
    if (!isMinimalFileDataImported) {
        SetupMinimalFileData(theFile);
        isMinimalFileDataImported = true;
    }

    // With no area dictionary, a name starting with "Area." is looked for among the item's
    // variables only.
    areaData = nullptr;
    areaItemData = &localItemData;
    localItemData.clear();
    if (theItem)
        SetupAreaItemData(localItemData, *theItem, QString());
    if (existingItem)
        SetupAreaItemData(localItemData, *existingItem, QStringLiteral("Existing."));
    // Inserted with or without an existing item, so a block can test it before using the other
    // "Existing." variables.
    localItemData.insert(QStringLiteral("Existing.IsDefined"), TResult::Boolean(existingItem != nullptr));

    if (!exs._scriptExpressions.empty()) {
        PrepareScripter();
        accessor->currentItem = theItem;
        // Scripts report their writes into the same list as StoreInItem, so the caller gets one
        // list for both.
        accessor->modifiedRTTIProperties = &modifiedRTTIProperties;
    }
    // The accessor outlives this call, but the item and the list belong to the caller. The
    // destructor also runs when a conversion throws, so no pointer to them is left behind.
    struct Release {
        TExpressionEngine& e;
        ~Release()
        {
            e.areaItemData = nullptr;
            if (e.accessor) {
                e.accessor->currentItem = nullptr;
                e.accessor->modifiedRTTIProperties = nullptr;
            }
        }
    } release{*this};

    // Storing has two forms: each result in the property it names, or, for a JSON result, the
    // whole text in jsonResultPropertyName once it is complete.
    const bool storeEach = exs.isStoreResultInItem && !exs.isJSONResult;
    QString text;
    // A result Color of red gives {"Color":"red"}; as a JSON result named Data it gives
    // "Data":{"Color":"red"}, with no outer braces.
    if (exs.isJSONResult)
        text = u'"' + exs.jsonResultPropertyName + QStringLiteral("\":");
    text += u'{';
    bool first = true;
    for (const auto& tree : exs._expressions) {
        // A null tree is not skipped: it adds an entry with an empty name and the text "Unassigned
        // expression".
        const TResult result = EvaluateExpression(tree.get());
        const QString name = tree ? tree->resultStoragePropertyName : QString();
        AppendEntry(text, first, name, ResultToString(result));
        if (storeEach && theItem)
            StoreInItem(*theItem, name, ByDataType(result), modifiedRTTIProperties);
    }
    for (const auto& expression : exs._scriptExpressions) {
        const script::Value value = expression ? RunScriptExpression(*expression) : script::Value();
        const QString name = expression ? expression->resultStoragePropertyName : QString();
        AppendEntry(text, first, name, value.toString());
        // A script's value is converted by the property's RTTI type, not by the mapping's data
        // type name as for trees. It is stored after the script has ended, so it follows whatever
        // the script itself wrote.
        if (storeEach && theItem)
            StoreInItem(*theItem, name,
                        [&value](const TAreaItemPropertyMappingAccessor& accessor) -> std::optional<rtti::Value> {
                            return ScriptValueToPropertyValue(value, accessor.RTTIProperty());
                        },
                        modifiedRTTIProperties);
    }
    text += u'}';

    // Waits for the closing brace above. The text is converted like a tree's text result, so a
    // numeric target property would make it throw.
    if (exs.isJSONResult && exs.isStoreResultInItem && theItem)
        StoreInItem(*theItem, exs.jsonResultPropertyName, ByDataType(TResult::String(text)), modifiedRTTIProperties);
    return text;
}

QString TExpressionEngine::HandleOnItemAdd(const TIBF_File* theFile, const TIBF_Area* theArea, TBOBaseObject* theItem,
                                           const TBOBaseObject* existingItem, TModifiedProperties& modifiedRTTIProperties)
{
    // The trace lines carry this name, which differs from the method's; look for it when reading a
    // log.
    return RunHook("HandleOnAddAreaItem", &Expressions::evaluateOnAddToArea, theFile, theArea, theItem, existingItem,
                   modifiedRTTIProperties);
}

QString TExpressionEngine::HandleOnItemInfoClose(const TIBF_File* theFile, const TIBF_Area* theArea,
                                                 TBOBaseObject* theItem, const TBOBaseObject* existingItem,
                                                 TModifiedProperties& modifiedRTTIProperties)
{
    return RunHook("HandleOnItemInfoClose", &Expressions::evaluateOnItemInfoClose, theFile, theArea, theItem,
                   existingItem, modifiedRTTIProperties);
}

// Each call builds a new engine inside RunHook, so file variables and the interpreter are prepared
// again and nothing is carried over from the previous change.
QString TExpressionEngine::HandleOnItemInfoPropertyChange(const TIBF_File* theFile, const TIBF_Area* theArea,
                                                          TBOBaseObject* theItem, const TBOBaseObject* existingItem,
                                                          TModifiedProperties& modifiedRTTIProperties)
{
    return RunHook("HandleOnItemInfoPropertyChange", &Expressions::evaluateOnItemInfoPropertyChange, theFile, theArea,
                   theItem, existingItem, modifiedRTTIProperties);
}

// None of the hooks above looks at this flag or the next one; a caller that finds it set has to
// run CalculateExpressions itself.
bool TExpressionEngine::IsEvaluateOnItemInfoButton(const Expressions& exs)
{
    return exs.evaluateOnItemInfoButton;
}

bool TExpressionEngine::IsEvaluateOnProposalCalculation(const Expressions& exs)
{
    return exs.evaluateOnProposalCalculation;
}
