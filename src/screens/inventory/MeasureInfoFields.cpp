/*
 * Judges one measure against a case file and puts the verdict, together with the measure's own
 * texts, into a form. QualifyMeasureForFile tests the pre-condition on one engine and, when both
 * of its levels hold, hands the measure to a TPostQualification, which works on a second engine.
 * The two pairs of level flags become sentences, which TMeasureInfoFields::Show puts beside the
 * measure's data. Build has to run before the other methods of TMeasureInfoFields, because they
 * use the widget pointers it sets.
 */
#include "screens/inventory/MeasureInfoFields.h"

#include "model/json/ProposalDTOs.h"
#include "platform/core/NumberFormat.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasuresEngine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Show writes this where a scope is empty; the scope in the measure itself stays empty.
const QString kAllItems = QStringLiteral("All Items");

// Runs from the strongest verdict to the weakest. A null result reads the same as a failed first
// level.
QString PreText(const TMeasureQualificationResult* r, const Measure& measure)
{
    if (r && r->level1Qualified && r->level2Qualified)
        return QStringLiteral("Qualified items are present in the file.");
    if (r && r->level1Qualified)
        return QStringLiteral("Applicable Items are present in File but precondition does not match.");
    // An empty scope has no name to put in the brackets; a scope "Pumps" would give "There are no
    // matching (Pumps) items in the File."
    if (measure.preConditionScope.isEmpty())
        return QStringLiteral("There are no matching items in the File.");
    return QStringLiteral("There are no matching (%1) items in the File.").arg(measure.preConditionScope);
}

// The second level counts only together with the first: false and true ends in one of the "no
// matching" texts, just as false and false does.
QString PostText(bool level1, bool level2, const Measure& measure)
{
    if (level1 && level2)
        return QStringLiteral("Measure is post qualified.");
    if (level1)
        return QStringLiteral("Recommended Items are present in File but postcondition does not match.");
    if (measure.postConditionScope.isEmpty())
        return QStringLiteral("There are no matching recommended items in the File.");
    return QStringLiteral("There are no matching (%1) recommended items in the File.").arg(measure.postConditionScope);
}

// Makes a field under the object name it can be found by. The height is a minimum, so a layout may
// still stretch the field, and `parent` owns it.
template <class Field>
Field* Named(const char* name, QWidget* parent, int height = 40)
{
    auto* field = new Field(parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumHeight(height);
    return field;
}

}

TMeasureQualificationTexts QualifyMeasureForFile(const Measure& measure, const std::shared_ptr<TIBF_File>& file)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure& tested = const_cast<Measure&>(measure);  // qualification reads the measure only
    // The call fills this list too, but the verdict is read from `results`. One measure goes in,
    // so the first result, if there is one, belongs to it.
    std::vector<Measure*> qualified;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    engine.GetListOfPrequalifiedMeasures({&tested}, qualified, results);
    // Points into `results`, which must therefore stay alive and unchanged as long as `r` is read.
    const TMeasureQualificationResult* r = results.empty() ? nullptr : results.front().get();
    // The post text given here stands unless both pre-condition levels hold, which spares the
    // second engine for a measure that fails earlier.
    TMeasureQualificationTexts texts{PreText(r, measure), QStringLiteral("Measure is not pre qualified.")};
    if (r && r->level1Qualified && r->level2Qualified) {
        bool level1 = false, level2 = false;
        // A measure the engine cannot apply counts as not post-qualified, as the checklist lists it.
        try {
            TPostQualification(file).Qualify(measure, level1, level2);
        } catch (const EMeasuresEngineError&) {
            // Qualify writes its flags copy by copy, so an exception at the second copy could
            // leave true from the first. Clearing both keeps half a verdict from being shown.
            level1 = level2 = false;
        }
        texts.post = PostText(level1, level2, measure);
    }
    return texts;
}

// Prepares the engine for all later Qualify calls, so one object can judge many measures of the
// same file. The targets must be marked before any view item data are calculated. The loop holds
// the measures as const, yet may write to the targets, because const does not reach through the
// pointers on the way.
TPostQualification::TPostQualification(const std::shared_ptr<TIBF_File>& file) : engine(std::make_unique<TMeasuresEngine>())
{
    engine->SetFile(file);
    for (const Measure* measure : engine->GetCollectorMeasures())
        for (const auto& t : measure->transformations)
            if (t && t->actionV1)
                for (const auto& target : t->actionV1->targets)
                    if (target)
                        target->usedInProposal = true;
}

