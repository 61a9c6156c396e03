// The site drawings screen on real widgets: the drawings of a file as tiles, the tools with their
// own colours, undo down to the first stroke, storing on leaving, read-only files, and the area
// links (the chooser, the areas made for new names, links whose area is gone, opening an area).
#include "DocumentsFixture.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "components/VectorPaintBox.h"
#include "model/json/StageModels.h"
#include "screens/common/ToolTile.h"
#include "screens/drawings/Drawings.h"
#include "screens/inventory/ListViewDisplay.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>

namespace {

using V = TViewEnum;
using Tool = TFunctionDraw;

class DrawingsScreen : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        fixture.RegisterScreens({V::CaseData});
        // The real inventory, so a link's tap is followed into the screen it opens.
        inventory = std::make_unique<TListViewDisplay>(&parent);
        screen = std::make_unique<TDrawings>(&parent);
        screen->resize(parent.size());
        screen->show();
        App().presentationController.InitializeControllers();
        App().presentationController.PresentView(V::CaseData);
        boiler = file->Areas().At(0);
        boiler->SetCompareID(QUuid::createUuid());
        App().SaveAnchor();
        ClearModified();
    }
    void Enter() { ASSERT_TRUE(App().presentationController.PresentView(V::Drawings)); }
    void Leave() { ASSERT_TRUE(App().presentationController.PresentView(V::CaseData)); }
    TControllerDrawings& Controller() { return screen->Controller(); }
    TVectorPaintBox& Pad() { return *screen->fDrawBox; }
    void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    void Tap(QPoint at) { QTest::mouseClick(screen->fDrawBox, Qt::LeftButton, Qt::NoModifier, at); }
    void Stroke(QPoint from, QPoint to)
    {
        QTest::mousePress(screen->fDrawBox, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(screen->fDrawBox, from + (to - from) * step / 4);
        QTest::mouseRelease(screen->fDrawBox, Qt::LeftButton, Qt::NoModifier, to);
    }
    // Places a link with the area tool and types the name into the chooser.
    void LinkNewName(QPoint at, const QString& name)
    {
        Click(screen->pLinkArea);
        Tap(at);
        ASSERT_TRUE(screen->rectItemSelection->isVisible());
        Retype(screen->edtFilter, name);
        Click(screen->btnOkArea);
    }
    QStringList TileTitles()
    {
        QStringList titles;
        for (QObject* child : screen->fldrawings->children())
            if (auto* tile = qobject_cast<TDrawingTile*>(child))
                titles << tile->text();
        return titles;
    }
    std::unique_ptr<TDrawingDTOs> Stored() { return drawingjson::Read(file->FileDrawings().GetValueOrDefault()); }
    std::shared_ptr<TIBF_Area> AddArea(const QString& name)
    {
        auto area = NewArea(file);
        area->SetName(name);
        area->SetCompareID(QUuid::createUuid());
        return area;
    }

    std::unique_ptr<TListViewDisplay> inventory;
    std::unique_ptr<TDrawings> screen;
    std::shared_ptr<TIBF_Area> boiler;
};

TEST_F(DrawingsScreen, AFileWithoutDrawingsOpensOnANewOneWithTheAreaTool)
{
    Enter();
    EXPECT_EQ(TileTitles(), (QStringList{"Add new Drawing", "New Drawing"}));
    EXPECT_EQ(Pad().FuncDraw(), Tool::fdLinkArea);
    EXPECT_TRUE(screen->pLinkArea->IsMarked());
    EXPECT_FALSE(screen->pUndo->isEnabled());
    Leave();
    // Looking is no change.
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(file->FileDrawings().GetValueOrDefault().isEmpty());
}

