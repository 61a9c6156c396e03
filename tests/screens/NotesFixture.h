// The notes screens and dialogs on real widgets (offscreen): a signed-in user's store with one case
// file of two items, the scripted message service, the test camera and a screen-sized parent.
#pragma once

#include "app/CaseFileFixture.h"
#include "app/ScriptedMessageService.h"
#include "screens/FakeCamera.h"

#include "app/CaseHelpers.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "model/json/AreaItemNotes.h"
#include "screens/notes/NoteStores.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>

// Prepares a case file with one area and two items, along with helpers that write notes as JSON
// and read them back. SetUp builds and saves the file, gives it a state and clears its modified
// mark, so a test starts from an unmodified file. PhotoNote and TextNote make single notes, Notes
// joins them into the text a file holds, and Stored parses that text again.
class NotesFixture : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        file = NewFile();
        auto area = NewArea(file);
        area->SetName(QStringLiteral("Boiler room"));
        lamp = NewItem(area, QStringLiteral("Lamp"));
        // A note's "hash" names its item by this value, so tests use the same text in their notes.
        lamp->SetAreaItemHashID(QStringLiteral("HASH-LAMP"));
        pump = NewItem(area, QStringLiteral("Pump"));
        pump->SetAreaItemHashID(QStringLiteral("HASH-PUMP"));
        App().SaveAnchor();
        // The state must exist before ClearModified, which uses it without a null check.
        GetOrCreateFileState(*file);
        ClearModified();
        parent.resize(1024, 768);
        parent.show();
        parent.activateWindow();
        // Focus checks need an active window; if this fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    }

    void ClearModified()
    {
        auto state = GetFileState(*file);
        state->SetIsModified(false);
        Objects().SaveOrUpdate(App().StartupObject().Settings());
        Objects().Flush();
    }
    bool Modified() { return GetFileState(*file)->IsModified().GetValueOrDefault(); }

    // A picture stored in the photos folder under the name.
    QString StorePhoto(const QString& name, QColor colour = Qt::blue)
    {
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = QDir(GetPhotosFolder()).filePath(name);
        picture.save(path, "JPG");
        return path;
    }
    static QString PhotoNote(const QString& id, const QString& hash, const QString& path, const QString& text,
                             bool readOnly = false)
    {
        // The text fills %3 and the path %4, the reverse of the parameter order. Values go in
        // unescaped, so a quote or backslash would break the JSON.
        return QStringLiteral(R"({"id":"%1","hash":"%2","text":"%3","photoPath":"%4","lastChangedDateTime":"2026-03-04T10:00:00.000Z","isReadOnly":%5})")
            .arg(id, hash, text, path, readOnly ? QStringLiteral("true") : QStringLiteral("false"));
    }
    static QString TextNote(const QString& id, const QString& hash, const QString& text)
    {
        // The author differs from the signed-in user, which shows whether an edit keeps the
        // original one.
        return QStringLiteral(R"({"id":"%1","hash":"%2","text":"%3","lastChangedDateTime":"2026-03-04T10:00:00.000Z","userID":"U-1","userName":"Al Smith"})")
            .arg(id, hash, text);
    }
    static QString Notes(const QStringList& photos, const QStringList& texts = {})
    {
        return QStringLiteral(R"({"photoNotes":[%1],"textNotes":[%2]})").arg(photos.join(u','), texts.join(u','));
    }
    // The notes text of the store as the helper reads it.
    std::unique_ptr<TAreaItemNoteHelper> Stored(TNotesTargetType store)
    {
        // A new helper is parsed on every call, so one fetched earlier keeps the earlier state.
        auto notes = std::make_unique<TAreaItemNoteHelper>();
        notes->FromJson(NotesText(*file, store));
        return notes;
    }

    ScriptedMessageService messages;
    FakeCameraRig cameras;
    QWidget parent;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_AreaItem> lamp;
    std::shared_ptr<TIBF_AreaItem> pump;
};
