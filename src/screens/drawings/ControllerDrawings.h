// The site drawings screen's decisions: the file's drawings as tiles over one sketch pad, the
// drawing tools with the colours and thickness each last used, undo, and the area links (the area
// chooser, the areas made for links to new areas, and opening a linked area's inventory). Each
// completed change is stored at once.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "components/DrawingJson.h"
#include "components/VectorPaintBox.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class TDrawings;
class TIBF_Area;
class TIBF_File;

struct TDrawToolSetting {
    float Thickness = 2.0f;
    TAlphaColor ForegroundColor = 0xFF000000;
    TAlphaColor BackgroundColor = 0xFFFFFFFF;
    bool NoFill = false;
};

// The palette of the colour choices, in their order.
inline constexpr std::array<TAlphaColor, 9> kDrawingColors{0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFFF0000, 0xFF008000,
                                                           0xFF0000FF, 0xFFFFFF00, 0xFF800080, 0xFFA52A2A};
inline constexpr std::array<float, 9> kDrawingThicknesses{2, 4, 6, 8, 10, 12, 14, 16, 18};
inline constexpr std::array<double, 3> kDrawingSmoothness{0.8, 4.0, 16.0};

inline const QString kNewDrawingTag = QStringLiteral("+");
inline const QString kNotUniqueAreaName =
    QStringLiteral("The Area Name is not unique.\r\nThe Area name must be unqiue. Please try again and enter a different name.");

class TControllerDrawings final : public TViewControllerBaseImpl {
public:
    explicit TControllerDrawings(TDrawings& view);
    ~TControllerDrawings() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // What the frame reports.
    void TileClicked(const QString& tag);
    void DeleteClicked();
    void ToolClicked(TFunctionDraw tool);
    void ThicknessChosen(float thickness);
    void StrokeColorChosen(TAlphaColor color);
    void FillColorChosen(TAlphaColor color);
    void SmoothingChosen(double smoothing);
    void Undo();
    // The title typed is stored when it is completed (Return, or left) or typing pauses.
    void TitleCompleted();
    // The typing of the name ended (Return, or the box left): the tile shows the name.
    void TitleFinished();
    void BackClicked();
    // The area chooser.
    void AreaLinkPlaced(float x, float y);
    void FilterAreas(const QString& filter);
    void AreaItemClicked(const QString& name);
    void DoOnOkArea();
    void HideAreaChooser();
    void NavigateToArea(const TAreaLinkEntry& link);

    const TDrawingDTOs& AllDrawings() const { return allDrawings; }
    const QString& CurrentDrawingID() const { return currentDrawingID; }
    const TDrawToolSetting& Setting(TFunctionDraw tool) const { return settings[size_t(tool)]; }
    bool IsReadOnly() const { return readOnly; }
    bool UndoEnabled() const;
    // The names the chooser lists for the filter, sorted.
    QStringList AreaNames(const QString& filter) const;
    void UpdateToolRow();

private:
    QString NewDrawing();
    void RebuildDrawingTiles();
    // Puts the pad's strokes, shapes and links and the title into the shown drawing's entry.
    void KeepShownDrawing();
    // Whether the title box holds another text than the shown drawing's stored title.
    bool TitleTyped() const;
    void ShowDrawing(const QString& id);
    // After each completed change: the drawings are stored at once, so a program that dies on the
    // screen loses none of them.
    void StoreChange();
    // Stores all drawings through the edit door; a refusal is shown.
    void StoreDrawings();
    void ApplyToolSettings();
    void ResetToolButtons();
    std::shared_ptr<TIBF_Area> FindAreaByName(const QString& name) const;
    // Links the area, or one made now under the new name, at the last tap.
    void AddLink(const std::shared_ptr<TIBF_Area>& area, const QString& name);
    std::shared_ptr<TIBF_Area> MakeLinkedArea(const QString& name);
    // Makes the areas of stored links that have none yet; true when it made any.
    bool CreateLinkedAreas();

    TDrawings& view;
    // Counts the entries, so that leaving for the screen itself keeps what the new entry read.
    int visit = 0;
    int leavingVisit = 0;
    std::array<TDrawToolSetting, 7> settings;
    TPointF lastItemClick;
    QString currentDrawingID;
    TDrawingDTOs allDrawings;
    std::shared_ptr<TIBF_File> file;
    bool readOnly = false;
    // A change since the screen was entered: leaving stores the drawings again.
    bool changed = false;
    // The link being followed to its area's inventory (drawing id, link index).
    std::optional<std::pair<QString, size_t>> followedLink;
};
