// The body of a document that the report page posts, read in place. Page images and PDFs in
// Base64 make up nearly all of a body of many megabytes; a JSON tree would hold each of them
// again (twice while the parser collects it), and a model of QString texts twice more. Here the
// texts are unescaped inside the body's own buffer and handed out as views into it.
#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A member of the body's object that a route reads, and where its value goes.
struct TPostedField {
    std::string_view key;
    std::variant<QString*, std::string_view*, std::vector<std::string_view>*> target;
};

// Reads the named members of the JSON object in the body: texts, or lists of texts. Other members
// are skipped, a repeated member's last value counts, and null reads as an empty text or list.
// The views point into the body, which is changed. Throws EMalformedBody for a body that is not
// JSON (TKind::NotJson), or is JSON but not an object or with a named member of another kind
// (TKind::WrongShape).
void ReadPostedBody(std::string& body, std::initializer_list<TPostedField> fields);
