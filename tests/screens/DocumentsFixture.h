// The documents screens and the drawings screen on real widgets (offscreen): the notes fixture's
// file (one area "Boiler room" with two items) and helpers for documents, page files and PDFs.
#pragma once

#include "NotesFixture.h"

#include "components/CorvaneButton.h"
#include "screens/documents/DocumentStore.h"
#include "screens/documents/PageNavigation.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QPdfDocument>

class DocumentsFixture : public NotesFixture {
protected:
    // Replaces the edit's text by typing, as a user does.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The object data of that kind a list row holds under the name, if any.
    template <class Data, class Item>
    static Data* RowData(Item* item, const QString& name)
    {
        const auto* value = item->Data(name);
        const auto* held = value ? std::get_if<std::unique_ptr<Data>>(value) : nullptr;
        return held ? held->get() : nullptr;
    }
    static std::unique_ptr<TSignableDocument> Document(const QString& name, const QStringList& pages, bool photos,
                                                       bool pdf = false, bool isSigned = false)
    {
        auto document = std::make_unique<TSignableDocument>();
        document->name = name;
        for (const QString& page : pages)
            document->pages.push_back(page);
        document->isStoredAsPhotos = photos;
        document->isPDF = pdf;
        document->isSigned = isSigned;
        return document;
    }
    // Stores the documents as the file's list (as downloaded: the file is not marked).
    void SetDocuments(std::vector<std::unique_ptr<TSignableDocument>> documents)
    {
        TSignableDocuments list;
        for (auto& document : documents)
            list.documents.push_back(std::move(document));
        WriteSignableDocuments(*file, list);
        App().SaveAnchor();
        ClearModified();
    }
    std::unique_ptr<TSignableDocuments> StoredDocuments() { return ReadSignableDocuments(*file); }

    // A white page with a black frame, stored in the photos folder.
    QString StorePage(const QString& name, QSize size = {300, 200})
    {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QString path = QDir(GetPhotosFolder()).filePath(name);
        page.save(path, "JPG", 95);
        return path;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile stored(path);
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    }
    // A PDF of that many A6 pages in the photos folder.
    QString StorePdf(const QString& name, int pages)
    {
        const QString path = QDir(GetPhotosFolder()).filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("Page %1").arg(page));
        }
        return path;
    }
    // Which of first, previous, next and last take a tap, as "1" or "0" each.
    static QString ArrowsEnabled(const TPageNavigation& navigation)
    {
        QString flags;
        for (const QWidget* button : {navigation.btnFirst, navigation.btnPrevious, navigation.btnNext, navigation.btnLast})
            flags += button->isEnabled() ? u'1' : u'0';
        return flags;
    }
};