// Undo takes strokes back down to the first one; leaving stores the drawings (marking the file
// for upload) and coming back shows them as they were.
TEST_F(DrawingsScreen, StrokesUndoTitlesAndStoring)
{
    Enter();
    Click(screen->pPen);
    Stroke({30, 30}, {120, 80});
    EXPECT_EQ(Pad().FPathDataEntries.size(), 1u);
    EXPECT_TRUE(screen->pUndo->isEnabled());
    Click(screen->pUndo);
    EXPECT_TRUE(Pad().FPathDataEntries.empty());
    EXPECT_FALSE(screen->pUndo->isEnabled());
    Stroke({30, 30}, {120, 80});
    Stroke({40, 90}, {140, 150});
    Retype(screen->edtTitle, QStringLiteral("Ground floor"));

    Click(screen->Tile(kNewDrawingTag));
    EXPECT_EQ(TileTitles(), (QStringList{"Add new Drawing", "Ground floor", "New Drawing"}));
    EXPECT_TRUE(Pad().FPathDataEntries.empty());
    Stroke({10, 10}, {60, 60});
    Leave();
    EXPECT_TRUE(Modified());
    auto stored = Stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->drawings.size(), 2u);
    EXPECT_EQ(stored->drawings[0].title, "Ground floor");
    EXPECT_EQ(stored->drawings[0].data.size(), 2u);
    EXPECT_EQ(stored->drawings[1].data.size(), 1u);

    Enter();
    EXPECT_EQ(Pad().FuncDraw(), Tool::fdNone);
    EXPECT_EQ(screen->edtTitle->text(), "Ground floor");
    EXPECT_EQ(Pad().FPathDataEntries.size(), 2u);

    // Deleting the only drawings leaves one new empty drawing.
    messages.answers = {true, true};
    Click(screen->pDeleteDrawing);
    Click(screen->pDeleteDrawing);
    EXPECT_EQ(TileTitles(), (QStringList{"Add new Drawing", "New Drawing"}));
    EXPECT_EQ(messages.defaultOf["Do you want to delete the drawing?"], TDefaultAnswer::No);
    EXPECT_NE(Controller().CurrentDrawingID(), stored->drawings[1].id);
    Leave();
    EXPECT_EQ(Stored()->drawings.size(), 1u);
}

TEST_F(DrawingsScreen, EachToolKeepsItsOwnColours)
{
    Enter();
    Click(screen->pPen);
    Click(screen->pPen);
    ASSERT_TRUE(screen->cpPen->isVisible());
    EXPECT_TRUE(screen->laySmoothing->isVisibleTo(screen->cpPen));
    EXPECT_FALSE(screen->LayFill->isVisibleTo(screen->cpPen));
    Controller().StrokeColorChosen(0xFFFF0000);
    EXPECT_FALSE(screen->cpPen->isVisible());
    Click(screen->pRect);
    EXPECT_EQ(Pad().ForegroundColor(), 0xFF000000u);
    Controller().FillColorChosen(0xFF0000FF);
    Click(screen->pPen);
    EXPECT_EQ(Pad().ForegroundColor(), 0xFFFF0000u);
    EXPECT_EQ(screen->pPen->GlyphColor(), 0xFFFF0000u);
    Click(screen->pRect);
    EXPECT_EQ(Pad().BackgroundColor(), 0xFF0000FFu);
    EXPECT_EQ(Pad().ForegroundColor(), 0xFF000000u);
}

// A name finished in the title box, with Return or by leaving the box, stands on the drawing's
// tile at once, not only once another drawing is chosen.
TEST_F(DrawingsScreen, ANameFinishedInTheTitleBoxStandsOnItsTileAtOnce)
{
    Enter();
    screen->activateWindow();
    QTest::mouseClick(screen->edtTitle, Qt::LeftButton);
    QTest::keyClick(screen->edtTitle, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(screen->edtTitle, QStringLiteral("Basement"));
    QTest::keyClick(screen->edtTitle, Qt::Key_Return);
    EXPECT_EQ(TileTitles(), (QStringList{"Add new Drawing", "Basement"}));

    screen->edtTitle->setFocus();
    QTest::keyClicks(screen->edtTitle, QStringLiteral(" east"));
    screen->edtTitle->clearFocus();  // the user leaves the box
    ASSERT_TRUE(WaitFor([&] { return TileTitles() == QStringList{"Add new Drawing", "Basement east"}; }))
        << TileTitles().join(u'|').toStdString();
    EXPECT_EQ(screen->edtTitle->text(), "Basement east");
    Leave();
    auto stored = Stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->drawings.size(), 1u);
    EXPECT_EQ(stored->drawings[0].title, "Basement east");
}