// Defined here because the header only declares TMeasuresEngine, and the unique_ptr needs the
// complete type to delete it.
TPostQualification::~TPostQualification() = default;

// Collects in `made` the ids of the file's measures that stand for this one, then tests the given
// measure's post-condition once per id, on data calculated for that id alone. The engine's view
// item data are shared between calls, and `bare` tells what they hold at the moment.
void TPostQualification::Qualify(const Measure& measure, bool& level1, bool& level2)
{
    level1 = level2 = false;
    std::vector<QString> made;
    // The direct match wins, and copies are then not looked for. The check for an empty id
    // matters: without it, a measure with no id would match every measure of the file that names
    // no template.
    if (engine->GetMeasure(measure.id))
        made.push_back(measure.id);
    else if (!measure.id.isEmpty())
        for (const Measure* copy : engine->GetCollectorMeasures())
            if (copy->templateMeasureID == measure.id)
                made.push_back(copy->id);
    if (made.empty()) {
        // Items without any measure applied look the same for every measure the file lacks, so
        // they are set up once. Three such measures in a row cost one initialisation, not three.
        if (!bare)
            engine->InitializeViewItemData();
        bare = true;
        engine->IsMeasurePostQualified(measure, level1, level2, nullptr, nullptr);
        return;
    }
    // Each copy on its own: what another measure recommends never qualifies this one.
    for (const QString& id : made) {
        // Cleared before the data change, so that a calculation that throws halfway cannot leave
        // the flag true over data that are no longer bare.
        bare = false;
        // Drops what the previous copy put into the data; without this the copies would add up.
        engine->InitializeViewItemData();
        engine->CalculateViewItemDataForMeasureRecursively(id);
        bool copyLevel1 = false, copyLevel2 = false;
        // The condition comes from the measure passed in, the data from the copy.
        engine->IsMeasurePostQualified(measure, copyLevel1, copyLevel2, nullptr, nullptr);
        // Each level is joined by "or" over the copies: true/false from the first and true/true
        // from the second gives true/true.
        level1 = level1 || copyLevel1;
        level2 = level2 || copyLevel2;
        // No further copy can improve on both levels, so the remaining calculations are skipped.
        if (level1 && level2)
            return;
    }
}

// Blanks around the text and the case of "null" do not matter: " NULL " gives a null pointer too.
// The caller must test the result before using it.
std::unique_ptr<Measure> MeasureFromText(const QString& json)
{
    const QString trimmed = json.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return nullptr;
    return jsonmodel::FromJson<Measure>(trimmed);
}

// Creates the widgets and sets the member pointers to them. The widget tree under `parent` owns
// them all, so the pointers are valid only as long as that tree.
QWidget* TMeasureInfoFields::Build(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Has no parent until setWidget at the end hands it to the scroll area.
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // This field and the scope list each sit in a container with a form of its own, so that hiding
    // the container takes the caption away with the field.
    layMeasureTargetArea = new QWidget(page);
    layMeasureTargetArea->setObjectName(QStringLiteral("layMeasureTargetArea"));
    cbMeasureTargetArea = Named<QComboBox>("cbMeasureTargetArea", layMeasureTargetArea);
    auto* target = new QFormLayout(layMeasureTargetArea);
    target->setContentsMargins(0, 0, 0, 0);
    target->addRow(QStringLiteral("Measure Target Area"), cbMeasureTargetArea);
    form->addRow(layMeasureTargetArea);
    layMultipleMeasureScopes = new QWidget(page);
    layMultipleMeasureScopes->setObjectName(QStringLiteral("layMultipleMeasureScopes"));
    lbMeasureScopes = Named<QListWidget>("lbMeasureScopes", layMultipleMeasureScopes, 80);
    auto* scopes = new QFormLayout(layMultipleMeasureScopes);
    scopes->setContentsMargins(0, 0, 0, 0);
    scopes->addRow(QStringLiteral("Measure Scope"), lbMeasureScopes);
    form->addRow(layMultipleMeasureScopes);

    // Each call below creates the field, stores it in its member and adds the row in one go; the
    // order of the calls is the order on the screen.
    const auto row = [&](const char* caption, QWidget* field) { form->addRow(QLatin1String(caption), field); };
    row("Name", edtName = Named<QLineEdit>("edtName", page));
    row("Pre Condition Expression", lblPreConditionExpression = Named<QPlainTextEdit>("lblPreConditionExpression", page, 60));
    row("Post Condition Expression", lblPostConditionExpression = Named<QPlainTextEdit>("lblPostConditionExpression", page, 60));
    row("Pre Condition Scope", lblPreConditionScope = Named<QLineEdit>("lblPreConditionScope", page));
    row("Post Condition Scope", lblPostConditionScope = Named<QLineEdit>("lblPostConditionScope", page));
    row("Pre Condition Result", lblPreConditionResult = Named<QPlainTextEdit>("lblPreConditionResult", page, 60));
    row("Post Condition Result", lblPostConditionResult = Named<QPlainTextEdit>("lblPostConditionResult", page, 60));
    row("Description", memDescription = Named<QPlainTextEdit>("memDescription", page, 60));
    row("Unique Measure Code", edtUniqueMeasureCode = Named<QLineEdit>("edtUniqueMeasureCode", page));
    row("Measure Type", edtMeasureType = Named<QLineEdit>("edtMeasureType", page));
    row("Pre Condition", memPreCondition = Named<QPlainTextEdit>("memPreCondition", page, 60));
    row("Post Condition", memPostCondition = Named<QPlainTextEdit>("memPostCondition", page, 60));
    row("Expected Useful Life (yrs)", edtExpectedUsefulLifeYears = Named<QLineEdit>("edtExpectedUsefulLifeYears", page));
    row("Comment", memComment = Named<QPlainTextEdit>("memComment", page, 60));
    // What the engine worked out is never edited.
    for (QPlainTextEdit* derived : {lblPreConditionExpression, lblPostConditionExpression, lblPreConditionResult, lblPostConditionResult})
        derived->setReadOnly(true);
    lblPreConditionScope->setReadOnly(true);
    lblPostConditionScope->setReadOnly(true);
    scroll->setWidget(page);
    return scroll;
}

