// Parsing JSON that comes from outside with a bound on its nesting: the parser itself keeps its
// own stack, but every later walk over the tree (reading, error texts, copying) recurses, so a
// tree deeper than the bound is never built.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace jsonparse {

// Objects and arrays counted alike; far beyond any document or model the system writes.
inline constexpr int kMaxNesting = 512;

class NestingTooDeep : public std::runtime_error {
public:
    explicit NestingTooDeep(int limit)
        : std::runtime_error("The JSON text nests deeper than " + std::to_string(limit) + " levels")
    {
    }
};

namespace detail {

// The library's tree builder, refusing to open a level beyond the bound.
template <class BasicJson>
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    BoundedDomParser(BasicJson& result, int maxNesting) : Base(result, true), m_maxNesting(maxNesting) {}

    bool start_object(std::size_t elements) { Open(); return Base::start_object(elements); }
    bool end_object() { --m_depth; return Base::end_object(); }
    bool start_array(std::size_t elements) { Open(); return Base::start_array(elements); }
    bool end_array() { --m_depth; return Base::end_array(); }

private:
    void Open()
    {
        if (++m_depth > m_maxNesting)
            throw NestingTooDeep(m_maxNesting);
    }

    int m_maxNesting;
    int m_depth = 0;
};

}

// The tree of a JSON text. Throws the library's parse error for malformed text and
// NestingTooDeep for one nested deeper than maxNesting.
template <class BasicJson>
BasicJson Parse(std::string_view text, int maxNesting = kMaxNesting)
{
    BasicJson result;
    detail::BoundedDomParser<BasicJson> builder(result, maxNesting);
    BasicJson::sax_parse(text, &builder);
    return result;
}

}
