// Parsing JSON that comes from outside with a bound on its nesting: the parser itself keeps its
// own stack, but every later walk over the tree (reading, error texts, copying) recurses, so a
// tree deeper than the bound is never built.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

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

// The tree builder for objects that keep their members in document order. The library's builder
// looks each key up among the members already read (n²/2 key comparisons for an object of n
// members) and, as the member list grows, copies the members read so far, whole subtrees
// included. This one gathers an object's members aside, looks for repeated keys once when the
// object ends and then moves them into place. A repeated key keeps its first place and its last
// value, as with the library's builder.
template <class BasicJson>
class OrderedDomBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;
    using object_t = typename BasicJson::object_t;
    using array_t = typename BasicJson::array_t;
    using Members = typename object_t::Container;
    using Gathered = std::vector<std::pair<string_t, BasicJson>>;

    OrderedDomBuilder(BasicJson& result, int maxNesting) : m_root(result), m_maxNesting(maxNesting) {}

    bool null() { Add(nullptr); return true; }
    bool boolean(bool value) { Add(value); return true; }
    bool number_integer(number_integer_t value) { Add(value); return true; }
    bool number_unsigned(number_unsigned_t value) { Add(value); return true; }
    bool number_float(number_float_t value, const string_t&) { Add(value); return true; }
    bool string(string_t& value) { Add(value); return true; }
    bool binary(binary_t& value) { Add(std::move(value)); return true; }

    bool start_object(std::size_t)
    {
        Open(BasicJson::value_t::object);
        if (m_gathered.size() < ++m_openObjects)
            m_gathered.emplace_back();
        return true;
    }
    bool key(string_t& name)
    {
        Gathered& members = m_gathered[m_openObjects - 1];
        members.emplace_back(name, nullptr);
        m_member = &members.back().second;
        return true;
    }
    bool end_object()
    {
        Gathered& gathered = m_gathered[--m_openObjects];
        MergeRepeatedKeys(gathered);
        Members& members = m_stack.back()->template get_ref<object_t&>();
        members.reserve(gathered.size());
        for (auto& [name, value] : gathered)
            members.emplace_back(std::move(name), std::move(value));
        gathered.clear();
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) { Open(BasicJson::value_t::array); return true; }
    bool end_array() { m_stack.pop_back(); return true; }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

private:
    template <class Value>
    BasicJson* Add(Value&& value)
    {
        if (m_stack.empty()) {
            m_root = BasicJson(std::forward<Value>(value));
            return &m_root;
        }
        if (m_stack.back()->is_array()) {
            auto& elements = m_stack.back()->template get_ref<array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *m_member = BasicJson(std::forward<Value>(value));
        return m_member;
    }

    void Open(typename BasicJson::value_t type)
    {
        if (int(m_stack.size()) >= m_maxNesting)
            throw NestingTooDeep(m_maxNesting);
        m_stack.push_back(Add(type));
    }

    void MergeRepeatedKeys(Gathered& members)
    {
        if (members.size() < 2)
            return;
        m_keys.clear();
        for (const auto& member : members)
            m_keys.push_back(&member.first);
        std::sort(m_keys.begin(), m_keys.end(), [](const string_t* a, const string_t* b) { return *a < *b; });
        if (std::adjacent_find(m_keys.begin(), m_keys.end(), [](const string_t* a, const string_t* b) { return *a == *b; })
            == m_keys.end())
            return;
        Gathered merged;
        merged.reserve(members.size());  // the keys stay in place: the index below points at them
        std::unordered_map<std::string_view, size_t> firstPlace;
        for (auto& member : members) {
            if (const auto first = firstPlace.find(member.first); first != firstPlace.end()) {
                merged[first->second].second = std::move(member.second);
                continue;
            }
            merged.push_back(std::move(member));
            firstPlace.emplace(merged.back().first, merged.size() - 1);
        }
        members.swap(merged);
    }

    BasicJson& m_root;
    int m_maxNesting;
    std::vector<BasicJson*> m_stack;  // the open objects and arrays
    // The members of each open object, by depth among the open objects (kept for reuse).
    std::vector<Gathered> m_gathered;
    size_t m_openObjects = 0;
    BasicJson* m_member = nullptr;
    std::vector<const string_t*> m_keys;
};

}

// The tree of a JSON text, UTF-8 (std::string_view) or UTF-16 (std::u16string_view). Throws the
// library's parse error for malformed text and NestingTooDeep for one nested deeper than maxNesting.
template <class BasicJson, class Text = std::string_view>
BasicJson Parse(Text text, int maxNesting = kMaxNesting)
{
    BasicJson result;
    if constexpr (std::is_same_v<typename BasicJson::object_t, nlohmann::ordered_json::object_t>) {
        detail::OrderedDomBuilder<BasicJson> builder(result, maxNesting);
        BasicJson::sax_parse(text, &builder);
    } else {
        detail::BoundedDomParser<BasicJson> builder(result, maxNesting);
        BasicJson::sax_parse(text, &builder);
    }
    return result;
}

}
