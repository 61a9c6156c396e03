/*
 * Lets the user draw on a file's drawings, manage them as tiles and tie links on them to the
 * file's areas. BeforeEnterView reads the stored text into allDrawings and shows the first
 * drawing; the pad then holds the live state of the one named by currentDrawingID, and
 * KeepShownDrawing copies it back before another is shown or anything is written. Finished edits
 * go through StoreChange, which writes all drawings at once. BeforeLeaveView stores what is left
 * and AfterLeaveView lets go of the data, unless a new visit has begun.
 */
#include "screens/drawings/ControllerDrawings.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/WaitMessage.h"
#include "components/CaseHelpersLooks.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/ResizeWatch.h"
#include "screens/common/ToolTile.h"
#include "screens/drawings/Drawings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QUuid>

namespace {

using Tool = TFunctionDraw;

// These three tools share the list of path entries: their edits are stored in the same way, undone
// from the same list, and a second tap on their tile opens the callout.
bool IsShapeTool(Tool tool)
{
    return tool == Tool::fdPen || tool == Tool::fdRectangle || tool == Tool::fdEllipse;
}

bool IsCurrentArea(const TIBF_Area& area)
{
    return IsAreaNotDeleted(area);
}

}

TControllerDrawings::TControllerDrawings(TDrawings& view) : view(view) {}

TControllerDrawings::~TControllerDrawings() = default;

void TControllerDrawings::PrepareView()
{
    // One slot per tool, indexed by the tool's enum value. BeforeEnterView applies the slots but
    // does not reset them, so chosen colours and thickness carry over from one visit to the next.
    settings.fill(TDrawToolSetting{});
    TVectorPaintBox& box = *view.fDrawBox;
    box.ResizeBitmap();
    box.SetThickness(2.0f);
    box.SetForegroundColor(0xFF000000);
    box.SetBackgroundColor(0xFFFFFFFF);
    box.SetFuncDraw(Tool::fdLinkArea);
    box.SetFlatteningTolerance(0.8);
    box.OnAddAreaLinkClick = [this](TVectorPaintBox&, Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        RunGuarded([&] { AreaLinkPlaced(x, y); });
    };
    box.OnAreaLinkClick = [this](TVectorPaintBox&, TAreaLinkEntry& link) { RunGuarded([&] { NavigateToArea(link); }); };
    box.OnChanged = [this](TVectorPaintBox& sender) {
        RunGuarded([&] {
            // A finished stroke, shape or move; a tap of the area tool only opens the chooser.
            if (IsShapeTool(sender.FuncDraw()) || sender.FuncDraw() == Tool::fdMoveArea)
                StoreChange();
            view.FitPadToDrawing();  // a shape or link taken past the edge can be scrolled to
            UpdateToolRow();
        });
    };
    // The pad renders at its own size: a turned device gets a fresh bitmap with the same entries.
    new TResizeWatch(view.fDrawBox, [this] {
        view.fDrawBox->ResizeBitmap();
        ApplyToolSettings();
        view.fDrawBox->DrawPathes();
    });
}

// Adds the drawing in memory only, without storing or showing it. The id is returned by value, so
// it stays valid when the vector grows.
QString TControllerDrawings::NewDrawing()
{
    TDrawingDTO drawing;
    drawing.id = QUuid::createUuid().toString().toUpper();
    drawing.title = QStringLiteral("New Drawing");
    allDrawings.drawings.push_back(drawing);
    return drawing.id;
}

