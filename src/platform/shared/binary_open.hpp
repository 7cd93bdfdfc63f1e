// The fall-backs of a Binary open (FileKind::Binary), the same on every
// host: read and write; where the host refuses that much access to the
// file itself (a read-only file, one the user may not write), write alone;
// then read alone. A file that another program holds is no refusal of
// access: the open that meets it ends the fall-backs, and the layer reports
// it. Header-only, for the OS layers, which give the one open of a step.
#pragma once

#include "platform/shared/host.hpp"

namespace talvikc::platform {

static_assert(static_cast<int>(host::Access::ReadWrite) == static_cast<int>(host::Access::Write) + 1 &&
              static_cast<int>(host::Access::Write) == static_cast<int>(host::Access::Read) + 1);

// `open_with(access)` makes one open with `access` and says whether the host
// refused that access to the file (the layer keeps the first refusal for a
// later note); gives the access of the step that was no refusal, or of the
// last step, read alone, whatever it met.
// Inlined where it is used: on DOS, where size counts, a call of its own
// would cost more than the loop.
template <typename OpenWith>
[[gnu::always_inline]] inline host::Access open_with_fall_backs(OpenWith open_with)
{
    // ReadWrite, Write and Read are 3, 2 and 1: each step is one less.
    host::Access access = host::Access::ReadWrite;
    while (open_with(access) && access != host::Access::Read)
        access = static_cast<host::Access>(static_cast<int>(access) - 1);
    return access;
}

}  // namespace talvikc::platform
