/*
 * Edits a single measures document and collects the measure libraries offered for a file.
 * TMeasureHelper owns its document and hands out plain pointers into it, which end when the
 * measure is deleted or the document is replaced. TMeasureTemplates only shares read-only
 * libraries: the program's from the caches and the custom templates, which live in one document
 * for the whole process. InitializeCustomMeasures appends to that document, so it must run just
 * once, or the templates appear twice.
 */
#include "proposal/MeasureTemplates.h"

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "platform/core/Guid.h"
#include "proposal/MeasuresEngine.h"

namespace {

// Created empty on the first call, so it exists whatever the order of use. Holders share this one
// object and therefore also see templates that are filled in later.
std::shared_ptr<TMeasures>& CustomMeasuresDocument()
{
    static std::shared_ptr<TMeasures> document = std::make_shared<TMeasures>();
    return document;
}

}

void TMeasureHelper::FromJSONString(const QString& jsonstring)
{
    // If reading throws, the assignment doesn't take place and the earlier document stays.
    measures = measuresengine::MeasuresFromJSON(jsonstring);
}

QString TMeasureHelper::ToJSONString() const { return measuresengine::MeasuresToJSON(measures.get()); }

// The first measure with exactly this id, or null; the document keeps ownership.
Measure* TMeasureHelper::GetMeasure(const QString& id) const
{
    if (measures)
        for (const auto& m : measures->items)
            if (m && m->id == id)
                return m.get();
    return nullptr;
}

// Null for an index out of range; the measure at a valid index can be null as well.
Measure* TMeasureHelper::GetMeasure(int index) const
{
    if (!measures || index < 0 || size_t(index) >= measures->items.size())
        return nullptr;
    return measures->items[size_t(index)].get();
}

void TMeasureHelper::AddMeasure(std::unique_ptr<Measure> newMeasure)
{
    if (!newMeasure)
        return;
    // Adding works without a document having been read: an empty one is made on demand.
    if (!measures)
        measures = std::make_unique<TMeasures>();
    // The old id has to be saved before the next line overwrites it. The new one lets the same
    // template be added several times and each copy still be found and deleted by its own id.
    newMeasure->templateMeasureID = newMeasure->id;
    newMeasure->id = guid::NewText();
    for (const auto& incentive : newMeasure->manualIncentives)
        if (incentive)
            incentive->id = guid::NewText();
    for (const auto& incentive : newMeasure->calculatedIncentives)
        if (incentive)
            incentive->id = guid::NewText();
    measures->items.push_back(std::move(newMeasure));
}

void TMeasureHelper::DeleteMeasure(const QString& measureID)
{
    if (!measures)
        return;
    for (auto it = measures->items.begin(); it != measures->items.end(); ++it)
        if (*it && (*it)->id == measureID) {
            // Erasing invalidates the iterator, so the loop must end here; at most one measure is
            // removed.
            measures->items.erase(it);
            return;
        }
}

// Libraries from earlier calls stay in the list, so a second call on the same object adds to them.
// A null library from the caches is left out, which the loop over the libraries in
// GetProgramClassIdentifiers relies on.
void TMeasureTemplates::SetFile(const TIBF_File& theFile, bool ignoreCustomMeasures)
{
    const auto program = theFile._Program();
    if (program && !program->MeasureLibrary().GetValueOrDefault().isEmpty())
        if (auto library = FOApplication().programCaches.Measures(program->ID()))
            measures.push_back(std::move(library));
    if (!ignoreCustomMeasures)
        measures.push_back(CustomMeasures());
}

// Only measures whose scope is a class count. Of spellings that differ just in letter case, the
// first one met is kept.
QStringList TMeasureTemplates::GetProgramClassIdentifiers() const
{
    QStringList identifiers;
    for (const auto& library : measures)
        for (const auto& m : library->items)
            if (m && TMeasuresEngine::GetScopeKind(m->preConditionScope) == TScopeKind::Class
                && !identifiers.contains(m->preConditionScope, Qt::CaseInsensitive))
                identifiers.append(m->preConditionScope);
    return identifiers;
}

// Builds the templates from a table, whose two flags give the four combinations of single area and
// controls.
void TMeasureTemplates::AddCustomMeasures(TMeasures& theMeasures)
{
    struct Template {
        const char* title;
        const char* description;
        bool singleArea;
        bool controls;
    };
    static const Template templates[] = {
        {"Custom Measure", "This measure is not part of a program. Use it to create your own measure if needed", false,
         false},
        {"Custom Area Measure",
         "This measure is not part of a program. \rUse it to create your own measure if needed. \rThis measure is "
         "specific to one area.",
         true, false},
        {"Custom Control Measure",
         "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
         "creating control measures.",
         false, true},
        {"Custom Area Control Measure",
         "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
         "creating control measures for a single area.",
         true, true},
    };
    for (const Template& t : templates) {
        auto m = std::make_unique<Measure>();
        // Made anew on each call, so a template has a different id in every run of the program.
        m->id = guid::NewText();
        m->title = QString::fromLatin1(t.title);
        m->description = QString::fromLatin1(t.description);
        m->preCondition = m->postCondition = QStringLiteral("None");
        m->uniqueMeasureCode = m->measureType = QStringLiteral("Custom");
        m->isSingleAreaMeasure = t.singleArea;
        // Only the control templates get a scope handling of their own, with existing items and
        // items from several measures allowed; the others keep what a new Measure has.
        if (t.controls) {
            m->scopeHandling = std::make_unique<MeasureScopeHandling>();
            m->scopeHandling->allowExistingItems = true;
            m->scopeHandling->allowItemsFromMultipleMeasures = true;
        }
        theMeasures.items.push_back(std::move(m));
    }
}

std::shared_ptr<const TMeasures> CustomMeasures() { return CustomMeasuresDocument(); }

void InitializeCustomMeasures() { TMeasureTemplates::AddCustomMeasures(*CustomMeasuresDocument()); }
