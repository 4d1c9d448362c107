// The high-score reader: any bytes give at most ten sane entries, best first,
// which the writer's text gives back exactly and without damage; a run's
// entry made of any name and numbers is one the reader keeps.
#include "playerdata/high_scores.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace frosk::playerdata;

// Whether `entries` is a table the file can hold: read back from its own
// text exactly, with nothing wrong.
bool whole(const std::vector<ScoreEntry>& entries)
{
    const ReadScores again = readHighScores(highScoresText(entries));
    return again.damage.empty() && again.entries == entries && entries.size() <= highScoreCount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int score = in.ConsumeIntegral<int>(), level = in.ConsumeIntegral<int>();
    const std::time_t ended = in.ConsumeIntegral<std::int64_t>();
    const std::string text = in.ConsumeRemainingBytesAsString();

    const ReadScores read = readHighScores(text);
    if (!whole(read.entries))
        __builtin_trap();
    const ScoreEntry entry = runEntry(score, level, std::string_view(text).substr(0, 24), ended);
    const RankedScores ranked = withEntry(read.entries, entry);
    if (!whole(ranked.entries) || (ranked.rank && !(ranked.entries[*ranked.rank] == entry)))
        __builtin_trap();
    return 0;
}
