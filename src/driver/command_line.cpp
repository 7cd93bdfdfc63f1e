// Splitting the command tail into switches, run mode and paths.
#include "driver/command_line.hpp"

namespace talvikc {

namespace {

// The first blank at or after `from`, or the end of the text.
std::size_t next_blank(std::string_view text, std::size_t from)
{
    while (from < text.size() && text[from] != ' ') ++from;
    return from;
}

// The caller must keep at + word.size() within the text, since nothing here checks it;
// contains_switch does so through its loop condition.
bool matches_at(std::string_view text, std::size_t at, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i)
        if (text[at + i] != word[i]) return false;
    return true;
}

}  // namespace

bool contains_switch(std::string_view command_tail, std::string_view word,
                     platform::SwitchSearch search)
{
    // Adding on the left, rather than subtracting from the tail's size, keeps a tail shorter than
    // the word from wrapping around to a huge unsigned bound.
    for (std::size_t at = 0; at + word.size() <= command_tail.size(); ++at) {
        if (!matches_at(command_tail, at, word)) continue;
        if (search == platform::SwitchSearch::Anywhere) return true;
        // Only the start of the word is tested, so "/INFO" matches "/IN" in either search mode.
        if (at == 0 || command_tail[at - 1] == ' ') return true;
    }
    return false;
}

bool is_switch_word(std::string_view word, platform::SwitchSearch search)
{
    // Uses the same search mode as parse_command_line, so a word that acted as a switch there is
    // not reported as ignored.
    return contains_switch(word, "/IN", search) || contains_switch(word, "/DEBUG", search) ||
           contains_switch(word, "/VER", search);
}

std::string_view next_ignored_word(std::string_view words, std::size_t& at, platform::SwitchSearch search)
{
    while (at < words.size()) {
        const std::size_t start = at;
        // After the last word `at` becomes words.size() + 1, which ends the loop here and on a
        // later call. The blank that opens CommandLine::rest yields an empty word, skipped below.
        at = next_blank(words, at) + 1;
        const std::string_view word(words.data() + start, at - 1 - start);
        if (!word.empty() && !is_switch_word(word, search)) return word;
    }
    return {};
}

CommandLine parse_command_line(std::string_view command_tail, platform::SwitchSearch search)
{
    CommandLine line;
    line.debug = contains_switch(command_tail, "/DEBUG", search);
    // Tested before the paths, so /VER needs none and overrides /IN.
    if (contains_switch(command_tail, "/VER", search)) {
        line.mode = RunMode::Version;
        return line;
    }
    const bool logon = contains_switch(command_tail, "/IN", search);

    const std::size_t first_blank = next_blank(command_tail, 0);
    if (first_blank == command_tail.size()) {
        line.mode = RunMode::UsageError;
        return line;
    }
    // Only the first two words are paths; a third is read for switches alone.
    const std::size_t second_blank = next_blank(command_tail, first_blank + 1);
    // The views point into the caller's text, which must outlive the result. For "USERS
    // LASTCALL.FD /IN" the blanks are at 5 and 17: the second path has 17 - 5 - 1 = 11 characters
    // and rest is " /IN".
    line.users_path = std::string_view(command_tail.data(), first_blank);
    line.lastcall_path = std::string_view(command_tail.data() + first_blank + 1,
                                          second_blank - first_blank - 1);
    line.rest = std::string_view(command_tail.data() + second_blank, command_tail.size() - second_blank);
    line.mode = logon ? RunMode::LogonCapture : RunMode::LogoffTransfer;
    return line;
}

}  // namespace talvikc
