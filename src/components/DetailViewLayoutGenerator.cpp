/*
 * Builds, refills and tears down the generated detail editor of a business object inside a host
 * container. A generation collects the permitted properties into groups, has the strategy make
 * each group's controls, binds the object to the editor adapter, and then sizes the container and
 * restores folding and scroll position. RefillLayout takes the cheaper path of keeping the
 * controls and swapping the object, which works only while generatedFor matches what the new
 * object would need. ReleaseObject lets go of the object but keeps the controls, whereas
 * ClearLayout also frees the controls and forgets the caches. Generation removes no earlier
 * groups, so an old layout has to be cleared first.
 */
#include "components/DetailViewLayoutGenerator.h"

#include "app/FOApplication.h"
#include "components/EditorGeometry.h"
#include "components/KeyboardRoom.h"
#include "components/UCorvaneExpander.h"
#include "model/BOBaseObject.h"
#include "model/ClassMappingHelpers.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <stdexcept>

namespace {

const QString kGeneral = QStringLiteral("General");

// The scroll area whose content the control is (its viewport between them), or null.
QScrollArea* ScrollAreaOf(QWidget* control)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    return qobject_cast<QScrollArea*>(parent ? parent->parentWidget() : nullptr);
}

}

// The strategy must not be null, as it is dereferenced at once. OnBOChanged is looked up on each
// event, so the host may set or replace it after construction.
TLayoutGenerator::TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> ownedStrategy) : strategy(std::move(ownedStrategy))
{
    strategy->OnBOChanged = [this](TBOBaseObject* sender) {
        if (OnBOChanged)
            OnBOChanged(sender);
    };
}

// The combo box belongs to the host and can outlive the generator, while the connected lambda
// holds this; without the disconnect a later selection would call into a destroyed object.
TLayoutGenerator::~TLayoutGenerator()
{
    QObject::disconnect(comboConnection);
}

void TLayoutGenerator::GenerateLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode)
{
    // Cut before the box is refilled, and because the connection is made anew below; otherwise
    // each generation would add one more jump per selection.
    if (inventoryComboBox)
        QObject::disconnect(comboConnection);
    layoutParentForInventory = layoutParent;

    const QString classIdentifier = businessObject ? businessObject->GetClassIdentifier() : QString();
    // Entries already cached for the class are kept, so a second generation without ClearLayout
    // reuses its folding states and scroll position.
    if (!groupFoldingStateCache.contains(classIdentifier)) {
        groupFoldingStateCache.insert(classIdentifier, {});
        currentLayoutPositionCache.insert(classIdentifier, 0);
    }
    std::vector<std::unique_ptr<TNodeHolder>> holders;
    const std::vector<TNodeHolder*> kept = CollectGroups(businessObject, holders);
    // Emptied before any control is made and set again only on the last line, so a generation that
    // throws leaves nothing RefillLayout would accept.
    generatedFor.clear();
    QStringList lines = keepsLinesForRefill ? LinesOf(kept, classIdentifier, viewMode) : QStringList();

    if (inventoryComboBox) {
        inventoryComboBox->blockSignals(true);
        inventoryComboBox->clear();
    }
    QList<QWidget*> groupControls;
    // Runs on the normal path and in the catch-all below, so an exception from AddGroup cannot
    // leave the box with its signals blocked.
    const auto finishComboBox = [&] {
        if (!inventoryComboBox)
            return;
        inventoryComboBox->blockSignals(false);
        if (inventoryComboBox->count() > 0) {
            {
                const QSignalBlocker blocker(inventoryComboBox);
                inventoryComboBox->setCurrentIndex(0);
            }
            // Connected only after the first entry is selected, so opening an editor neither
            // scrolls nor highlights a group. An empty box gets no connection.
            comboConnection = QObject::connect(inventoryComboBox, &QComboBox::currentIndexChanged, inventoryComboBox,
                                               [this] { OnInventoryComboChange(); });
        }
    };
    try {
        QHash<QString, bool>& groupMap = groupFoldingStateCache[classIdentifier];
        for (TNodeHolder* holder : kept) {
            // A group not seen before starts unfolded. View mode unfolds every group whatever the
            // cache says, without changing the cached state.
            if (!groupMap.contains(holder->groupName))
                groupMap.insert(holder->groupName, true);
            const bool expanded = groupMap.value(holder->groupName);
            QWidget* group = AddGroup(*holder, businessObject, layoutParent, expanded || viewMode);
            if (inventoryComboBox)
                inventoryComboBox->addItem(holder->groupName, QVariant::fromValue(static_cast<QObject*>(group)));
            // Appended in step with `kept`, since SetGroupFoldingStates pairs the two lists by
            // index.
            groupControls.append(group);
        }
    } catch (...) {
        finishComboBox();
        throw;
    }
    finishComboBox();

    if (businessObject)
        businessObject->SetAdapter(GetBOEditorAdapter());

    try {
        GetBOEditorAdapter()->ApplyConditionalAppearance();
        // The height comes before the scroll position because a scroll bar clamps its value to the
        // range, which follows from the container's height.
        AdjustLayoutParent(layoutParent);
        SetGroupFoldingStates(kept, groupControls);
        if (QScrollArea* scrollArea = ScrollAreaOf(layoutParent); scrollArea && currentLayoutPositionCache.contains(classIdentifier))
            scrollArea->verticalScrollBar()->setValue(qRound(currentLayoutPositionCache.value(classIdentifier)));
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in after processing"));
    }
    generatedFor = std::move(lines);
}