// Rectangles and circles can be taken back like strokes, with Undo drawn as usable; the chooser's Done never lies over Undo,
// so a tap on Done after a row has already placed the link cannot take that link back.
TEST_F(DrawingsScreen, ShapesCanBeUndoneAndTheChoosersDoneIsClearOfUndo)
{
    Enter();
    for (QWidget* tool : std::initializer_list<QWidget*>{screen->pRect, screen->pCircle}) {
        Click(tool);
        Stroke({30, 30}, {120, 80});
        ASSERT_EQ(Pad().FPathDataEntries.size(), 1u);
        EXPECT_TRUE(screen->pUndo->isEnabled());
        EXPECT_EQ(screen->pUndo->GlyphColor(), 0xFF000000u) << "an Undo that can be used is not drawn grey";
        EXPECT_EQ(screen->pPen->GlyphColor(), 0xFF000000u) << "a pen not chosen is not drawn as disabled";
        Click(screen->pUndo);
        EXPECT_TRUE(Pad().FPathDataEntries.empty());
    }

    for (const QSize size : {QSize(768, 1024), QSize(1024, 768), QSize(480, 854)}) {
        parent.resize(size);
        screen->resize(size);
        Click(screen->pLinkArea);
        Tap({100, 100});
        ASSERT_TRUE(screen->rectItemSelection->isVisible());
        const QRect done(screen->btnOkArea->mapTo(screen.get(), QPoint(0, 0)), screen->btnOkArea->size());
        const QRect undo(screen->pUndo->mapTo(screen.get(), QPoint(0, 0)), screen->pUndo->size());
        EXPECT_FALSE(done.intersects(undo)) << size.width();
        Click(screen->btnCancelArea);
    }
}

// Existing areas are linked by their compare id (any letter case, deleted ones never); a new name
// makes an area when the screen is left, once; a name another link of the drawing has is refused.
TEST_F(DrawingsScreen, LinksToExistingAndNewAreas)
{
    const auto gone = AddArea(QStringLiteral("Attic"));
    JSONModel_AreaHistoryItems history;
    history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    gone->SetHistory(history.ToString());
    AddArea(QStringLiteral("Kitchen"));
    AddArea(QStringLiteral("Kitchenette"));
    AddArea(QStringLiteral("Office"));
    App().SaveAnchor();
    ClearModified();
    Enter();

    Tap({100, 100});
    ASSERT_TRUE(screen->rectItemSelection->isVisible());
    QStringList listed;
    for (int n = 0; n < screen->lbItems->count(); ++n)
        listed << screen->lbItems->item(n)->text();
    EXPECT_EQ(listed, (QStringList{"Boiler room", "Kitchen", "Kitchenette", "Office"}));
    Retype(screen->edtFilter, QStringLiteral("kit"));
    EXPECT_EQ(screen->lbItems->count(), 2);
    Click(screen->btnCancelArea);
    EXPECT_TRUE(Pad().FLinkAreaEntries.empty());

    LinkNewName({100, 100}, QStringLiteral("BOILER ROOM"));
    ASSERT_EQ(Pad().FLinkAreaEntries.size(), 1u);
    EXPECT_EQ(Pad().FLinkAreaEntries[0]->areaCompareID, CompareIDText(*boiler));
    EXPECT_EQ(Pad().FLinkAreaEntries[0]->name, "BOILER ROOM");
    // A new name makes its area at once (a deleted area of that name is not brought back), and a
    // second link of that name finds it.
    const size_t areas = file->Areas().Count();
    LinkNewName({200, 100}, QStringLiteral("attic"));
    ASSERT_EQ(file->Areas().Count(), areas + 1);
    const auto made = file->Areas().At(int(areas));
    EXPECT_EQ(made->Name(), "attic");
    EXPECT_EQ(made->_File(), file);
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(made->History().GetValueOrDefault())->itemState,
              JSONModel_AreaItemObjectState::iosNewlyCreated);
    EXPECT_EQ(Pad().FLinkAreaEntries[1]->areaCompareID, CompareIDText(*made));
    LinkNewName({200, 200}, QStringLiteral("Attic"));
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_EQ(Pad().FLinkAreaEntries.size(), 3u);
    EXPECT_EQ(Pad().FLinkAreaEntries[2]->areaCompareID, CompareIDText(*made));
    EXPECT_EQ(file->Areas().Count(), areas + 1);
    // Undo reaches the first link too; the area made stays.
    for (int n = 0; n < 3; ++n)
        Click(screen->pUndo);
    EXPECT_TRUE(Pad().FLinkAreaEntries.empty());
    LinkNewName({200, 100}, QStringLiteral("Plant Room"));

    Leave();
    ASSERT_EQ(file->Areas().Count(), areas + 2);
    EXPECT_EQ(file->Areas().At(int(areas) + 1)->Name(), "Plant Room");
    EXPECT_EQ(Stored()->drawings[0].areaLinks[0].areaCompareID, CompareIDText(*file->Areas().At(int(areas) + 1)));
    EXPECT_TRUE(Modified());
    Enter();
    Leave();
    EXPECT_EQ(file->Areas().Count(), areas + 2);
}

