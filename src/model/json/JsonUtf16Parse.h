// A quick reading of well-formed JSON held as UTF-16 into the library's tree, for the model texts of
// megabytes that screens read: the library's reader spends most of its time per character.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace jsonparse {

// The tree the library's reader would build from the text (within the nesting bound, see Parse),
// or none when the text holds anything this reader leaves to the library's: malformed text, a
// byte-order mark, a surrogate (escaped or not) out of its pair, a number past a double's range or
// nesting beyond the bound. The library's reader then gives the tree or the error, so a caller that
// falls back to it gets exactly what the library gives. Object members named in leftOut, at any
// depth, are read and checked (a number by its grammar alone) but left out of the tree.
using LeftOutMembers = std::span<const std::string_view>;
std::optional<nlohmann::json> TryParseWellFormed(std::u16string_view text, int maxNesting, LeftOutMembers leftOut = {});

}