void TControllerDrawings::BeforeEnterView()
{
    // Counts entries, so that AfterLeaveView can tell whether the screen was entered again in the
    // meantime.
    ++visit;
    TFOApplication& application = FOApplication();
    file = application.CurrentFile();
    if (!file)
        throw std::logic_error("the drawings screen needs a current file");
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Drawings"));
    view.ShowAreaChooser(false);
    view.cpPen->hide();
    changed = false;
    followedLink.reset();
    readOnly = application.IsCurrentFileReadOnly();
    allDrawings = {};
    try {
        // Assigned only when the reader returned something; otherwise allDrawings stays empty and
        // a blank drawing is added below.
        if (auto read = drawingjson::Read(file->FileDrawings().GetValueOrDefault()))
            allDrawings = std::move(*read);
    } catch (const DrawingJsonError&) {
        // Shown without its drawings and never written back, so the stored text stays as it is.
        readOnly = true;
        MessageService().ShowMessage(QStringLiteral("The drawings of this file cannot be read."));
    }
    // Must be empty before ShowDrawing: otherwise KeepShownDrawing would copy the pad's previous
    // contents into a freshly read drawing with the same id.
    currentDrawingID.clear();
    // The screen needs a drawing to show, so an empty file gets a blank one. It does not set
    // changed, so merely looking at the screen stores nothing.
    if (allDrawings.drawings.empty())
        NewDrawing();
    // Drawn disabled with the tools; on a done file a tap on the title says why it stays.
    EnableWhileFileMayChange(view.edtTitle, !readOnly);
    for (TToolTile* tool : {view.pLinkArea, view.pPen, view.pCircle, view.pRect, view.pMove, view.pDeleteDrawing})
        tool->setEnabled(!readOnly);
    ShowDrawing(allDrawings.drawings.front().id);
    const TDrawingDTO& only = allDrawings.drawings.front();
    // The area tool is preselected only on a single blank drawing of a file that may be edited.
    // One stroke, one link or a second drawing is enough to start with no tool, so a first tap
    // cannot add anything by accident.
    const bool empty = allDrawings.drawings.size() == 1 && only.data.empty() && only.areaLinks.empty();
    view.fDrawBox->SetFuncDraw(empty && !readOnly ? Tool::fdLinkArea : Tool::fdNone);
    ApplyToolSettings();
    ResetToolButtons();
    UpdateToolRow();
}

void TControllerDrawings::BeforeLeaveView()
{
    // Recorded before the early returns, so that AfterLeaveView also clears up after a read-only
    // visit.
    leavingVisit = visit;
    if (!file)
        return;
    view.ShowAreaChooser(false);
    view.cpPen->hide();
    if (readOnly)
        return;
    // Has to be asked before KeepShownDrawing, which copies the typed title into allDrawings and
    // so makes the two equal.
    if (TitleTyped())
        changed = true;
    // Brings the pad's links into allDrawings, where the two steps below look for them.
    KeepShownDrawing();
    // Links stored without their area (by an earlier version) get it now.
    if (CreateLinkedAreas())
        changed = true;
    // Runs after CreateLinkedAreas, because a link that had no area when it was tapped has got its
    // ID only now. The index counts the pad's links, so it relies on the kept drawing listing them
    // in the same order, and it is checked against the size first.
    if (followedLink) {
        // The inventory opens at the linked area itself.
        for (const TDrawingDTO& drawing : allDrawings.drawings)
            if (drawing.id == followedLink->first && followedLink->second < drawing.areaLinks.size())
                FOApplication().currentArea = FindAreaByCompareID(file.get(), drawing.areaLinks[followedLink->second].areaCompareID);
        followedLink.reset();
    }
    if (changed)
        StoreDrawings();
    changed = false;
}

void TControllerDrawings::StoreChange()
{
    if (readOnly || !file)
        return;
    // Stays set until the screen is left, so BeforeLeaveView stores once more; a store refused
    // here is tried again then.
    changed = true;
    StoreDrawings();
}

