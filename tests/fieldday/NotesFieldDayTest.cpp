// A field technician's notes and photos: a text note on the file, two photos of an item from the
// camera with captions, the notes summary listing them, and all of it uploaded at the next
// synchronisation (the case file with its notes, the photos as Base64).
#include "RoadSteps.h"

#include "screens/FakeCamera.h"

#include "components/FOListView.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Base64.h"
#include "screens/notes/NoteStores.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "components/CorvaneButton.h"
#include <QLabel>
#include "screens/notes/SubControllerPhotos.h"

#include <QTableWidget>

namespace {

using V = TViewEnum;


TEST_F(FieldDay, NotesAndPhotosOfAFileAreListedAndUploadedAtTheNextSynchronisation)
{
    FakeCameraRig cameras;
    cameras.devices = QStringList{QStringLiteral("Test camera")};
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    // The first file of Home, opened as the user does.
    auto* files = CurrentScreen()->findChild<TFOListView*>();
    ASSERT_TRUE(files && files->Items().Count() > 0);
    auto* viewFile = dynamic_cast<TFOListItemActionButton*>(files->Items()[0]->FindObject(QStringLiteral("ButtonRight")));
    ASSERT_TRUE(viewFile);
    files->OnButtonClick(files, files->Items()[0], viewFile);
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);

    // A text note on the file, from the side bar's Text Notes.
    ASSERT_TRUE(road::AddFileNote(*this, QStringLiteral("Gas meter behind the garage")));

    // Two photos of the first item from the camera, with captions.
    const auto item = file->Areas().At(0)->AreaItems().At(0);
    const QString hash = item->AreaItemHashID();
    auto* photos = TSubControllerAreaItemPhotos::Open(CurrentScreen(), {hash, item->Name()});
    ASSERT_TRUE(road::TakePhotos(*this, photos, cameras, {QStringLiteral("Boiler label"), QStringLiteral("Boiler flue")}));

    // The notes summary lists them.
    ASSERT_TRUE(Click(QStringLiteral("btnReadNotes")));
    ASSERT_TRUE(WaitForView(V::MeasuresAndNotes));
    auto* list = CurrentScreen()->findChild<TFOListView*>();
    ASSERT_TRUE(list);
    QStringList listed;
    for (int n = 0; n < list->Items().Count(); ++n)
        listed << list->Items()[n]->Text;
    for (const char* text : {"Boiler label", "Boiler flue", "Gas meter behind the garage"})
        EXPECT_TRUE(listed.contains(QLatin1String(text))) << text << " in " << listed.join(u'|').toStdString();

    TAreaItemNoteHelper itemNotes;
    itemNotes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    QStringList newPhotoNames;
    for (const TAreaItemPhotoNote* note : itemNotes.GetPhotoNotesForHash(hash))
        if (TAreaItemNoteHelper::IsMobile(note->photoPath))
            newPhotoNames << TPhotosEncodeDecode::PhotoFileName(note->photoPath);
    ASSERT_EQ(newPhotoNames.size(), 2);
    QMap<QString, QByteArray> taken;
    for (const QString& name : newPhotoNames) {
        QFile photo(PhotoFileOf(name));
        ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
        taken[name] = photo.readAll();
    }

    // Home, then Synchronize uploads the file and the photos.
    ASSERT_TRUE(Navigation().Home());
    service.ClearRequests();
    ASSERT_TRUE(OpenSynchronize());
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");

    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    TAreaItemNoteHelper uploadedFileNotes;
    uploadedFileNotes.FromJson(uploaded->FileNotes().GetValueOrDefault());
    ASSERT_EQ(uploadedFileNotes.GetTextNotes().size(), 1u);
    EXPECT_EQ(uploadedFileNotes.GetTextNotes()[0]->text, "Gas meter behind the garage");
    EXPECT_EQ(uploadedFileNotes.GetTextNotes()[0]->userName, "Dana Field");
    TAreaItemNoteHelper uploadedItemNotes;
    uploadedItemNotes.FromJson(uploaded->AreaItemNotes().GetValueOrDefault());
    QStringList captions;
    for (const TAreaItemPhotoNote* note : uploadedItemNotes.GetPhotoNotesForHash(hash))
        captions << note->text;
    EXPECT_TRUE(captions.contains(QStringLiteral("Boiler label")) && captions.contains(QStringLiteral("Boiler flue")))
        << captions.join(u'|').toStdString();

    QStringList arrived;
    for (const auto& request : service.Received("PUT Photos/Photo")) {
        const auto body = nlohmann::json::parse(request["body"].get<std::string>());
        const QString name = TPhotosEncodeDecode::PhotoFileName(QString::fromStdString(body["name"].get<std::string>()));
        if (taken.contains(name)) {
            EXPECT_EQ(Base64ToBytes(body["data"].get<std::string>()), taken[name]) << name.toStdString();
            arrived << name;
        }
    }
    arrived.sort();
    newPhotoNames.sort();
    EXPECT_EQ(arrived, newPhotoNames);
}

}
