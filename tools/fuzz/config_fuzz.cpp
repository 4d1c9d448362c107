// The configuration file: any bytes read as "config.conf" give a window size
// the game can open; settings stored in them are what the game's own reader
// then sees, every other setting as before, and each line of the text is
// still there, at most its value changed.
#include "fuzz_support.h"

#include "app/config.h"
#include "playerdata/settings_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string_view>
#include <vector>

namespace {

using frosk::playerdata::Setting;

struct Read {
    int width, height, mouseSensitivity, maxFramesPerSecond;
    bool fullscreen, invertMouse;
    bool operator!=(const Read& o) const
    {
        return width != o.width || height != o.height || mouseSensitivity != o.mouseSensitivity ||
               maxFramesPerSecond != o.maxFramesPerSecond || fullscreen != o.fullscreen ||
               invertMouse != o.invertMouse;
    }
};

Read readAsTheGame(const std::string& name, const std::string& text)
{
    const frosk::Config c(fuzz::writeInput(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // A size the window would be opened with is always a positive int.
    if (c.width <= 0 || c.height <= 0)
        __builtin_trap();
    return {c.width, c.height, c.mouseSensitivity, c.maxFramesPerSecond, c.fullscreen, c.invertMouse};
}

// A setting the game keeps, with a value the reader accepts as it is.
Setting someSetting(FuzzedDataProvider& in)
{
    using C = frosk::Config;
    const auto number = [&in](int lowest, int highest) {
        return std::to_string(in.ConsumeIntegralInRange(lowest, highest));
    };
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return {"resolutionx", number(1, 99999)};
    case 1:
        return {"resolutiony", number(1, 99999)};
    case 2:
        return {"fullscreen", in.ConsumeBool() ? "true" : "false"};
    case 3:
        return {"invertmouse", in.ConsumeBool() ? "true" : "false"};
    case 4:
        return {"mousesensitivity", number(C::lowestMouseSensitivity, C::highestMouseSensitivity)};
    default:
        return {"maxfps", in.ConsumeBool() ? "0" : number(C::lowestFrameLimit, C::highestFrameLimit)};
    }
}

void store(Read& read, const Setting& s)
{
    const bool on = s.second == "true";
    if (s.first == "resolutionx")
        read.width = std::stoi(s.second);
    else if (s.first == "resolutiony")
        read.height = std::stoi(s.second);
    else if (s.first == "fullscreen")
        read.fullscreen = on;
    else if (s.first == "invertmouse")
        read.invertMouse = on;
    else if (s.first == "mousesensitivity")
        read.mouseSensitivity = std::stoi(s.second);
    else
        read.maxFramesPerSecond = std::stoi(s.second);
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    for (std::size_t begin = 0;;) {
        const std::size_t end = text.find('\n', begin);
        result.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return result;
        begin = end + 1;
    }
}

// The two lines differ at most in one run of letters and digits.
bool sameButTheValue(std::string_view a, std::string_view b)
{
    std::size_t prefix = 0, suffix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const auto keyCharacters = [](std::string_view s) {
        return s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
               std::string_view::npos;
    };
    return keyCharacters(a.substr(prefix, a.size() - prefix - suffix)) &&
           keyCharacters(b.substr(prefix, b.size() - prefix - suffix));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStandardOutput();
    fuzz::workDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::vector<Setting> settings(in.ConsumeIntegralInRange(0, 8));
    for (Setting& s : settings)
        s = someSetting(in);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const std::string stored = frosk::playerdata::withSettings(text, settings);

    Read expected = readAsTheGame("before.conf", text);
    for (const Setting& s : settings)
        store(expected, s);
    if (readAsTheGame("config.conf", stored) != expected)
        __builtin_trap();

    const std::vector<std::string_view> was = lines(text), is = lines(stored);
    if (is.size() < was.size())
        __builtin_trap();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < was.size(); ++i) {
        const bool lastAndEmpty = i + 1 == was.size() && was[i].empty();
        if (!lastAndEmpty && was[i] != is[i] && (!sameButTheValue(was[i], is[i]) || ++changed > settings.size()))
            __builtin_trap();
    }
    // What follows is one "key = value" line for each key added.
    for (std::size_t i = was.size(); i < is.size(); ++i) {
        const std::string_view line = is[i];
        const bool added = line.empty() && i + 1 == is.size();
        if (!added && std::none_of(settings.begin(), settings.end(), [line](const Setting& s) {
                return line == s.first + " = " + s.second;
            }))
            __builtin_trap();
    }
    return 0;
}
