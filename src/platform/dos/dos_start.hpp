// Hand-over from the DOS entry point to the platform layer.
#pragma once

namespace talvikc::platform::dos {

// Prepares DOS for the run: DOS's "Abort, Retry, Fail?" question is
// answered with "Fail", so that a failing drive becomes a failure report.
void start();

}  // namespace talvikc::platform::dos
