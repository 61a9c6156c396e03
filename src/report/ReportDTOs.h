// The bodies of the report service's own routes; JSON names are the field names.
#pragma once

#include "model/json/JsonModel.h"
#include "report/PostedBody.h"

#include <string>
#include <string_view>
#include <vector>

// A photo or logo: the file's bytes in Base64. The answers are written in this form piece by piece
// (PictureAnswer.h), never through a whole DTO.
struct TPhotoDTO {
    QString identifier;  // always empty in answers
    QString photo;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("identifier", &TPhotoDTO::identifier),
                          jsonmodel::Field("photo", &TPhotoDTO::photo));
    }
};

// A document posted by the report page: its name and one text per page. The pages are views
// into the body it was read from.
struct TSignableDocumentDTO {
    QString identifier;
    std::vector<std::string_view> pages;

    void Read(std::string& body) { ReadPostedBody(body, {{"identifier", &identifier}, {"pages", &pages}}); }
};

// A finished PDF posted by the report page for the current file; the PDF is a view into the body.
struct TPDFDocumentDTO {
    QString identifier;
    std::string_view pdf;  // Base64
    QString documentType;

    void Read(std::string& body)
    {
        ReadPostedBody(body, {{"identifier", &identifier}, {"pdf", &pdf}, {"documentType", &documentType}});
    }
};

// The address of the cloud service.
struct TConfigJSON {
    QString url;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("url", &TConfigJSON::url)); }
};
