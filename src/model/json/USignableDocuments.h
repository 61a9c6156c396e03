// The documents of a case file that the user signs on the device or that a report page posts as
// PDF, as kept in the file's SignableDocuments text field; their pages lie in the photos folder.
#pragma once

#include "model/json/JsonModel.h"

#include <vector>

struct TSignableDocument {
    // With `documentType`, what identifies the document when a report page posts it again.
    QString name;
    // Page file names in the photos folder, each possibly behind a "mobile://" or "portal://" prefix.
    std::vector<QString> pages;
    jsonmodel::Lenient<bool> isSigned;
    // The pages are JPEG images.
    jsonmodel::Lenient<bool> isStoredAsPhotos;
    // The document is the one PDF file named in `pages`.
    jsonmodel::Lenient<bool> isPDF;
    QString documentType;
    // Local clock time of the last change.
    TDateTime lastChanged;

    static constexpr auto JsonFields()
    {
        using M = TSignableDocument;
        using jsonmodel::Field;
        return std::tuple(Field("name", &M::name), Field("pages", &M::pages), Field("isSigned", &M::isSigned),
                          Field("isStoredAsPhotos", &M::isStoredAsPhotos), Field("isPDF", &M::isPDF),
                          Field("documentType", &M::documentType), Field("lastChanged", &M::lastChanged));
    }
};

// The file's documents in order of adding; the empty text reads as no documents.
struct TSignableDocuments {
    OwnedList<TSignableDocument> documents;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("documents", &TSignableDocuments::documents));
    }
};
