#include "proposal/ProposalExtensions.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"
#include "platform/core/Trace.h"

namespace {

// Moves a file's measures from the old identity hashes of its items to the new ones, collector and
// proposal measures alike, and writes them back into the file. A rehash asks only for a file whose
// hashes moved: most change none, and reading the measures is the dearest part of a file's rehash.
// A file whose measures cannot be read keeps them as they are, so one damaged file does not stop
// the rehash of the others. A done file's proposals move as stored: it goes up as it was marked done.
class TRehashMeasures final : public IRehashMeasures {
public:
    void MoveHashes(const std::shared_ptr<TIBF_File>& file, const TItemHashMoves& moves) override
    {
        try {
            engine.SetFile(file);
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Rehash - the measures of a file cannot be read: %1").arg(QString::fromUtf8(e.what())));
            return;
        }
        engine.MoveItemHashes(moves);
        engine.UpdateFile();
    }

private:
    TMeasuresEngine engine;
};

}

void InstallMeasuresEngineExtensions(TFOApplication& application)
{
    application.extensions.InitializeCustomMeasures = &InitializeCustomMeasures;
    application.extensions.CreateRehashMeasures = [] { return std::make_unique<TRehashMeasures>(); };
    // Bound, the engine holds the proposals in step; written back, the file carries them so. A done
    // file goes as it was marked done, nothing written into it; a file whose measures cannot be read
    // goes as it is.
    application.extensions.BringProposalsInStep = [](const std::shared_ptr<TIBF_File>& file) {
        if (IsFileReadOnly(*file))
            return;
        try {
            TMeasuresEngine engine;
            engine.SetFile(file);
            engine.UpdateFile();
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Upload - the measures of a file cannot be read: %1").arg(QString::fromUtf8(e.what())));
        }
    };
    // A file's note count includes the recommendation notes of its measures.
    // A file whose measures cannot be read counts no recommendation notes.
    SetRecommendedNoteCounter([](const TIBF_File& file) {
        try {
            TMeasuresEngine engine;
            engine.SetFile(std::const_pointer_cast<TIBF_File>(std::static_pointer_cast<const TIBF_File>(file.shared_from_this())));
            return engine.GetRecommendedNoteCount(engine.LastFileStageID());
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Note count - the measures of a file cannot be read: %1").arg(QString::fromUtf8(e.what())));
            return 0;
        }
    });
}