// Takes the pad's state first, then writes all drawings as one text. A refusal is only shown: the
// pad and allDrawings keep the edit.
void TControllerDrawings::StoreDrawings()
{
    KeepShownDrawing();
    if (const TEditAnswer answer = CaseEdits().StoreDrawings(file, drawingjson::Write(allDrawings)); !answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerDrawings::AfterLeaveView()
{
    // Presented again over itself: what the screen holds now belongs to the new visit.
    if (visit != leavingVisit)
        return;
    view.fDrawBox->FromDTO(nullptr);
    allDrawings = {};
    currentDrawingID.clear();
    file.reset();
}

void TControllerDrawings::RebuildDrawingTiles()
{
    // The tile for adding a drawing comes first and has its own tag instead of a drawing's id,
    // which is how TileClicked tells them apart.
    std::vector<TDrawings::TTileEntry> tiles{{kNewDrawingTag, QStringLiteral("Add new Drawing")}};
    for (const TDrawingDTO& drawing : allDrawings.drawings)
        tiles.push_back({drawing.id, drawing.title});
    view.ShowTiles(tiles, currentDrawingID);
    if (TDrawingTile* add = view.Tile(kNewDrawingTag))
        add->setVisible(!readOnly);
}

void TControllerDrawings::KeepShownDrawing()
{
    // With no current drawing the pad's contents belong to nothing and are dropped.
    if (currentDrawingID.isEmpty())
        return;
    // The pad supplies strokes and links, while title and id are set here from the edit field and
    // currentDrawingID. If no drawing has that id any more, as after a deletion, nothing is
    // written.
    TDrawingDTO stored = view.fDrawBox->ToDTO();
    stored.title = view.edtTitle->text();
    stored.id = currentDrawingID;
    for (TDrawingDTO& drawing : allDrawings.drawings)
        if (drawing.id == currentDrawingID)
            drawing = std::move(stored);
}

// Saves the drawing being left before the pad is filled with the new one, and moves
// currentDrawingID only afterwards; in another order the old strokes would be lost or land in the
// wrong drawing. The tiles are rebuilt last, so they show a title that was just kept.
void TControllerDrawings::ShowDrawing(const QString& id)
{
    KeepShownDrawing();
    const TDrawingDTO* shown = nullptr;
    for (const TDrawingDTO& drawing : allDrawings.drawings)
        if (drawing.id == id)
            shown = &drawing;
    if (shown) {
        view.fDrawBox->FromDTO(shown);
        view.edtTitle->setText(shown->title);
    }
    currentDrawingID = id;
    RebuildDrawingTiles();
    view.FitPadToDrawing();
    view.fDrawBox->DrawPathes();
}

void TControllerDrawings::TileClicked(const QString& tag)
{
    // The edit field still holds the title of the drawing being left, so it is stored before the
    // tile changes which drawing is shown.
    TitleCompleted();
    if (tag == kNewDrawingTag) {
        if (readOnly)
            return;
        const QString id = NewDrawing();
        ShowDrawing(id);
        // Stored at once, so the new drawing is kept even if nothing is drawn on it.
        StoreChange();
        view.ScrollTilesToEnd();
    } else {
        ShowDrawing(tag);
    }
    UpdateToolRow();
}

void TControllerDrawings::DeleteClicked()
{
    if (readOnly)
        return;
    // The answer arrives in a callback, so the deletion and all that follows it happen there, not
    // after this call.
    MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete the drawing?"), [this](bool yes) {
        if (!yes)
            return;
        RunGuarded([this] {
            auto& drawings = allDrawings.drawings;
            // currentDrawingID still names the erased drawing when ShowDrawing runs, so
            // KeepShownDrawing finds no match and the deleted strokes do not come back. The first
            // remaining drawing, or a blank one, takes its place.
            std::erase_if(drawings, [&](const TDrawingDTO& drawing) { return drawing.id == currentDrawingID; });
            if (drawings.empty())
                NewDrawing();
            ShowDrawing(drawings.front().id);
            StoreChange();
            UpdateToolRow();
        });
    });
}

void TControllerDrawings::TitleCompleted()
{
    if (TitleTyped())
        StoreChange();
}

// Compares the edit field with the title last kept for the shown drawing; false when no drawing is
// shown.
bool TControllerDrawings::TitleTyped() const
{
    for (const TDrawingDTO& drawing : allDrawings.drawings)
        if (drawing.id == currentDrawingID)
            return drawing.title != view.edtTitle->text();
    return false;
}

