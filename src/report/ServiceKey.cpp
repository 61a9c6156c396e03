/*
 * Makes a run's key and looks for it among a request's cookies. Each header is split at its
 * semicolons, and spaces and tabs round names and values are dropped. Nothing is kept between
 * calls: the caller holds the key.
 */
#include "report/ServiceKey.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace {

std::string_view TrimmedCookiePart(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Takes as long for every value of the same length as the key, wherever it first differs.
bool SameKeyBytes(std::string_view key, std::string_view presented)
{
    if (key.size() != presented.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ presented[i]);
    return difference == 0;
}

}

std::string NewServiceKey()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    static const char digits[] = "0123456789abcdef";
    std::string key;
    // Eight digits a word, highest first and leading zeros kept: 0x2A gives "0000002a", so the key
    // is always 64 digits long.
    for (quint32 word : words)
        for (int shift = 28; shift >= 0; shift -= 4)
            key += digits[(word >> shift) & 0xF];
    return key;
}

bool PresentsServiceKey(std::string_view key, const std::vector<std::string_view>& cookieHeaders)
{
    int named = 0;
    bool matches = false;
    for (std::string_view header : cookieHeaders) {
        while (!header.empty()) {
            const std::size_t end = header.find(';');
            const std::string_view pair = TrimmedCookiePart(header.substr(0, end));
            // Cut off before the pair is judged, so that the continue below still moves on;
            // without a semicolon the whole rest is used up.
            header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos || TrimmedCookiePart(pair.substr(0, equals)) != kServiceKeyCookie)
                continue;
            ++named;
            matches = SameKeyBytes(key, TrimmedCookiePart(pair.substr(equals + 1)));
        }
    }
    // The match is that of the last pair so named, so a second one refuses the request even if
    // both values are right.
    return !key.empty() && named == 1 && matches;
}
