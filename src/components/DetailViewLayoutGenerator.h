// The generated detail editor of one business object: which mapped properties are shown (the
// program's permission list, else the class mapping), their display groups and the groups' order,
// the groups built by the layout strategy, the object bound to the strategy's editor adapter, the
// host container sized to the groups, and an optional combo box that jumps to a group.
#pragma once

#include "components/LayoutStrategy.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <memory>

class QComboBox;
class TAreaItemClassMappingAccessor;

class TLayoutGenerator {
public:
    // Takes ownership of the strategy.
    explicit TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> strategy);
    ~TLayoutGenerator();
    TLayoutGenerator(const TLayoutGenerator&) = delete;
    TLayoutGenerator& operator=(const TLayoutGenerator&) = delete;

    TBOChangedEvent OnBOChanged;
    std::unique_ptr<TLayoutStrategyBase> strategy;
    QComboBox* inventoryComboBox = nullptr;  // set by the host before each generation; not owned

    // Builds the whole editor. Throws "Error in collect groups", the group messages of AddGroup
    // (or the strategy's own) and "Error in after processing".
    void GenerateLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode);
    // One group; null for a group without properties.
    QWidget* AddGroup(TNodeHolder& nodeHolder, TBOBaseObject* businessObject, QWidget* layoutParent, bool isExpanded);
    // The groups' heights and margins, the padding and 550 of room below.
    void AdjustLayoutParent(QWidget* layout);
    void SetGroupFoldingStates(const std::vector<TNodeHolder*>& orderedGroups, const QList<QWidget*>& orderedGroupControls);
    // Shows another object in the editors the last generation made, as generating it anew would
    // show it (values, validation marks, unfolded groups, at the top); false, with nothing changed,
    // when it needs other lines (another class, mode, property list or value list) or none were made.
    bool RefillLayout(TBOBaseObject* businessObject, QWidget* layoutParent, bool viewMode);
    // Only a view that is refilled keeps what its lines were made for: working that out reads every
    // value list once more, which no other view should pay for.
    bool keepsLinesForRefill = false;
    // Lets go of the object shown, keeping the editors for RefillLayout.
    void ReleaseObject(TBOBaseObject* businessObject);
    // Shows another object's values in the existing editors.
    void UpdateLayout(TBOBaseObject* businessObject, QWidget* layoutParent);
    void UpdateGroupStatus();
    bool IsBOChanged() const;
    void ClearBoChanged();
    TDetailViewBOEditorAdapter* GetBOEditorAdapter() const { return strategy->BOEditorAdapter(); }
    // Detaches the object, forgets the caches and the combo box, frees the generated controls.
    void ClearLayout(TBOBaseObject* businessObject, QWidget* layoutParent);

private:
    void OnInventoryComboChange();
    // The groups to show, in order, with their properties; `holders` owns them.
    std::vector<TNodeHolder*> CollectGroups(TBOBaseObject* businessObject, std::vector<std::unique_ptr<TNodeHolder>>& holders);
    // What decides the lines a generation makes: the class, the mode and each group's properties with their value lists.
    QStringList LinesOf(const std::vector<TNodeHolder*>& groups, const QString& classIdentifier, bool viewMode) const;

    QStringList generatedFor;  // LinesOf the last generation; empty when there is none

    QHash<QString, QHash<QString, bool>> groupFoldingStateCache;
    QHash<QString, double> currentLayoutPositionCache;
    QPointer<QWidget> layoutParentForInventory;
    std::unique_ptr<TAreaItemClassMappingAccessor> classMapping;
    QMetaObject::Connection comboConnection;
};