// Overwrites the whole form, whatever was typed into it. Read-only states are not touched; they
// are set separately.
void TMeasureInfoFields::Show(const Measure& measure, const TMeasureQualificationTexts& texts)
{
    lblPreConditionResult->setPlainText(texts.pre);
    lblPostConditionResult->setPlainText(texts.post);
    edtName->setText(measure.title);
    // The expressions are written out from the parse trees, while the Pre Condition and Post
    // Condition memos show the measure's own wording.
    lblPreConditionExpression->setPlainText(TExpressionEngine::ExpressionToString(measure.preConditionParseTree.get()));
    lblPostConditionExpression->setPlainText(TExpressionEngine::ExpressionToString(measure.postConditionParseTree.get()));
    lblPreConditionScope->setText(measure.preConditionScope.isEmpty() ? kAllItems : measure.preConditionScope);
    lblPostConditionScope->setText(measure.postConditionScope.isEmpty() ? kAllItems : measure.postConditionScope);
    memDescription->setPlainText(measure.description);
    edtUniqueMeasureCode->setText(measure.uniqueMeasureCode);
    edtMeasureType->setText(measure.measureType);
    memPreCondition->setPlainText(measure.preCondition);
    memPostCondition->setPlainText(measure.postCondition);
    edtExpectedUsefulLifeYears->setText(numfmt::FormatGeneral(measure.lifeTimeInYears));
    memComment->setPlainText(measure.userRemark);
    // Hidden on each call, so a caller that wants to use these two must show them after Show, not
    // before.
    layMeasureTargetArea->hide();
    layMultipleMeasureScopes->hide();
}

// Empties contents only: read-only states and the visibility of the two layouts stay as they were.
void TMeasureInfoFields::Clear()
{
    for (QLineEdit* edit : {edtName, lblPreConditionScope, lblPostConditionScope, edtUniqueMeasureCode, edtMeasureType,
                            edtExpectedUsefulLifeYears})
        edit->clear();
    for (QPlainTextEdit* memo : {lblPreConditionExpression, lblPostConditionExpression, lblPreConditionResult,
                                 lblPostConditionResult, memDescription, memPreCondition, memPostCondition, memComment})
        memo->clear();
    cbMeasureTargetArea->clear();
    lbMeasureScopes->clear();
}

// The expressions, scopes and results are left out on purpose of the lists: they stay read-only
// from Build on, even when `readOnly` is false.
void TMeasureInfoFields::SetKeyAspectsReadOnly(bool readOnly)
{
    for (QLineEdit* edit : {edtName, edtMeasureType, edtUniqueMeasureCode, edtExpectedUsefulLifeYears})
        edit->setReadOnly(readOnly);
    for (QPlainTextEdit* memo : {memDescription, memPreCondition, memPostCondition})
        memo->setReadOnly(readOnly);
}

void TMeasureInfoFields::SetCommentReadOnly(bool readOnly)
{
    memComment->setReadOnly(readOnly);
}