void TControllerDrawings::TitleFinished()
{
    // Only the tile's caption follows the field here; storing the title is left to TitleCompleted.
    if (TDrawingTile* tile = view.Tile(currentDrawingID))
        tile->setText(view.edtTitle->text());
}

void TControllerDrawings::ToolClicked(Tool tool)
{
    // Selecting no tool stays possible in a read-only file, as it changes nothing.
    if (readOnly && tool != Tool::fdNone)
        return;
    TVectorPaintBox& box = *view.fDrawBox;
    if (box.FuncDraw() == tool && IsShapeTool(tool)) {
        // A second tap on the active shape tool opens its choices instead of selecting it again.
        // The callout is placed from the tile's left edge plus 5, so a tile at 120 gives 125.
        view.ShowCallout(tool == Tool::fdPen, (tool == Tool::fdPen ? view.pPen : tool == Tool::fdRectangle ? view.pRect : view.pCircle)->x() + 5);
        UpdateToolRow();
        return;
    }
    view.cpPen->hide();
    box.SetFuncDraw(tool);
    // The order matters: the settings are looked up by the pad's new tool, and the tiles are
    // cleared before UpdateToolRow marks one, since that method does not clear the old mark.
    ApplyToolSettings();
    ResetToolButtons();
    UpdateToolRow();
}

void TControllerDrawings::ApplyToolSettings()
{
    TVectorPaintBox& box = *view.fDrawBox;
    const TDrawToolSetting& setting = settings[size_t(box.FuncDraw())];
    box.SetForegroundColor(setting.ForegroundColor);
    box.SetBackgroundColor(setting.BackgroundColor);
    box.SetThickness(setting.Thickness);
    box.SetNoFill(setting.NoFill);
}

void TControllerDrawings::ResetToolButtons()
{
    for (TToolTile* tool : {view.imgSelect, view.pLinkArea, view.pPen, view.pCircle, view.pRect, view.pMove, view.pUndo})
        tool->Reset();
    // Glyphs stay black on the grey tiles: a grey glyph reads as a disabled tool.
    for (TToolTile* tool : {view.imgSelect, view.pLinkArea, view.pPen, view.pMove, view.pUndo})
        tool->SetGlyphColor(0xFF000000);
}

void TControllerDrawings::ThicknessChosen(float thickness)
{
    view.fDrawBox->SetThickness(thickness);
    // The choice goes to the pad for the next stroke and into the active tool's slot; without the
    // slot, ApplyToolSettings would bring the old value back at the next change of tool. The two
    // colour handlers work alike.
    settings[size_t(view.fDrawBox->FuncDraw())].Thickness = thickness;
    view.cpPen->hide();
    UpdateToolRow();
}

void TControllerDrawings::StrokeColorChosen(TAlphaColor color)
{
    view.fDrawBox->SetForegroundColor(color);
    settings[size_t(view.fDrawBox->FuncDraw())].ForegroundColor = color;
    view.cpPen->hide();
    UpdateToolRow();
}

void TControllerDrawings::FillColorChosen(TAlphaColor color)
{
    view.fDrawBox->SetBackgroundColor(color);
    settings[size_t(view.fDrawBox->FuncDraw())].BackgroundColor = color;
    view.cpPen->hide();
    UpdateToolRow();
}

void TControllerDrawings::SmoothingChosen(double smoothing)
{
    // Smoothing has no slot in settings and ApplyToolSettings does not touch it, so one value
    // serves all tools.
    view.fDrawBox->SetFlatteningTolerance(smoothing);
    view.cpPen->hide();
    UpdateToolRow();
}

// Undo follows the active tool: shape tools look at the path entries, the area tool at the links.
// Selecting and moving have nothing to undo.
bool TControllerDrawings::UndoEnabled() const
{
    const TVectorPaintBox& box = *view.fDrawBox;
    if (readOnly)
        return false;
    if (IsShapeTool(box.FuncDraw()))
        return !box.FPathDataEntries.empty();
    if (box.FuncDraw() == Tool::fdLinkArea)
        return !box.FLinkAreaEntries.empty();
    return false;
}

