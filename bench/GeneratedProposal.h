// A generated measure and proposal for the benchmarks: item hashes exchanged in every area.
#pragma once

#include "model/json/ProposalDTOs.h"
#include "proposal/MeasuresEngine.h"

#include <QStringList>
#include <vector>

// Adds the measure to the file with an exchange of each item hash for the serialized item (price 15
// material and 5 labour, cost 20 and 10), `count` of it in every listed area, then a proposal over the
// first options; answers the proposal's id.
inline QString AddExchangeProposal(const std::shared_ptr<TIBF_File>& file, const Measure& measure,
                                   const QString& itemText, const QStringList& hashes,
                                   const std::vector<QString>& areaIds, int count)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    const QString measureId = engine.AddMeasure(measure, false);
    for (const QString& hash : hashes) {
        const QString t = engine.AppendExchangeItem(hash, itemText, measureId);
        engine.UpdateItemCosts(t, 15, 5, 0, 0, 0, 20, 10, 0, 0, measureId, QString());
        for (const QString& area : areaIds)
            engine.AppendAreaTargetCount(t, measureId, area, count);
    }
    const QString proposal = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    engine.UseAllFirstOptionsInProposal(proposal);
    engine.UpdateFile();
    return proposal;
}
