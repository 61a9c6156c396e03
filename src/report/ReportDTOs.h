// The bodies of the report service's own routes; JSON names are the field names.
#pragma once

#include "model/json/JsonModel.h"

#include <vector>

// A photo or logo: the file's bytes in Base64.
struct TPhotoDTO {
    QString identifier;  // always empty in answers
    QString photo;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("identifier", &TPhotoDTO::identifier),
                          jsonmodel::Field("photo", &TPhotoDTO::photo));
    }
};

// A document posted by the report page: its name and one text per page.
struct TSignableDocumentDTO {
    QString identifier;
    std::vector<QString> pages;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("identifier", &TSignableDocumentDTO::identifier),
                          jsonmodel::Field("pages", &TSignableDocumentDTO::pages));
    }
};

// A finished PDF posted by the report page for the current file.
struct TPDFDocumentDTO {
    QString identifier;
    QString pdf;  // Base64
    QString documentType;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("identifier", &TPDFDocumentDTO::identifier),
                          jsonmodel::Field("pdf", &TPDFDocumentDTO::pdf),
                          jsonmodel::Field("documentType", &TPDFDocumentDTO::documentType));
    }
};

// The address of the cloud service.
struct TConfigJSON {
    QString url;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("url", &TConfigJSON::url)); }
};