// Each completed change is in the store at once, without leaving the screen: what a program that
// dies on the screen had drawn is there when it starts again.
TEST_F(DrawingsScreen, EachCompletedChangeIsStoredAtOnce)
{
    const auto storedNow = [this] {
        // The store's own copy, read afresh.
        Objects().Refresh(file);
        return Stored();
    };
    Enter();
    Click(screen->pPen);
    Stroke({30, 30}, {120, 80});
    ASSERT_TRUE(storedNow());
    EXPECT_EQ(storedNow()->drawings[0].data.size(), 1u);
    EXPECT_TRUE(Modified());

    // A title typed without Return is stored once typing pauses.
    Retype(screen->edtTitle, QStringLiteral("Ground floor"));
    ASSERT_TRUE(WaitFor([&] { return storedNow()->drawings[0].title == "Ground floor"; }));
    Click(screen->pRect);
    Stroke({40, 90}, {140, 150});
    EXPECT_EQ(storedNow()->drawings[0].data.size(), 2u);
    Click(screen->pUndo);
    EXPECT_EQ(storedNow()->drawings[0].data.size(), 1u);

    const size_t areas = file->Areas().Count();
    LinkNewName({200, 200}, QStringLiteral("Plant Room"));
    ASSERT_EQ(storedNow()->drawings[0].areaLinks.size(), 1u);
    const QString linked = storedNow()->drawings[0].areaLinks[0].areaCompareID;
    ASSERT_EQ(file->Areas().Count(), areas + 1);
    EXPECT_EQ(linked, CompareIDText(*file->Areas().At(int(areas))));
    Click(screen->pMove);
    const float placedAt = Pad().FLinkAreaEntries[0]->position.x;
    Stroke({210, 210}, {300, 320});
    EXPECT_NE(Pad().FLinkAreaEntries[0]->position.x, placedAt);
    EXPECT_FLOAT_EQ(storedNow()->drawings[0].areaLinks[0].position.x, Pad().FLinkAreaEntries[0]->position.x);

    Click(screen->Tile(kNewDrawingTag));
    ASSERT_EQ(storedNow()->drawings.size(), 2u);
    messages.answers = {true};
    Click(screen->pDeleteDrawing);
    ASSERT_EQ(storedNow()->drawings.size(), 1u);
    EXPECT_EQ(storedNow()->drawings[0].title, "Ground floor");
    EXPECT_EQ(file->Areas().Count(), areas + 1);
}