void TControllerDrawings::UpdateToolRow()
{
    TVectorPaintBox& box = *view.fDrawBox;
    const Tool tool = box.FuncDraw();
    const TDrawToolSetting& pen = settings[size_t(Tool::fdPen)];
    // The pen's glyph shows its stroke colour only while the pen is active and turns black
    // otherwise.
    view.pPen->SetGlyphColor(tool == Tool::fdPen ? pen.ForegroundColor : 0xFF000000);
    const std::pair<TToolTile*, Tool> marked[] = {{view.imgSelect, Tool::fdNone}, {view.pLinkArea, Tool::fdLinkArea},
                                                  {view.pMove, Tool::fdMoveArea}, {view.pPen, Tool::fdPen}};
    for (const auto& [tile, its] : marked)
        if (its == tool)
            tile->Mark();
    for (const auto& [tile, its] : {std::pair{view.pRect, Tool::fdRectangle}, std::pair{view.pCircle, Tool::fdEllipse}}) {
        const TDrawToolSetting& shape = settings[size_t(its)];
        tile->SetShapeColors(shape.ForegroundColor, shape.BackgroundColor);
        if (its == tool)
            tile->SetColors(0xFF000000, 3, 0xFFFFFFFF);
    }
    view.pUndo->setEnabled(UndoEnabled());
    view.MarkChoices(box.Thickness(), box.ForegroundColor(), box.BackgroundColor(), box.FlatteningTolerance());
}

void TControllerDrawings::Undo()
{
    if (!UndoEnabled())
        return;
    TVectorPaintBox& box = *view.fDrawBox;
    // UndoEnabled has made sure that the chosen list is not empty, as pop_back requires. With
    // three paths and one link, the area tool removes the link and a shape tool removes the third
    // path.
    if (box.FuncDraw() == Tool::fdLinkArea)
        box.FLinkAreaEntries.pop_back();
    else
        box.FPathDataEntries.pop_back();
    view.FitPadToDrawing();
    box.DrawPathes();
    StoreChange();
    UpdateToolRow();
}

void TControllerDrawings::BackClicked()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

// ---- Area links

void TControllerDrawings::AreaLinkPlaced(float x, float y)
{
    if (readOnly)
        return;
    // Kept until a name is chosen, because AddLink places the link only after the chooser has been
    // answered.
    lastItemClick = {x, y};
    // The field's change signal is held back while it is cleared, and the list is filled by a
    // direct call; that also covers a field that was already empty, which would send no signal.
    view.edtFilter->blockSignals(true);
    view.edtFilter->clear();
    view.edtFilter->blockSignals(false);
    FilterAreas(QString());
    view.ShowAreaChooser(true);
}

