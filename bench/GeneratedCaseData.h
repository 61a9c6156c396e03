// Generated case data for the benchmarks: areas full of items with about sixty filled slots each.
#pragma once

#include "model/Entities.h"
#include "model/json/StageModels.h"

enum class Ids { LeftToTheStore, Given };

// An empty site-assessment file in its first stage, as the screens expect to find a file.
inline std::shared_ptr<TIBF_File> NewSiteAssessmentFile()
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    JSONModel_FileConfigItems config;
    config.GetEnsuredStage(1);
    file->SetConfiguration(config.ToString());
    return file;
}

// Adds an area with `count` items to the file; `made` numbers the items across the whole graph.
inline std::shared_ptr<TIBF_Area> AddGeneratedArea(const std::shared_ptr<TIBF_File>& file, int areaNumber, int count,
                                                   int& made, Ids ids)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    if (ids == Ids::Given)
        area->SetID(QUuid::createUuid());
    area->SetName(QStringLiteral("Area %1").arg(areaNumber));
    area->Set_File(file);
    file->Areas().Add(area);
    for (int i = 0; i < count; ++i, ++made) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        if (ids == Ids::Given)
            item->SetID(QUuid::createUuid());
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetName(QStringLiteral("Item %1").arg(made));
        item->SetItemCount(i + 1);
        for (int s = 1; s <= 30; ++s)
            item->SetS100_(s, QStringLiteral("Value %1-%2").arg(made).arg(s));
        for (int s = 1; s <= 20; ++s)
            item->SetF(s, made * 0.5 + s);
        for (int s = 1; s <= 10; ++s)
            item->SetI(s, made + s);
        item->SetArea(area);
        area->AreaItems().Add(item);
    }
    return area;
}
