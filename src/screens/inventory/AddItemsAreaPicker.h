// The Add-Items tab's area field: the picker of the file's areas under it and the area a name stands for.
#pragma once

#include <QString>
#include <QTimer>
#include <memory>

class TAddItemsTab;
class TIBF_Area;

class TAddItemsAreaPicker {
public:
    explicit TAddItemsAreaPicker(TAddItemsTab& tab);

    // Binds the field's focus and the picker's taps.
    void Prepare();
    // The live area whose name equals the text, letter case aside; null for none.
    std::shared_ptr<TIBF_Area> FindAreaByName(const QString& name) const;
    // The picker lists the areas whose names hold the text; empty, it hides.
    void FillAreaPicker(const QString& text);
    void DoAreaEditEnter();
    void DoAreaEditExit();
    void DoAreaPicked();

private:
    TAddItemsTab& tab;
    QTimer deferredAreaSearchBoxHideTimer;
};