// The returned pointers point into `holders`, so the caller has to keep that vector alive as long
// as it uses the result. Groups without any property are left out.
std::vector<TNodeHolder*> TLayoutGenerator::CollectGroups(TBOBaseObject* businessObject,
                                                           std::vector<std::unique_ptr<TNodeHolder>>& holders)
{
    const QString classIdentifier = businessObject ? businessObject->GetClassIdentifier() : QString();
    classMapping = std::make_unique<TAreaItemClassMappingAccessor>(businessObject);
    std::vector<TNodeHolder*> kept;
    try {
        std::vector<PropertyMappingAccessorPtr> properties;
        const TAreaItemPermissions& permissions = FOApplication().permissions;
        const QStringList names = permissions.GetProgramPermissionProperties(classIdentifier);
        // A non-empty program list decides alone, and names the mapping does not know are skipped.
        // IsAllowedAreaItemProperty is asked only when the program lists nothing.
        if (!names.isEmpty()) {
            // The program's order, not the mapping's.
            for (const QString& name : names)
                if (PropertyMappingAccessorPtr accessor = classMapping->GetPropertyAccessorByString(name))
                    properties.push_back(accessor);
        } else {
            for (int i = 0; i < classMapping->PropertyCount(); ++i) {
                PropertyMappingAccessorPtr accessor = classMapping->GetPropertyAccessor(i);
                if (permissions.IsAllowedAreaItemProperty(classIdentifier, accessor->Name()))
                    properties.push_back(accessor);
            }
        }

        // General is made first, with index 0, to take the properties without a display group.
        // Properties with the groups "", "A", "", "B" give General, A and B with the indexes 0, 1
        // and 2.
        holders.push_back(std::make_unique<TNodeHolder>(0, kGeneral, QString()));
        QHash<QString, TNodeHolder*> byName{{kGeneral, holders.front().get()}};
        for (const PropertyMappingAccessorPtr& accessor : properties) {
            const QString group = accessor->DisplayGroup().isEmpty() ? kGeneral : accessor->DisplayGroup();
            // The lookup inserts a null entry for an unknown group, and the reference lets the new
            // holder be stored straight into it. The raw pointers stay valid while `holders`
            // grows, as only the unique_ptrs move.
            TNodeHolder*& holder = byName[group];
            if (!holder) {
                holders.push_back(std::make_unique<TNodeHolder>(int(holders.size()), group, QString()));
                holder = holders.back().get();
            }
            holder->Add(accessor);
        }

        // When the mapping lists display groups, that list sets both order and selection. With
        // holders General, A and B and the list B, A, the result is B, A, and General's properties
        // are not shown. Without a list the groups keep the order in which they were made.
        if (classMapping->IsValidMapping() && !classMapping->Mapping()->DisplayGroups.isEmpty()) {
            for (const QString& name : classMapping->Mapping()->DisplayGroups) {
                const auto found = std::find_if(holders.begin(), holders.end(),
                                                [&](const auto& holder) { return holder->groupName == name; });
                if (found != holders.end() && !(*found)->allEditors.isEmpty())
                    kept.push_back(found->get());
            }
        } else {
            for (const auto& holder : holders)
                if (!holder->allEditors.isEmpty())
                    kept.push_back(holder.get());
        }
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in collect groups"));
    }
    return kept;
}

