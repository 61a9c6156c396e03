// A file holding one kind of item in two areas, with a photo note and a text note on it, whose
// identity then changes in one area alone (as the item info stores "only this row"): each note then
// stands twice in the store, once on each part.
#pragma once

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"

#include <gtest/gtest.h>

struct PartedItem {
    std::shared_ptr<TIBF_AreaItem> kept;     // the troffer in the office, whose identity stays
    std::shared_ptr<TIBF_AreaItem> changed;  // the one in the hall, changed alone
};

inline const QString kTrofferPhotoNote = QStringLiteral("Lens cracked");
inline const QString kTrofferTextNote = QStringLiteral("Ballast hums");

inline PartedItem PartItemWithNotes(TFOApplication& app, const std::shared_ptr<TIBF_File>& file)
{
    app.SetCurrentFile(file);  // as its item info has it
    PartedItem parted;
    for (const QString& name : {QStringLiteral("Office"), QStringLiteral("Hall")}) {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(QUuid::createUuid());
        area->Set_File(file);
        file->Areas().Add(area);
        auto troffer = TBOBaseObject::Create<TIBF_AreaItem>();
        troffer->SetName(QStringLiteral("T8 2x4 Troffer, 2 x 32W"));
        troffer->SetClassIdentifier(QStringLiteral("Lighting"));
        troffer->SetArea(area);
        area->AreaItems().Add(troffer);
        app.UpdateHash(troffer.get(), true, false);
        (parted.kept ? parted.changed : parted.kept) = troffer;
    }
    const QString hash = parted.kept->AreaItemHashID();
    TAreaItemNoteHelper notes;
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    notes.AddPhotoNote(hash, QStringLiteral("troffer.jpg"), kTrofferPhotoNote);
    notes.AddTextNote(hash, kTrofferTextNote);
    file->SetAreaItemNotes(notes.ToJson());
    app.SaveAnchor();

    parted.changed->SetName(QStringLiteral("T8 2x4 Troffer, 2 x 28W"));
    EXPECT_TRUE(CaseEdits().StoreItemInfo(file, *parted.changed, file->AreaItemNotes().GetValueOrDefault(), true, {hash, {}, nullptr}));
    EXPECT_NE(parted.changed->AreaItemHashID(), hash);
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    EXPECT_EQ(notes.GetPhotoNotesForHash(parted.changed->AreaItemHashID()).size(), 1u) << "each part keeps a copy";
    EXPECT_EQ(notes.GetTextNotesForHash(hash).size(), 1u);
    return parted;
}

// Changes the text of the note of that kind on the item alone, as the item's own notes dialogs
// store it: that copy then reads apart.
inline void ChangeNoteOn(const std::shared_ptr<TIBF_File>& file, const TIBF_AreaItem& item, bool photoNote, const QString& text)
{
    TAreaItemNoteHelper notes;
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    const QString hash = item.AreaItemHashID();
    if (photoNote) {
        notes.GetPhotoNotesForHash(hash).at(0)->text = text;
        EXPECT_TRUE(CaseEdits().StorePhotoNotes(file, TNotesTargetType::nttAreaItem, notes, {}, {}));
    } else {
        notes.GetTextNotesForHash(hash).at(0)->text = text;
        EXPECT_TRUE(CaseEdits().StoreTextNotes(file, TNotesTargetType::nttAreaItem, notes, {}));
    }
}