// A drawing made upright and opened lying down reaches below the view: its stored coordinates stay
// as they are, the pad grows to hold it, and a drag with the View tool pans to its far corner,
// where its link still opens its area. Looking at it stores nothing.
TEST_F(DrawingsScreen, ADrawingLargerThanTheViewPansToItsFarCorner)
{
    TDrawingDTOs drawings;
    TDrawingDTO drawing;
    drawing.id = QUuid::createUuid().toString().toUpper();
    drawing.title = QStringLiteral("Upright");
    drawing.targetSize = {788, 1100};
    drawing.data.push_back({TPathDataEntryType::rect, QString(), 0xFF000000, 0xFFFFFFFF, 2, false, {600, 900, 760, 1040}});
    drawing.areaLinks.push_back({CompareIDText(*boiler), boiler->Name(), {740, 1080}, {1, 1}});
    drawings.drawings.push_back(drawing);
    file->SetFileDrawings(drawingjson::Write(drawings));
    App().SaveAnchor();
    ClearModified();
    const QString storedText = file->FileDrawings().GetValueOrDefault();
    parent.resize(1280, 800);
    screen->resize(parent.size());
    Enter();
    QCoreApplication::processEvents();

    QWidget* viewport = screen->padView->viewport();
    ASSERT_LT(viewport->height(), 1080) << "the view is lower than the drawing";
    EXPECT_GE(Pad().height(), 1110);
    EXPECT_EQ(Pad().width(), viewport->width()) << "no wider than the view where the drawing is not";
    const QRect linkBox(710, 1050, 60, 60);
    const auto shown = [&] { return QRect(QPoint(0, 0), viewport->size()).contains(QRect(Pad().mapTo(viewport, linkBox.topLeft()), linkBox.size())); };
    EXPECT_FALSE(shown());

    // Drags up, each from the lower part of the view, as a finger would.
    for (int drag = 0; drag < 6 && !shown(); ++drag) {
        // Where the finger is in the view, as the pad (which moves under it) receives it.
        const auto at = [&](int y) { return Pad().mapFrom(viewport, QPoint(viewport->width() / 2, y)); };
        const int bottom = viewport->height() - 20;
        QTest::mousePress(&Pad(), Qt::LeftButton, Qt::NoModifier, at(bottom));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&Pad(), at(bottom - 60 * step));
        QTest::mouseRelease(&Pad(), Qt::LeftButton, Qt::NoModifier, at(bottom - 240));
    }
    ASSERT_TRUE(shown()) << "the link box lies at " << Pad().mapTo(viewport, linkBox.topLeft()).y() << " of a view "
                         << viewport->height() << " high";
    EXPECT_EQ(App().presentationController.CurrentView(), V::Drawings) << "a drag opened no area";
    EXPECT_EQ(Pad().FPathDataEntries.size(), 1u) << "the View tool draws nothing";
    EXPECT_FALSE(Modified());

    Tap(linkBox.center());
    ASSERT_TRUE(WaitFor([&] { return App().presentationController.CurrentView() == V::ListViewDisplay; }))
        << "the inventory never opened; showing view " << int(App().presentationController.CurrentView());
    EXPECT_EQ(App().currentArea, boiler);
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->drawings[0].data, drawing.data);
    EXPECT_EQ(stored->drawings[0].areaLinks[0].position, drawing.areaLinks[0].position);
    EXPECT_EQ(file->FileDrawings().GetValueOrDefault(), storedText) << "looking and following a link stores nothing";
}

// The white stroke and fill choices of the callout show on its white circles.
TEST_F(DrawingsScreen, TheWhiteChoicesShowOnTheCallout)
{
    Enter();
    int white = 0;
    for (TChoiceButton* choice : screen->choices) {
        if (choice->kind != TChoiceButton::Kind::Stroke && choice->kind != TChoiceButton::Kind::Fill)
            continue;
        if (TAlphaColor(choice->value) != 0xFFFFFFFF)
            continue;
        ++white;
        const QImage picture = choice->grab().toImage();
        const QPoint centre = picture.rect().center();
        int drawn = 0;  // pixels inside the choice's circle (and its mark) that are not white
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (QLineF(centre, QPoint(x, y)).length() < 17 && qGray(picture.pixel(x, y)) < 230)
                    ++drawn;
        EXPECT_GT(drawn, 40) << (choice->kind == TChoiceButton::Kind::Stroke ? "stroke" : "fill");
    }
    EXPECT_EQ(white, 2);
}