// Makes a flat text list that RefillLayout can compare as a whole, order included. A read-only
// property Title of data type T gives "Title|T|1", followed by its value list entries if it has
// any.
QStringList TLayoutGenerator::LinesOf(const std::vector<TNodeHolder*>& groups, const QString& classIdentifier, bool viewMode) const
{
    QStringList lines{classIdentifier, viewMode ? QStringLiteral("view") : QStringLiteral("edit")};
    for (const TNodeHolder* group : groups) {
        lines << u'#' + group->groupName;
        for (const PropertyMappingAccessorPtr& accessor : group->simpleEditors) {
            lines << accessor->Name() + u'|' + accessor->DataType() + u'|' + QString::number(accessor->IsReadOnly());
            if (accessor->HasValueList()) {
                bool isManualEntries = false;
                // The call in the left operand fills isManualEntries, and since C++17 a shift
                // chain evaluates its left side first, so the number appended is the filled flag.
                lines << accessor->GetValueListStrings(FOApplication().CurrentProgram().get(), isManualEntries)
                      << QString::number(isManualEntries);
            }
        }
    }
    return lines;
}

bool TLayoutGenerator::RefillLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode)
{
    // The parent is tracked by a QPointer that turns null when the widget is destroyed, so a new
    // container never passes for the one the editors were made in.
    if (!businessObject || generatedFor.isEmpty() || layoutParent != layoutParentForInventory)
        return false;
    std::vector<std::unique_ptr<TNodeHolder>> holders;
    const QString classIdentifier = businessObject->GetClassIdentifier();
    if (LinesOf(CollectGroups(businessObject, holders), classIdentifier, viewMode) != generatedFor)
        return false;
    // The caches, folding and flags below are reset only after the strategy has accepted the
    // object; a refusal leaves them as they were.
    if (!strategy->RefillEditors(businessObject))
        return false;
    // As a generation after ClearLayout leaves it: every group unfolded and badge-free, at the top,
    // the chooser on the first group.
    groupFoldingStateCache.clear();
    currentLayoutPositionCache.clear();
    groupFoldingStateCache.insert(classIdentifier, {});
    currentLayoutPositionCache.insert(classIdentifier, 0);
    for (QObject* child : layoutParent->children())
        if (auto* expander = qobject_cast<TCorvaneExpander*>(child)) {
            // The expander's caption serves as the cache key here, where GenerateLayout uses the
            // holder's group name.
            groupFoldingStateCache[classIdentifier].insert(expander->Text(), true);
            expander->SetShowValidation(false);
            expander->SetShowListCount(false);
            expander->SetIsExpanded(true);
        }
    if (inventoryComboBox && inventoryComboBox->count() > 0) {
        // Unlike during a generation the connection is live here, so an unblocked index change
        // would run OnInventoryComboChange and highlight the first group.
        const QSignalBlocker blocker(inventoryComboBox);
        inventoryComboBox->setCurrentIndex(0);
    }
    businessObject->SetAdapter(GetBOEditorAdapter());
    // Filling the editors must not count as a user's edit, so flags raised on the way are dropped.
    ClearBoChanged();
    try {
        GetBOEditorAdapter()->ApplyConditionalAppearance();
        AdjustLayoutParent(layoutParent);
        if (QScrollArea* scrollArea = ScrollAreaOf(layoutParent))
            scrollArea->verticalScrollBar()->setValue(0);
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in after processing"));
    }
    return true;
}

// Clears the object's link to the adapter and the raw pointers to the object in the strategy and
// in each binding, which would dangle once the object is freed. generatedFor stays, so a later
// refill remains possible.
void TLayoutGenerator::ReleaseObject(TBOBaseObject* businessObject)
{
    if (businessObject)
        businessObject->SetAdapter(nullptr);
    strategy->boInstance = nullptr;
    for (const auto& binding : GetBOEditorAdapter()->Bindings())
        binding->boInstance = nullptr;
}

QWidget* TLayoutGenerator::AddGroup(TNodeHolder& nodeHolder, TBOBaseObject* businessObject, QWidget* layoutParent,
                                    bool isExpanded)
{
    if (nodeHolder.allEditors.isEmpty())
        return nullptr;
    nodeHolder.isExpanded = isExpanded;
    QWidget* group = nullptr;
    try {
        group = strategy->GenerateDisplayGroup(nodeHolder.groupName, nodeHolder.groupImageName, layoutParent);
        KeepArranged(layoutParent);
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in addgroup/generate display group: ") + nodeHolder.groupName);
    }
    // Not wrapped like the steps around it, so the strategy's own exception reaches the caller
    // unchanged.
    strategy->GenerateControls(nodeHolder, businessObject, group);
    try {
        strategy->AdjustGroupSize(group);
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in addgroup/adjust groupsize: ") + nodeHolder.groupName);
    }
    try {
        strategy->ReorderGroupContent(group);
    } catch (const std::exception&) {
        throw LayoutFailure(QStringLiteral("Error in addgroup/reorder content: ") + nodeHolder.groupName);
    }
    return group;
}

