// The measure libraries offered for a file (the program's library, then the custom templates), one
// measures document with its lookups, and the custom templates filled once at start-up.
#pragma once

#include "model/json/ProposalDTOs.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_File;

class TMeasureHelper {
public:
    // The empty text or exactly "null" give an empty document; anything else is read as JSON
    // (jsonmodel::JsonModelError when it is not a measures document).
    void FromJSONString(const QString& jsonstring);
    // The document's JSON; the empty text when there is none.
    QString ToJSONString() const;
    Measure* GetMeasure(const QString& id) const;
    Measure* GetMeasure(int index) const;
    // Takes the measure and re-keys it: its old id becomes templateMeasureID, it and its incentives
    // get new ids.
    void AddMeasure(std::unique_ptr<Measure> newMeasure);
    void DeleteMeasure(const QString& measureID);
    const TMeasures* Measures() const { return measures.get(); }

private:
    std::unique_ptr<TMeasures> measures;
};

class TMeasureTemplates {
public:
    // Appends the program's library (from the program caches) unless the program has none, then,
    // unless ignoreCustomMeasures, the custom templates.
    void SetFile(const TIBF_File& theFile, bool ignoreCustomMeasures);
    // The class identifiers program measures are scoped to, in order of first appearance, each once
    // (compared ignoring case).
    QStringList GetProgramClassIdentifiers() const;
    const std::vector<std::shared_ptr<const TMeasures>>& Libraries() const { return measures; }

    // Appends the four custom templates.
    static void AddCustomMeasures(TMeasures& theMeasures);

private:
    std::vector<std::shared_ptr<const TMeasures>> measures;
};

// The custom templates of this run, filled by InitializeCustomMeasures at start-up.
std::shared_ptr<const TMeasures> CustomMeasures();
void InitializeCustomMeasures();
