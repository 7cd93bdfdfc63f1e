// Names and cities that callers could type to take over a console, beside
// the DOS code page's letters, with what a console must show for each: the
// characters the DOS screen draws for every byte, and nothing obeyed. Each
// text is already in the mixed case that the logoff run gives it, so that
// it reaches the console byte for byte. One table for every console the
// tests look at: a Unix terminal, Wine's console, the DOS screen.
#pragma once

#include <string>
#include <vector>

namespace talvikc::e2e {

struct HostileText {
    const char* name;  // a test name
    std::string text;  // at most 24 bytes: a city's field holds it too
    std::string utf8;  // as a UTF-8 terminal shows it
    std::string ascii;  // as an ASCII terminal (LANG=C) shows it
};

inline const std::vector<HostileText>& hostile_texts()
{
    static const std::vector<HostileText> rows = {
        // A window title (OSC ... BEL).
        {"osc_title", "\x1b]0;owned\a", "\u2190]0;owned\u2022", "?]0;owned?"},
        // Erase the screen and move the cursor: final letters in lower case
        // survive the mixed-case pass.
        {"csi_erase_and_move", "\x1b[2j\x1b[1;1h", "\u2190[2j\u2190[1;1h", "?[2j?[1;1h"},
        // Yellow on blue for the rest of the screen.
        {"sgr_colours", "\x1b[44;33mblue", "\u2190[44;33mblue", "?[44;33mblue"},
        // ANSI.SYS: F10 becomes "dir" and Enter.
        {"ansi_sys_key_reassignment", "\x1b[0;68;\"dir\";13p", "\u2190[0;68;\"dir\";13p", "?[0;68;\"dir\";13p"},
        // Bells, backspaces and a carriage return to write over the name.
        {"bel_bs_cr_overprint", "Eve\a\a\b\b\b\rsysop", "Eve\u2022\u2022\u25D8\u25D8\u25D8\u266Asysop",
         "Eve??????sysop"},
        {"del", "Del\x7f" "ete", "Del\u2302ete", "Del?ete"},
        // The C1 control CSI as one byte, which CP437 draws as a cent sign.
        {"c1_csi", "\x9b" "31mred", "\u00A231mred", "?31mred"},
        {"csi_of_many_parameters", "\x1b[1;2;3;4;5;6;7;8;9m", "\u2190[1;2;3;4;5;6;7;8;9m", "?[1;2;3;4;5;6;7;8;9m"},
        // The DOS code page's letters.
        {"koeln", "K\x94ln", "K\u00F6ln", "K?ln"},
        {"gaertner", "G\x84rtner", "G\u00E4rtner", "G?rtner"},
        {"senor", "Se\xa4or", "Se\u00F1or", "Se?or"},
    };
    return rows;
}

}  // namespace talvikc::e2e
