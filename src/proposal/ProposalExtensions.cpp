#include "proposal/ProposalExtensions.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"
#include "platform/core/Trace.h"

#include <utility>

namespace {

// Moves a file's measures from an item's old identity hash to its new one, collector and proposal
// measures alike, and writes them back into the file once its hashes are all moved. The measures
// are read at the file's first changed hash: most rehashes change none, and reading them is the
// dearest part of a file's rehash.
// A file whose measures cannot be read keeps them as they are, so one damaged file does not stop
// the rehash of the others.
class TRehashMeasures final : public IRehashMeasures {
public:
    void SetFile(const std::shared_ptr<TIBF_File>& file) override
    {
        pending = file;
        bound = false;
    }
    void ChangeHash(const QString& oldHash, const QString& newHash) override
    {
        if (pending) {
            try {
                engine.SetFile(std::exchange(pending, nullptr));
                bound = true;
            } catch (const std::exception& e) {
                trace::Write(QStringLiteral("Rehash - the measures of a file cannot be read: %1").arg(QString::fromUtf8(e.what())));
            }
        }
        if (!bound)
            return;
        engine.ChangeHashInAllTransformations(oldHash, newHash);
    }
    // A file's measures run to megabytes: written once after all of its hashes moved, not once a
    // hash, they leave the same text.
    void WriteBack() override
    {
        // Bound only at a changed hash: a bound engine has hashes to write back.
        if (std::exchange(bound, false))
            engine.UpdateFile();
    }

private:
    TMeasuresEngine engine;
    std::shared_ptr<TIBF_File> pending;  // bound at its first changed hash
    bool bound = false;  // read at a changed hash, its moves not yet written back
};

}

void InstallMeasuresEngineExtensions(TFOApplication& application)
{
    application.extensions.InitializeCustomMeasures = &InitializeCustomMeasures;
    application.extensions.CreateRehashMeasures = [] { return std::make_unique<TRehashMeasures>(); };
    // A file's note count includes the recommendation notes of its measures.
    // A file whose measures cannot be read counts no recommendation notes.
    SetRecommendedNoteCounter([](const TIBF_File& file) {
        try {
            TMeasuresEngine engine;
            engine.SetFile(std::const_pointer_cast<TIBF_File>(std::static_pointer_cast<const TIBF_File>(file.shared_from_this())));
            return engine.GetRecommendedNoteCount();
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Note count - the measures of a file cannot be read: %1").arg(QString::fromUtf8(e.what())));
            return 0;
        }
    });
}
