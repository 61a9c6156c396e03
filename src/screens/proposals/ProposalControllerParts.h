// What the source files of the proposals screen's controller share: the lock around changes of the
// engine the report service reads, and the current file and settings row the screen works on.
#pragma once

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/QIRASettings.h"
#include "report/RESTServiceModel.h"
#include "screens/proposals/ControllerProposalNew.h"

#include <memory>
#include <stdexcept>

// Locks the model the report service reads while the screen changes the engine, so that a request
// answered meanwhile never sees the engine half-changed.
class TControllerProposalNew::TEngineLock {
public:
    explicit TEngineLock(const std::shared_ptr<TRESTServiceModel>& model) : model(model)
    {
        if (model)
            model->Enter();
    }
    ~TEngineLock()
    {
        if (model)
            model->Leave();
    }
    TEngineLock(const TEngineLock&) = delete;
    TEngineLock& operator=(const TEngineLock&) = delete;

private:
    std::shared_ptr<TRESTServiceModel> model;
};

inline TIBF_File& ProposalFile()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("The proposals screen needs a current file");
    return *file;
}

inline TFOSettings* ProposalSettings()
{
    return FOApplication().StartupObject().Settings().get();
}
