// A generated measure and proposal for the benchmarks (item hashes exchanged in every area), and a
// large file generated with them.
#pragma once

#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "orm/AreaItemStrings.h"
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

constexpr int kRoadItemsPerArea = 40;

// A large file's areas: 40 items each of a lighting class the stand-in's catalogue maps, about
// sixty filled slots an item, `distinct` distinct items each in many areas, all drawing power for
// the projection. Their identity hashes are generated ("GENERATED-<n>"), so the file's first
// rehash finds every one of them stale.
inline void AddRoadAreas(const std::shared_ptr<TIBF_File>& file, int areas, int distinct)
{
    int made = 0;
    for (int a = 0; a < areas; ++a) {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetID(QUuid::createUuid());
        area->SetCompareID(QUuid::createUuid());
        area->SetName(QStringLiteral("Generated Area %1").arg(a));
        area->Set_File(file);
        file->Areas().Add(area);
        for (int i = 0; i < kRoadItemsPerArea; ++i, ++made) {
            const int kind = made % distinct;
            auto item = TBOBaseObject::Create<TIBF_AreaItem>();
            item->SetID(QUuid::createUuid());
            item->SetClassIdentifier(QStringLiteral("TIBF_Lighting"));
            item->SetName(QStringLiteral("Fixture %1").arg(kind));
            item->SetAreaItemHashID(QStringLiteral("GENERATED-%1").arg(kind));
            item->SetItemCount(NInt(1 + i % 6));
            item->SetEnergyConsumptionRateElectricity(NDouble(20 + kind % 80));
            item->SetOperating_Schedule(NDouble(3000));
            item->SetS100_(1, QStringLiteral("T8"));
            for (int s = 2; s <= 30; ++s)
                item->SetS100_(s, QStringLiteral("Value %1-%2").arg(kind).arg(s));
            for (int s = 1; s <= 20; ++s)
                item->SetF(s, kind * 0.5 + s);
            for (int s = 1; s <= 10; ++s)
                item->SetI(s, kind + s);
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
}

// Recommendations for the first `exchanged` distinct items in every generated area, and the
// proposal over them.
inline void AddRoadMeasures(const std::shared_ptr<TIBF_File>& file, int exchanged)
{
    std::vector<QString> areaIds;
    for (const auto& area : file->Areas().ToVector())
        if (area->Name().startsWith(QLatin1String("Generated Area")))
            areaIds.push_back(area->CompareID().GetValueOrDefault().toString(QUuid::WithBraces).toUpper());
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Retrofit"));
    led->SetClassIdentifier(QStringLiteral("TIBF_Lighting"));
    led->SetEnergyConsumptionRateElectricity(NDouble(9));
    QStringList hashes;
    for (int kind = 0; kind < exchanged; ++kind)
        hashes.append(QStringLiteral("GENERATED-%1").arg(kind));
    Measure retrofit;
    retrofit.title = QStringLiteral("LED retrofit");
    AddExchangeProposal(file, retrofit, SerializeAreaItemToBase64(led), hashes, areaIds, 1);
}
