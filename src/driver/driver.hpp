// The program's spine: one routine that takes the command tail and hands
// over to the hand-off store, the logon capture or the logoff transfer, and
// the common end of every orderly run.
#pragma once

#include "text/text_pieces.hpp"

namespace talvikc {

// Runs the program once, from the command tail to the exit code.
[[noreturn]] void run_program();

// Every orderly end: logs the final message (with /DEBUG), closes the log
// and ends the program with exit code 0. Only the driver ends a run: the
// operations it calls return what happened.
[[noreturn]] void end_run(TextPiece final_message);

}  // namespace talvikc