// Two visible groups 100 and 60 high, each with margins of 5 above and below, give 180; a padding
// of 10 at top and bottom makes 200, and the keyboard room is added to that. Child windows, hidden
// widgets and Contents-aligned ones do not count.
void TLayoutGenerator::AdjustLayoutParent(QWidget* layout)
{
    if (!layout)
        return;
    double height = 0;
    for (QObject* child : layout->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->isHidden() || AlignOf(widget) == EditorAlign::Contents)
            continue;
        const TBounds margins = MarginsOf(widget);
        height += widget->height() + margins.top() + margins.bottom();
    }
    height += layout->contentsMargins().top() + layout->contentsMargins().bottom() + KeyboardRoom::kHeight;
    layout->setFixedHeight(qRound(height));
    ArrangeChildren(layout);
}

void TLayoutGenerator::SetGroupFoldingStates(const std::vector<TNodeHolder*>& orderedGroups,
                                             const QList<QWidget*>& orderedGroupControls)
{
    for (qsizetype i = 0; i < orderedGroupControls.size() && i < qsizetype(orderedGroups.size()); ++i)
        if (auto* expander = qobject_cast<TCorvaneExpander*>(orderedGroupControls[i]))
            expander->SetIsExpanded(orderedGroups[size_t(i)]->isExpanded);
}

// The editors stay as they are, so the object has to fit the existing bindings. A null object is
// passed on to the bindings. Only the bindings' flags are reset here, not isBOChanged.
void TLayoutGenerator::UpdateLayout(TBOBaseObject* businessObject, QWidget* layoutParent)
{
    if (layoutParent)
        layoutParent->setUpdatesEnabled(false);
    // The destructor turns painting back on even when an editor update throws; otherwise the
    // container would stay frozen.
    struct EndUpdate {
        QWidget* parent;
        ~EndUpdate()
        {
            if (parent)
                parent->setUpdatesEnabled(true);
        }
    } endUpdate{layoutParent};
    if (businessObject)
        businessObject->SetAdapter(GetBOEditorAdapter());
    for (const auto& binding : GetBOEditorAdapter()->Bindings()) {
        binding->isChanged = false;
        // Set before the editor update, which receives nothing but the binding and can reach the
        // new object only through it.
        binding->boInstance = businessObject;
        strategy->UpdateEditorFromProperty(binding.get());
    }
    UpdateGroupStatus();
}

void TLayoutGenerator::UpdateGroupStatus()
{
    strategy->UpdateGroupStatus();
}

bool TLayoutGenerator::IsBOChanged() const
{
    return GetBOEditorAdapter()->isBOChanged;
}

// Both levels go together: UpdateChangedEditors derives isBOChanged from the bindings, so a flag
// left on one of them would raise it again.
void TLayoutGenerator::ClearBoChanged()
{
    GetBOEditorAdapter()->isBOChanged = false;
    for (const auto& binding : GetBOEditorAdapter()->Bindings())
        binding->isChanged = false;
}

void TLayoutGenerator::ClearLayout(TBOBaseObject* businessObject, QWidget* layoutParent)
{
    if (businessObject)
        businessObject->SetAdapter(nullptr);
    groupFoldingStateCache.clear();
    currentLayoutPositionCache.clear();
    generatedFor.clear();
    if (inventoryComboBox) {
        QObject::disconnect(comboConnection);
        inventoryComboBox->clear();
        // The host has to set the box again before the next generation, or that one runs without a
        // group chooser.
        inventoryComboBox = nullptr;
    }
    if (!layoutParent)
        return;
    layoutParent->setUpdatesEnabled(false);
    // A copy, because deleting a widget removes it from the parent's own list during the walk.
    // Contents-aligned children and child windows survive.
    const QObjectList children = layoutParent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (!widget || widget->isWindow() || AlignOf(widget) == EditorAlign::Contents)
            continue;
        widget->setParent(nullptr);
        delete widget;
    }
    layoutParent->setUpdatesEnabled(true);
    // The bindings hold raw pointers to the editors just deleted, so they must not outlive them.
    GetBOEditorAdapter()->Clear();
}

void TLayoutGenerator::OnInventoryComboChange()
{
    if (!inventoryComboBox)
        return;
    // Without a current entry the data is empty and yields null. The stored pointer is a plain
    // one, so entries must not outlast their groups.
    auto* group = qobject_cast<QWidget*>(inventoryComboBox->currentData().value<QObject*>());
    if (!group)
        return;
    // The group's y is relative to the container, which is the scrolled content, so it serves
    // directly as the scroll value.
    if (QScrollArea* scrollArea = ScrollAreaOf(layoutParentForInventory))
        scrollArea->verticalScrollBar()->setValue(group->y());
    if (auto* expander = qobject_cast<TCorvaneExpander*>(group))
        expander->HighlightExpander();
}
