// The command tail as the host hands it over, formed and split under both
// switch rules.
#include <string_view>

#include "driver/command_line.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

namespace {
// An empty part passes wherever it points, because a path left unset need not have an address in
// the tail. Any other part must have both ends within whole, so a view into a copy or past the end
// fails.
bool inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static char buffer[32767];
    platform::CommandTailBuilder builder(buffer, sizeof buffer);
    // All input bytes are pushed, even more than the buffer holds, so the builder itself has to
    // stop at the limit that the size check below tests.
    for (std::size_t i = 0; i < size; ++i) builder.push(static_cast<char>(data[i]));
    const std::string_view tail = builder.text();
    FUZZ_REQUIRE(tail.size() <= sizeof buffer);
    FUZZ_REQUIRE(tail.empty() || tail[0] != ' ');
    for (char c : tail) FUZZ_REQUIRE(!(c >= 'a' && c <= 'z') && c != '\r' && c != '\0');

    for (auto search : {platform::SwitchSearch::Anywhere, platform::SwitchSearch::WordStart}) {
        const CommandLine line = parse_command_line(tail, search);
        FUZZ_REQUIRE(line.debug == contains_switch(tail, "/DEBUG", search));
        if (line.mode == RunMode::Version) FUZZ_REQUIRE(tail.find("/VER") != std::string_view::npos);
        if (line.mode == RunMode::LogonCapture || line.mode == RunMode::LogoffTransfer) {
            FUZZ_REQUIRE(tail.find(' ') != std::string_view::npos);
            FUZZ_REQUIRE(!line.users_path.empty() && inside(line.users_path, tail));
            FUZZ_REQUIRE(inside(line.lastcall_path, tail));
            FUZZ_REQUIRE(line.users_path.find(' ') == std::string_view::npos);
            FUZZ_REQUIRE(line.lastcall_path.find(' ') == std::string_view::npos);
            FUZZ_REQUIRE((line.mode == RunMode::LogonCapture) == contains_switch(tail, "/IN", search));
        }
        // This holds one way only: a switch at the start of a word is also found by a search
        // anywhere, but in X/DEBUG only the search anywhere can find it.
        if (search == platform::SwitchSearch::WordStart && line.debug)
            FUZZ_REQUIRE(contains_switch(tail, "/DEBUG", platform::SwitchSearch::Anywhere));
    }
    return 0;
}
