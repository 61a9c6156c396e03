// A field technician's documents and site drawing: the stand-in's PDF agreement opened in the
// viewer, the work order signed with the pen and shown as signed, a drawing with a stroke and a
// link to a new area "Boiler Room" whose tap opens that area in the inventory; the next
// synchronisation uploads the signed page, the documents, the drawing and the new area.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/DrawingJson.h"
#include "components/ImagePaintBox.h"
#include "components/VectorPaintBox.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Base64.h"
#include "screens/notes/NoteStores.h"

namespace {

using V = TViewEnum;

class DocumentsDay : public FieldDay {
protected:
    TFOListView* Documents() { return Find<TFOListView>(QStringLiteral("FOListView1")); }
    int RowOf(const QString& name)
    {
        for (int row = 0; row < Documents()->Items().Count(); ++row)
            if (Documents()->Items()[row]->Text == name)
                return row;
        return -1;
    }
    QString DetailOf(const QString& name)
    {
        const int row = RowOf(name);
        return row < 0 ? QString() : Documents()->Items()[row]->DataText(QStringLiteral("det1"));
    }
};

TEST_F(DocumentsDay, SignedDocumentsAndADrawingWithAnAreaLinkAreUploaded)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(filescreens::OpenFileFromHome(CurrentScreen(), 0));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    // The first page of the file's work order, as downloaded.
    QString firstPage;
    const auto downloaded = jsonmodel::FromJson<TSignableDocuments>(file->SignableDocuments().GetValueOrDefault());
    for (const auto& document : downloaded->documents)
        if (document->name == QLatin1String("Work Order"))
            firstPage = TPhotosEncodeDecode::PhotoFileName(document->pages.front());
    const QString signedPage = PhotoFileOf(firstPage);
    QFile before(signedPage);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly)) << "the work order's page was not downloaded";
    const QByteArray pageBefore = before.readAll();

    // The documents tile; the agreement opens in the PDF viewer.
    ASSERT_TRUE(Click(QStringLiteral("btnDocuments")));
    ASSERT_TRUE(WaitForView(V::Attachments));
    ASSERT_TRUE(filescreens::TapRowButton(Documents(), RowOf(QStringLiteral("Agreement")), QStringLiteral("ButtonMiddleRight")));
    ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("lblPageNumber")) == QLatin1String("1 of 1"); }, 10000))
        << TextOf(QStringLiteral("lblPageNumber")).toStdString();
    ASSERT_TRUE(Click(QStringLiteral("btnDone")));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("lblPageNumber")); }, 10000));

    // The client signs the work order with the pen on its first page; Done stores it.
    EXPECT_EQ(DetailOf(QStringLiteral("Work Order")), "Is Signed: False");
    ASSERT_TRUE(road::OpenDocument(*this, QStringLiteral("Work Order")));
    EXPECT_EQ(TextOf(QStringLiteral("lblPageNumber")), "page 1 of 2");
    ASSERT_TRUE(road::SignOpenDocument(*this, QStringLiteral("Work Order")));
    QFile after(signedPage);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const QByteArray pageAfter = after.readAll();
    EXPECT_NE(pageAfter, pageBefore);

    // Back on the overview, the side bar's Drawings: a stroke and a link to a new area.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(road::DrawStroke(*this, {30, 40}, {200, 60}));
    auto* pad = Find<TVectorPaintBox>(QStringLiteral("fDrawBox"));
    ASSERT_TRUE(Click(QStringLiteral("pLinkArea")));
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, {120, 150});
    ASSERT_TRUE(TypeInto(QStringLiteral("edtFilter"), QStringLiteral("Boiler Room")));
    ASSERT_TRUE(Click(QStringLiteral("btnOkArea")));
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u);

    // The view tool: tapping the link opens that area in the inventory.
    ASSERT_TRUE(Click(QStringLiteral("imgSelect")));
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, {120, 150});
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    const auto boilerRoom = application->currentArea;
    ASSERT_TRUE(boilerRoom);
    EXPECT_EQ(boilerRoom->Name(), "Boiler Room");
    EXPECT_EQ(boilerRoom->_File(), file);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtAddAdrea"))->text(), "Boiler Room");
    const QString boilerID = CompareIDText(*boilerRoom);

    // All of it goes up with the next synchronisation.
    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto documents = jsonmodel::FromJson<TSignableDocuments>(uploaded->SignableDocuments().GetValueOrDefault());
    QStringList signedNames;
    for (const auto& document : documents->documents)
        if (document->isSigned)
            signedNames << document->name;
    EXPECT_EQ(signedNames, (QStringList{"Agreement", "Work Order"}));
    const auto drawings = drawingjson::Read(uploaded->FileDrawings().GetValueOrDefault());
    ASSERT_TRUE(drawings);
    ASSERT_EQ(drawings->drawings.size(), 1u);
    EXPECT_EQ(drawings->drawings[0].data.size(), 1u);
    ASSERT_EQ(drawings->drawings[0].areaLinks.size(), 1u);
    EXPECT_EQ(drawings->drawings[0].areaLinks[0].name, "Boiler Room");
    EXPECT_EQ(drawings->drawings[0].areaLinks[0].areaCompareID, boilerID);
    const auto area = FindAreaByCompareID(uploaded.get(), boilerID);
    ASSERT_TRUE(area) << "the new area was not uploaded";
    EXPECT_EQ(area->Name(), "Boiler Room");

    bool pageArrived = false;
    for (const auto& request : service.Received("PUT Photos/Photo")) {
        const auto body = nlohmann::json::parse(request["body"].get<std::string>());
        if (TPhotosEncodeDecode::PhotoFileName(QString::fromStdString(body["name"].get<std::string>())) == firstPage)
            pageArrived = Base64ToBytes(body["data"].get<std::string>()) == pageAfter;
    }
    EXPECT_TRUE(pageArrived) << "the signed page was not uploaded";
}

}
