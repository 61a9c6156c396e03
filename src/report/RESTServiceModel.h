// What the proposals screen publishes to the report service: its measures engine (bound to the
// current file) with the result projections of the proposal on show. The service's handlers hold
// the model's lock while they read or change it; the screen holds the same lock around its own
// changes of the engine and its result projections, so that a handler never sees them half-changed.
#pragma once

#include <mutex>

class TMeasuresEngine;
struct ProposalResultProjections;

class TRESTServiceModel {
public:
    TRESTServiceModel() = default;
    TRESTServiceModel(const TRESTServiceModel&) = delete;
    TRESTServiceModel& operator=(const TRESTServiceModel&) = delete;

    void Enter() { csAccess.lock(); }
    void Leave() { csAccess.unlock(); }

    // The result projections the engine holds now: the engine replaces its projections object
    // on every computation, so the model always reads them through the engine when it has one.
    const ProposalResultProjections* CurrentResultProjections() const;

    // Neither is owned: both belong to the proposals screen.
    const ProposalResultProjections* resultProjections = nullptr;
    TMeasuresEngine* measureEngine = nullptr;

private:
    std::mutex csAccess;
};
