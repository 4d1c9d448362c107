#include "playerdata/settings_text.h"

#include <algorithm>
#include <map>

namespace frosk::playerdata {

namespace {

bool isKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

// One pass, no std::regex (it recurses per character and overflows on long
// lines). Only a whole run of letters and digits can be the key: a shorter
// tail of the run would be followed by a letter, not a blank or "=".
std::optional<KeyValueSpan> findKeyValue(std::string_view line)
{
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        if (!isKeyCharacter(line[i])) {
            ++i;
            continue;
        }
        const std::size_t keyBegin = i;
        while (i < n && isKeyCharacter(line[i]))
            ++i;
        std::size_t j = i;
        while (j < n && line[j] == ' ')
            ++j;
        if (j == n || line[j] != '=')
            continue;
        ++j;
        while (j < n && line[j] == ' ')
            ++j;
        const std::size_t valueBegin = j;
        while (j < n && isKeyCharacter(line[j]))
            ++j;
        if (j > valueBegin)
            return KeyValueSpan{keyBegin, i, valueBegin, j};
    }
    return std::nullopt;
}

std::string withSettings(std::string_view text, const std::vector<Setting>& settings)
{
    // Where in the text each key is set last, reading the lines as the reader
    // does: split at line feeds, the last one possibly unterminated.
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> lastValue;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        if (const auto pair = findKeyValue(line))
            lastValue[std::string(line.substr(pair->keyBegin, pair->keyEnd - pair->keyBegin))] = {
                begin + pair->valueBegin, begin + pair->valueEnd};
        begin = end + 1;
    }

    // The new values by where they go in the text, and the keys to add.
    std::map<std::size_t, std::pair<std::size_t, std::string_view>> replaced;
    std::vector<Setting> added;
    for (const auto& [key, value] : settings) {
        if (const auto found = lastValue.find(key); found != lastValue.end()) {
            replaced[found->second.first] = {found->second.second, value};
            continue;
        }
        const auto same =
            std::find_if(added.begin(), added.end(), [&key = key](const Setting& s) { return s.first == key; });
        if (same == added.end())
            added.emplace_back(key, value);
        else
            same->second = value;
    }

    std::string result;
    result.reserve(text.size() + 32 * settings.size());
    std::size_t copied = 0;
    for (const auto& [valueBegin, replacement] : replaced) {
        result.append(text, copied, valueBegin - copied).append(replacement.second);
        copied = replacement.first;
    }
    result.append(text, copied);
    if (!added.empty() && !result.empty() && result.back() != '\n')
        result += '\n';
    for (const auto& [key, value] : added)
        result.append(key).append(" = ").append(value).append("\n");
    return result;
}

} // namespace frosk::playerdata
