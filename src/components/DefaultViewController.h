// The editor controller through which screens and dialogs host a generated detail editor: set the
// object, build the view into a container, react to edits, free the view. TDefaultViewController is
// the one implementation, a thin owner of a layout generator with the one-column strategy.
#pragma once

#include "components/DetailViewBOEditorAdapter.h"

#include <memory>

class QComboBox;
class QWidget;
class TBOBaseObject;
class TLayoutGenerator;
namespace rtti {
class Object;
}

class TViewControllerBase {
public:
    virtual ~TViewControllerBase() = default;

    TBOChangedEvent OnBOChanged;

    // Throws std::bad_cast for an object that is not a business object; null is accepted.
    virtual void SetBusinessObject(rtti::Object* businessObject, bool isForRecommendedItem, const rtti::Object* existingItem) = 0;
    virtual void CreateView(QWidget* layoutParent, QComboBox* inventoryComboBox, bool viewMode) = 0;
    virtual void UpdateView(QWidget* layoutParent) = 0;
    virtual void FreeView() = 0;
    virtual bool IsBOChanged() = 0;
    virtual void ClearBOChanged() = 0;
    virtual void UpdateGroupStatus() = 0;
};

class TDefaultViewController : public TViewControllerBase {
public:
    TDefaultViewController();
    ~TDefaultViewController() override;

    // Raised after OnBOChanged, with the same sender (the business object).
    TBOChangedEvent OnBOHadChanged;

    void SetBusinessObject(rtti::Object* businessObject, bool isForRecommendedItem, const rtti::Object* existingItem) override;
    void CreateView(QWidget* layoutParent, QComboBox* inventoryComboBox, bool viewMode) override;
    void UpdateView(QWidget* layoutParent) override;
    void FreeView() override;
    // Shows the object set last in the view made for an earlier one, when the view fits it (see
    // TLayoutGenerator::RefillLayout); false, with nothing changed, when it does not.
    bool RefillView(QWidget* layoutParent, bool viewMode);
    // Lets go of the object and the change handlers, keeping the view for RefillView.
    void ReleaseObject();
    bool IsBOChanged() override;
    void ClearBOChanged() override;
    void UpdateGroupStatus() override;
    TBOBaseObject* GetBO() const { return businessObject; }
    TLayoutGenerator& LayoutGenerator() const { return *layoutGenerator; }

private:
    void BOChanged(TBOBaseObject* sender);

    TBOBaseObject* businessObject = nullptr;
    std::unique_ptr<TLayoutGenerator> layoutGenerator;
    QWidget* layoutParent = nullptr;
};

// What a host does around CreateView: the container's updates held and its enabled state set (a
// read-only file disables it), and any failure raised again as "Exception in CreateView: <message>".
void CreateViewInHost(TViewControllerBase& controller, QWidget* container, QComboBox* inventoryComboBox, bool viewMode,
                      bool enabled);
