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

// Where a host takes them, a word that begins with a double quote is a
// path in quotes: Windows paths and Unix arguments may hold blanks.
bool quotes_paths(platform::SwitchSearch search) { return search == platform::SwitchSearch::WordStart; }

bool starts_word(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == ' '; }

// One word of the tail from `from` on: a path in double quotes, which runs
// to its closing quote (to the end of the tail when none closes it), or
// the text up to the next blank. `next` is where the next blank is, or the
// end of the tail.
struct Word {
    std::string_view text;  // without its quotes
    std::size_t next;
};

Word word_at(std::string_view tail, std::size_t from, platform::SwitchSearch search)
{
    if (quotes_paths(search) && from < tail.size() && tail[from] == '"') {
        const std::size_t close = tail.find('"', from + 1);
        if (close == std::string_view::npos) return {{tail.data() + from + 1, tail.size() - from - 1}, tail.size()};
        return {{tail.data() + from + 1, close - from - 1}, next_blank(tail, close + 1)};
    }
    const std::size_t end = next_blank(tail, from);
    return {{tail.data() + from, end - from}, end};
}

}  // namespace

bool contains_switch(std::string_view command_tail, std::string_view word,
                     platform::SwitchSearch search)
{
    for (std::size_t at = 0; at + word.size() <= command_tail.size(); ++at) {
        // A path in quotes holds no switch.
        if (quotes_paths(search) && command_tail[at] == '"' && starts_word(command_tail, at)) {
            at = word_at(command_tail, at, search).next;
            continue;
        }
        if (!matches_at(command_tail, at, word)) continue;
        if (search == platform::SwitchSearch::Anywhere) return true;
        if (starts_word(command_tail, at)) return true;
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

std::string_view next_word(std::string_view words, std::size_t& at)
{
    if (at >= words.size()) return {};
    const std::size_t start = at;
    at = next_blank(words, at) + 1;
    return {words.data() + start, at - 1 - start};
}

std::string_view next_ignored_word(std::string_view words, std::size_t& at, platform::SwitchSearch search)
{
    while (at < words.size()) {
        const std::string_view word = next_word(words, at);
        if (!word.empty() && !is_switch_word(word, search)) return word;
    }
    return {};
}

std::string_view switch_inside(std::string_view word)
{
    for (std::size_t at = 1; at < word.size(); ++at)
        for (const std::string_view known :
             {std::string_view("/IN"), std::string_view("/DEBUG"), std::string_view("/VER")})
            if (at + known.size() <= word.size() && matches_at(word, at, known)) return known;
    return {};
}

CommandLine parse_command_line(std::string_view command_tail, platform::SwitchSearch search)
{
    CommandLine line;
    line.debug = contains_switch(command_tail, "/DEBUG", search);
    if (contains_switch(command_tail, "/VER", search)) {
        line.mode = RunMode::Version;
        return line;
    }
    const bool logon = contains_switch(command_tail, "/IN", search);

    const Word users = word_at(command_tail, 0, search);
    if (users.next == command_tail.size()) {
        line.mode = RunMode::UsageError;
        return line;
    }
    // Only the first two words are paths; a third is read for switches alone.
    const Word lastcall = word_at(command_tail, users.next + 1, search);
    line.users_path = users.text;
    line.lastcall_path = lastcall.text;
    line.rest = {command_tail.data() + lastcall.next, command_tail.size() - lastcall.next};
    line.mode = logon ? RunMode::LogonCapture : RunMode::LogoffTransfer;
    return line;
}

}  // namespace talvikc
