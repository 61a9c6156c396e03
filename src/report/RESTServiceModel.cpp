/*
 * Reads through the engine first; without one, the stored pointer counts, possibly null.
 */
#include "report/RESTServiceModel.h"

#include "proposal/MeasuresEngine.h"

const ProposalResultProjections* TRESTServiceModel::CurrentResultProjections() const
{
    return measureEngine ? &measureEngine->ResultProjection() : resultProjections;
}