QStringList TControllerDrawings::AreaNames(const QString& filter) const
{
    QStringList names;
    if (!file)
        return names;
    // An empty filter is contained in every name, so it lists all areas that are not deleted.
    // Areas that share a name appear once each.
    for (const auto& area : file->Areas().ToVector())
        if (area && IsCurrentArea(*area) && area->Name().contains(filter, Qt::CaseInsensitive))
            names << area->Name();
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TControllerDrawings::FilterAreas(const QString& filter)
{
    view.lbItems->clear();
    view.lbItems->addItems(AreaNames(filter));
}

std::shared_ptr<TIBF_Area> TControllerDrawings::FindAreaByName(const QString& name) const
{
    if (!file)
        return nullptr;
    // Compares the whole name without regard to case, so "kitchen" finds "Kitchen" but "kit" does
    // not. Among equal names the first in the file's order wins.
    for (const auto& area : file->Areas().ToVector())
        if (area && IsCurrentArea(*area) && area->Name().compare(name, Qt::CaseInsensitive) == 0)
            return area;
    return nullptr;
}

// A null area means that the name is new. The link carries the name as passed in, so a typed
// "kitchen" stays written that way even when it is tied to an area called "Kitchen".
void TControllerDrawings::AddLink(const std::shared_ptr<TIBF_Area>& area, const QString& name)
{
    // A new name makes its area now, so the link is stored tied to it.
    const QString compareID = CompareIDText(area ? *area : *MakeLinkedArea(name));
    view.fDrawBox->AddAreaLink(compareID, name, lastItemClick, {1, 1});
    view.FitPadToDrawing();
    StoreChange();
    UpdateToolRow();
}

void TControllerDrawings::AreaItemClicked(const QString& name)
{
    HideAreaChooser();
    if (name.isEmpty())
        return;
    view.edtFilter->setText(name);
    const auto area = FindAreaByName(name);
    AddLink(area, name);
}

void TControllerDrawings::DoOnOkArea()
{
    const QString text = view.edtFilter->text().trimmed();
    if (text.isEmpty()) {
        HideAreaChooser();
        return;
    }
    const auto area = FindAreaByName(text);
    // The pad's check counts only for a name that no current area bears; an area that exists can
    // be linked again.
    if (!area && !view.fDrawBox->IsAreaNameUnique(text)) {
        HideAreaChooser();
        MessageService().ShowMessage(kNotUniqueAreaName);
        return;
    }
    AddLink(area, text);
    HideAreaChooser();
}

void TControllerDrawings::HideAreaChooser()
{
    view.ShowAreaChooser(false);
}

// Needs the current file, to which it adds the area. The fresh compare ID is what links refer to,
// and the operating schedule is taken from the file's default.
std::shared_ptr<TIBF_Area> TControllerDrawings::MakeLinkedArea(const QString& name)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetCompareID(QUuid::createUuid());
    area->SetName(name);
    area->SetDefault_Operating_Schedule(file->Default_Operating_Schedule().GetValueOrDefault());
    file->Areas().Add(area);
    area->Set_File(file);
    InitializeNewAreaHistory(*area, FOApplication().GetLastFileStageID());
    return area;
}

// Goes through all drawings, not only the shown one, and returns true if an area was made, so that
// the caller knows there is something to store.
bool TControllerDrawings::CreateLinkedAreas()
{
    bool made = false;
    for (TDrawingDTO& drawing : allDrawings.drawings)
        for (TLinkAreaDTO& link : drawing.areaLinks) {
            // Only a link made for a new area makes one: a link whose area was removed since stays
            // without it rather than bringing the area back.
            if (!link.areaCompareID.isEmpty())
                continue;
            link.areaCompareID = CompareIDText(*MakeLinkedArea(link.name));
            made = true;
        }
    return made;
}

void TControllerDrawings::NavigateToArea(const TAreaLinkEntry& link)
{
    // A link without an ID passes unchecked, since its area is made when the screen is left. One
    // with an ID must still lead to an area that is not deleted.
    if (!link.areaCompareID.isEmpty()) {
        const auto area = FindAreaByCompareID(file.get(), link.areaCompareID);
        if (!area || !IsCurrentArea(*area)) {
            MessageService().ShowMessage(QStringLiteral("The area \"%1\" of this link no longer exists.").arg(link.name));
            return;
        }
    }
    const auto& links = view.fDrawBox->FLinkAreaEntries;
    const auto at = std::find_if(links.begin(), links.end(), [&](const auto& entry) { return entry.get() == &link; });
    if (at != links.end())
        followedLink = std::pair{currentDrawingID, size_t(at - links.begin())};
    TFOApplication& application = FOApplication();
    // The startup mode and the area have to be set before the list view is presented. For a link
    // without an ID, BeforeLeaveView looks the area up again once it has been made.
    application.currentListViewStartup = {TListViewStartupMode::Area, link.name};
    application.currentArea = FindAreaByCompareID(file.get(), link.areaCompareID);
    application.presentationController.PresentViewWithWaitMessage(TViewEnum::ListViewDisplay,
                                                                  QStringLiteral("Navigating to Area. Please wait."));
}
