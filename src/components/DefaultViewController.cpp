/*
 * Passes a host's view calls to one owned layout generator, adding the business object and
 * container it remembers. SetBusinessObject comes before CreateView, UpdateView or RefillView,
 * which work on the object set last. Edits travel the other way: the generator reports them to
 * BOChanged, which raises the two public events in order. FreeView gives up the view and the
 * object, while ReleaseObject lets go of the object and handlers only.
 */
#include "components/DefaultViewController.h"

#include "components/DetailViewLayoutGenerator.h"
#include "model/BOBaseObject.h"

#include <QWidget>
#include <stdexcept>
#include <typeinfo>

TDefaultViewController::TDefaultViewController()
    : layoutGenerator(std::make_unique<TLayoutGenerator>(std::make_unique<TLayoutStrategyOneColumn>()))
{
    layoutGenerator->OnBOChanged = [this](TBOBaseObject* sender) { BOChanged(sender); };
}

// Defined here because the header only forward-declares TLayoutGenerator, and unique_ptr needs the
// complete type to delete it.
TDefaultViewController::~TDefaultViewController() = default;

void TDefaultViewController::SetBusinessObject(rtti::Object* object, bool isForRecommendedItem, const rtti::Object* existingItem)
{
    TLayoutStrategyBase& strategy = *layoutGenerator->strategy;
    strategy.isForRecommendedItem = isForRecommendedItem;
    // An existing item that is no TBOBaseObject becomes null without an error, unlike the object
    // itself below.
    strategy.existingItem = dynamic_cast<const TBOBaseObject*>(existingItem);
    if (!object) {
        businessObject = nullptr;
        return;
    }
    auto* bo = dynamic_cast<TBOBaseObject*>(object);
    if (!bo)
        throw std::bad_cast();
    businessObject = bo;
}

void TDefaultViewController::CreateView(QWidget* parent, QComboBox* inventoryComboBox, bool viewMode)
{
    layoutParent = parent;
    layoutGenerator->inventoryComboBox = inventoryComboBox;
    layoutGenerator->GenerateLayout(businessObject, layoutParent, viewMode);
}

void TDefaultViewController::UpdateView(QWidget* parent)
{
    layoutParent = parent;
    layoutGenerator->UpdateLayout(businessObject, layoutParent);
    layoutGenerator->ClearBoChanged();
}

void TDefaultViewController::FreeView()
{
    // ClearLayout is given both pointers, so they are reset only afterwards.
    layoutGenerator->ClearLayout(businessObject, layoutParent);
    businessObject = nullptr;
    layoutParent = nullptr;
}

bool TDefaultViewController::RefillView(QWidget* parent, bool viewMode)
{
    return layoutGenerator->RefillLayout(businessObject, parent, viewMode);
}

void TDefaultViewController::ReleaseObject()
{
    layoutGenerator->ReleaseObject(businessObject);
    businessObject = nullptr;
    OnBOChanged = nullptr;
    OnBOHadChanged = nullptr;
}

bool TDefaultViewController::IsBOChanged()
{
    return layoutGenerator->IsBOChanged();
}

void TDefaultViewController::ClearBOChanged()
{
    layoutGenerator->ClearBoChanged();
}

void TDefaultViewController::UpdateGroupStatus()
{
    layoutGenerator->UpdateGroupStatus();
}

void TDefaultViewController::BOChanged(TBOBaseObject* sender)
{
    if (OnBOChanged)
        OnBOChanged(sender);
    if (OnBOHadChanged)
        OnBOHadChanged(sender);
}

void CreateViewInHost(TViewControllerBase& controller, QWidget* container, QComboBox* inventoryComboBox, bool viewMode,
                      bool enabled)
{
    container->setUpdatesEnabled(false);
    container->setEnabled(enabled);
    try {
        controller.CreateView(container, inventoryComboBox, viewMode);
    } catch (const std::exception& e) {
        // Updates come back on before the failure is raised again; otherwise the container would
        // stay frozen on screen.
        container->setUpdatesEnabled(true);
        throw std::runtime_error("Exception in CreateView: " + std::string(e.what()));
    }
    container->setUpdatesEnabled(true);
}
