// Layout strategies of the generated detail editor: how the collected display groups become
// controls (a group control per group, a line per property with caption and editor, a highlight
// behind a line whose validator fails), which editor each data type gets, and how an edit goes
// back into the business object. TLayoutStrategyOneColumn is the one strategy: one column of
// lines inside one expander per group.
#pragma once

#include "components/DetailViewBOEditorAdapter.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;
class TBOBaseObject;

// The error that stops building a detail view's layout, with its text.
std::runtime_error LayoutFailure(const QString& text);

// One display group while a layout is generated.
class TNodeHolder {
public:
    TNodeHolder(int groupIndex, QString groupName, QString groupImageName)
        : groupIndex(groupIndex), groupName(std::move(groupName)), groupImageName(std::move(groupImageName))
    {
    }
    void Add(const PropertyMappingAccessorPtr& uiProperty)
    {
        allEditors.append(uiProperty);
        simpleEditors.append(uiProperty);
    }

    int groupIndex;
    QString groupName;
    QString groupImageName;
    bool isExpanded = false;
    QList<PropertyMappingAccessorPtr> allEditors;
    QList<PropertyMappingAccessorPtr> simpleEditors;
};

class TLayoutStrategyBase {
public:
    TLayoutStrategyBase() = default;
    virtual ~TLayoutStrategyBase();
    TLayoutStrategyBase(const TLayoutStrategyBase&) = delete;
    TLayoutStrategyBase& operator=(const TLayoutStrategyBase&) = delete;

    TDetailViewBOEditorAdapter* BOEditorAdapter() const { return boEditorAdapter.get(); }

    TBOChangedEvent OnBOChanged;
    TBOBaseObject* boInstance = nullptr;
    bool isForRecommendedItem = false;
    const TBOBaseObject* existingItem = nullptr;

    // Picks the editor by the property's name, lower-cased data type and value list. Throws
    // "Unkown property type: <name>" or "Unsupported value list property type: <name>".
    QWidget* CreateEditorForProperty(const PropertyMappingAccessorPtr& accessor, TBOBaseObject* boInstance,
                                     QWidget* editorLayout, double& editorHeight);
    virtual QWidget* CreateStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateDateEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateComboBoxEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateStringValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateOperatingScheduleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;
    virtual QWidget* CreateNullableStringValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) = 0;

    // Puts the property's current value into the binding's editor (same rows, same messages).
    void UpdateEditorFromProperty(TBOEditorAdapterBinding* binding);
    virtual void UpdateStringEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateIntegerEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateDoubleEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateBooleanEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateDateEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateComboBoxEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateStringValueListEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateIntegerValueListEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateDoubleValueListEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateOperatingScheduleEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableIntegerEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableDoubleEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableBooleanEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableIntegerValueListEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableDoubleValueListEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableStringEditor(TBOEditorAdapterBinding* binding) = 0;
    virtual void UpdateNullableStringValueListEditor(TBOEditorAdapterBinding* binding) = 0;

    virtual QWidget* GenerateDisplayGroup(const QString& groupname, const QString& groupImage, QWidget* parentLayout) = 0;
    virtual void GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& editorLayout) = 0;
    virtual void GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* boInstance, QWidget* layout) = 0;
    virtual void AdjustGroupSize(QWidget* layout) = 0;
    virtual void ReorderGroupContent(QWidget* layout) = 0;
    virtual void UpdateGroupStatus() = 0;
    // Shows another object of the class in the editors made for it, each filled and marked as making
    // it anew would; false, with nothing changed, when an editor cannot be filled so.
    virtual bool RefillEditors(TBOBaseObject* object) = 0;

protected:
    std::unique_ptr<TDetailViewBOEditorAdapter> boEditorAdapter;
};

class TLayoutStrategyOneColumn : public TLayoutStrategyBase {
public:
    TLayoutStrategyOneColumn();

    QWidget* currentGroup = nullptr;

    QWidget* CreateStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateDateEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateComboBoxEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateStringValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateOperatingScheduleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;
    QWidget* CreateNullableStringValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight) override;

    void UpdateStringEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateIntegerEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateDoubleEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateBooleanEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateDateEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateComboBoxEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateStringValueListEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateIntegerValueListEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateDoubleValueListEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateOperatingScheduleEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableIntegerEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableDoubleEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableBooleanEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableIntegerValueListEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableDoubleValueListEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableStringEditor(TBOEditorAdapterBinding* binding) override;
    void UpdateNullableStringValueListEditor(TBOEditorAdapterBinding* binding) override;

    QWidget* GenerateDisplayGroup(const QString& groupname, const QString& groupImage, QWidget* parentLayout) override;
    void GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& editorLayout) override;
    void GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* boInstance, QWidget* layout) override;
    void AdjustGroupSize(QWidget* layout) override;
    void ReorderGroupContent(QWidget* layout) override;
    void UpdateGroupStatus() override;

    bool RefillEditors(TBOBaseObject* object) override;

    // Editor placement.
    void SetupEditor(QWidget* editor, const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight,
                     bool stretch);
    void PlaceEditor(QWidget* editor, QWidget* editorLayout, double& editorHeight, bool stretch, bool keepPosition);
    // Throws "Editor not assigned" for a null editor.
    void RegisterEditor(QWidget* editor, const PropertyMappingAccessorPtr& accessor);

    // The validation highlight and read-only state of an editor's line.
    void ApplyLineStatus(QWidget* editor, const PropertyMappingAccessorPtr& accessor, bool valid, bool readOnly);
    // The highlight of the line an editor sits in (one or two levels deep), made hidden when the line
    // has none yet; null outside a line.
    static class TLineHighlight* LineHighlight(QWidget* editor);
    // Shows the line's highlight, clickable for the property's rule, when it fails; hides it when not.
    void MarkLine(QWidget* editor, const PropertyMappingAccessorPtr& accessor, bool valid);
    // Shows why the tapped highlight's property fails.
    void DoClickValidator(QObject* sender);
    // The Enter key of a text or number editor: on to the next one, or out of the last one.
    void OnEditorEnterPressed(QObject* sender);

private:
    enum class ValueListRow { String, Integer, Double, NullableInteger, NullableDouble, NullableString };
    QWidget* CreateTextEdit(QWidget* editorLayout, double& editorHeight, const PropertyMappingAccessorPtr& accessor);
    QWidget* CreateNumberBox(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout, double& editorHeight, bool isFloat);
    QWidget* CreateValueListEditor(ValueListRow row, const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                   double& editorHeight);
    void UpdateValueListEditor(TBOEditorAdapterBinding* binding, bool nullable);
    // The text a value-list editor shows for the value.
    static QString ValueListText(ValueListRow row, const rtti::Value& value);
    static std::optional<ValueListRow> ValueListRowOf(const TAreaItemPropertyMappingAccessor& accessor);
    // What a text field or value list shows of a value: as the value list row of its property's
    // type writes it, as plain text for a type without such a row.
    static QString ShownText(const TAreaItemPropertyMappingAccessor& accessor, const rtti::Value& value);
    void FillScheduleEditor(class TOperatingScheduleEditor& editor, const rtti::Value& value);
    // The road of an edit: write the value (when there is one) through the editor's binding,
    // collect the change flags, then refresh the group status. Exceptions become messages.
    void WriteFromEditor(QObject* editor, const std::function<std::optional<rtti::Value>(TBOEditorAdapterBinding&)>& read);
    void OnValueListChange(QObject* editor, ValueListRow row);
    void OnDateEditorChange(QObject* editor);
    void OnScheduleChoiceChange(QObject* comboBox);
    void OnScheduleHoursChange(QObject* numberEdit);
};