// A link whose area was removed stays without it; tapping a link in the view tool opens the
// inventory at that area by its compare id (two areas share the name here).
TEST_F(DrawingsScreen, TappingALinkOpensItsAreaByCompareID)
{
    const auto twin = AddArea(QStringLiteral("Boiler room"));
    TDrawingDTOs drawings;
    TDrawingDTO drawing;
    drawing.id = QUuid::createUuid().toString().toUpper();
    drawing.title = QStringLiteral("Plan");
    drawing.areaLinks.push_back({CompareIDText(*twin), QStringLiteral("Boiler room"), {100, 100}, {1, 1}});
    drawing.areaLinks.push_back({QUuid::createUuid().toString().toUpper(), QStringLiteral("Removed"), {250, 100}, {1, 1}});
    drawings.drawings.push_back(drawing);
    file->SetFileDrawings(drawingjson::Write(drawings));
    App().SaveAnchor();
    const size_t areas = file->Areas().Count();
    Enter();
    EXPECT_EQ(Pad().FuncDraw(), Tool::fdNone);

    Tap({250, 100});
    EXPECT_EQ(messages.messages, QStringList{"The area \"Removed\" of this link no longer exists."});
    EXPECT_EQ(App().presentationController.CurrentView(), V::Drawings);

    // A new link cannot take the name of the link whose area is gone.
    Click(screen->pLinkArea);
    LinkNewName({300, 300}, QStringLiteral("Removed"));
    EXPECT_EQ(messages.messages.last(), kNotUniqueAreaName);
    EXPECT_EQ(Pad().FLinkAreaEntries.size(), 2u);
    Click(screen->imgSelect);

    Tap({100, 100});
    ASSERT_TRUE(WaitFor([&] { return App().presentationController.CurrentView() == V::ListViewDisplay; }))
        << "the inventory never opened; showing view " << int(App().presentationController.CurrentView());
    EXPECT_EQ(App().currentListViewStartup.mode, TListViewStartupMode::Area);
    // Once the inventory has entered and its area box names the area, the twin is still the one meant.
    ASSERT_TRUE(WaitFor([&] { return inventory->edtAddAdrea->text() == QLatin1String("Boiler room"); }))
        << "the inventory's area box reads \"" << inventory->edtAddAdrea->text().toStdString() << '"';
    EXPECT_EQ(App().currentArea, twin);
    EXPECT_EQ(file->Areas().Count(), areas);
}

TEST_F(DrawingsScreen, ALinkToANewAreaOpensTheAreaMadeForIt)
{
    Enter();
    LinkNewName({100, 100}, QStringLiteral("Boiler Room 2"));
    Click(screen->imgSelect);
    Tap({100, 100});
    ASSERT_TRUE(WaitFor([&] { return App().presentationController.CurrentView() == V::ListViewDisplay; }))
        << "the inventory never opened; showing view " << int(App().presentationController.CurrentView());
    const auto made = file->Areas().At(file->Areas().Count() - 1);
    EXPECT_EQ(made->Name(), "Boiler Room 2");
    EXPECT_EQ(App().currentArea, made);
}

TEST_F(DrawingsScreen, AReadOnlyFileIsShownNotChanged)
{
    TDrawingDTOs drawings;
    TDrawingDTO drawing;
    drawing.id = QUuid::createUuid().toString().toUpper();
    drawing.title = QStringLiteral("Plan");
    drawings.drawings.push_back(drawing);
    file->SetFileDrawings(drawingjson::Write(drawings));
    file->SetFileState(TEnumFileState::Done);
    App().SaveAnchor();
    ClearModified();
    const QString before = file->FileDrawings().GetValueOrDefault();
    Enter();
    EXPECT_TRUE(Controller().IsReadOnly());
    for (QWidget* tool : std::initializer_list<QWidget*>{screen->pPen, screen->pLinkArea, screen->pDeleteDrawing, screen->pUndo})
        EXPECT_FALSE(tool->isEnabled()) << tool->objectName().toStdString();
    EXPECT_FALSE(screen->Tile(kNewDrawingTag)->isVisible());
    Stroke({10, 10}, {80, 80});
    EXPECT_TRUE(Pad().FPathDataEntries.empty());
    // The title is drawn disabled with the tools; its tap says why, and typing reaches nothing.
    EXPECT_FALSE(screen->edtTitle->isEnabled());
    messages.messages.clear();
    Click(screen->edtTitle);
    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::Refusal(file.get())});
    QTest::keyClicks(screen->edtTitle, QStringLiteral(" 2"));
    EXPECT_EQ(screen->edtTitle->text(), "Plan");
    Leave();
    EXPECT_EQ(file->FileDrawings().GetValueOrDefault(), before);
    EXPECT_FALSE(Modified());

    file->SetFileState(TEnumFileState::InProgress);
    Enter();
    EXPECT_TRUE(screen->edtTitle->isEnabled()) << "a file in progress after a done one keeps a disabled title";
}

}
