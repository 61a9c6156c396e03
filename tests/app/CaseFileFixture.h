// An application object on its own store with a signed-in user's settings row and the anchor,
// and small builders of case files, areas and items in stage 1.
#pragma once

#include "app/AppFixture.h"
#include "app/CaseLookups.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

#include <gtest/gtest.h>

class CaseFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto row = TBOBaseObject::Create<TFOSettings>();
        row->SetUserID(QStringLiteral("U-7"));
        row->SetFullName(QStringLiteral("Jo Doe"));
        fixture.Objects().Save(row);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
    }

    TFOApplication& App() { return fixture.App(); }
    TCorvaneObjectManager& Objects() { return fixture.Objects(); }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // A file of the anchor in stage 1, made the current file.
    std::shared_ptr<TIBF_File> NewFile(TEnumFileType type = TEnumFileType::SiteAssessmentData)
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        return file;
    }
    // An area as downloaded (active) or as created on the device.
    std::shared_ptr<TIBF_Area> NewArea(const std::shared_ptr<TIBF_File>& file, bool newlyCreated = false)
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->Set_File(file);
        if (newlyCreated)
            InitializeNewAreaHistory(*area, 1);
        file->Areas().Add(area);
        return area;
    }
    std::shared_ptr<TIBF_AreaItem> NewItem(const std::shared_ptr<TIBF_Area>& area, const QString& name,
                                           bool newlyCreated = false, NInt count = {})
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetItemCount(count);
        item->SetArea(area);
        if (newlyCreated)
            InitializeNewAreaItemHistory(*item, 1);
        area->AreaItems().Add(item);
        return item;
    }

    AppFixture fixture;
};
