// One measure shown with its qualification against the current file: the qualification texts, and
// the captioned fields that both the measure info dialog and the measure-info popover fill.
#pragma once

#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;
class TIBF_File;
class TMeasuresEngine;
struct Measure;

// Whether the file holds items that meet the measure's pre-condition and, when it fully does,
// whether the measure is post-qualified (one the engine cannot apply is not); as the user reads it.
struct TMeasureQualificationTexts {
    QString pre;
    QString post;
};
TMeasureQualificationTexts QualifyMeasureForFile(const Measure& measure, const std::shared_ptr<TIBF_File>& file);

// Post-qualifies measures against a file by what the file recommends from each: the file's own
// measure of that id, else the file's measures made from it (a library measure is held under new
// ids, its copies naming it as their template), each applied after the measures it depends on and
// the best of them counting. A measure the file holds nothing of is judged on the file's items as
// they stand. Throws EMeasuresEngineError when a copy's dependencies cannot be applied.
class TPostQualification {
public:
    explicit TPostQualification(const std::shared_ptr<TIBF_File>& file);
    ~TPostQualification();
    void Qualify(const Measure& measure, bool& level1, bool& level2);

private:
    // An engine of its own, never written back: in it every recommendation of the file's measures
    // counts, where the figures of a proposal count only the options the proposal uses.
    std::unique_ptr<TMeasuresEngine> engine;
    // Its view item data hold the file's items with no measure applied.
    bool bare = false;
};

// The measure read from its JSON text; null for the empty text or "null".
std::unique_ptr<Measure> MeasureFromText(const QString& json);

struct TMeasureInfoFields {
    QWidget* layMeasureTargetArea = nullptr;
    QComboBox* cbMeasureTargetArea = nullptr;
    QWidget* layMultipleMeasureScopes = nullptr;
    QListWidget* lbMeasureScopes = nullptr;
    QLineEdit* edtName = nullptr;
    QPlainTextEdit* lblPreConditionExpression = nullptr;
    QPlainTextEdit* lblPostConditionExpression = nullptr;
    QLineEdit* lblPreConditionScope = nullptr;
    QLineEdit* lblPostConditionScope = nullptr;
    QPlainTextEdit* lblPreConditionResult = nullptr;
    QPlainTextEdit* lblPostConditionResult = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QLineEdit* edtUniqueMeasureCode = nullptr;
    QLineEdit* edtMeasureType = nullptr;
    QPlainTextEdit* memPreCondition = nullptr;
    QPlainTextEdit* memPostCondition = nullptr;
    QLineEdit* edtExpectedUsefulLifeYears = nullptr;
    QPlainTextEdit* memComment = nullptr;

    // The fields, each beside its caption, in a scrolling column of `parent`; returns the column.
    QWidget* Build(QWidget* parent);
    // Fills every field from the measure and the texts; the two layouts are hidden.
    void Show(const Measure& measure, const TMeasureQualificationTexts& texts);
    // Every field emptied, as the form stands before a measure is shown.
    void Clear();
    // The texts a user may change are read-only exactly when `readOnly`; the comment apart.
    void SetKeyAspectsReadOnly(bool readOnly);
    void SetCommentReadOnly(bool readOnly);
};
