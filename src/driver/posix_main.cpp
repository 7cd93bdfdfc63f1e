// TALVIKC on a POSIX host: carries the caller who has just left PCBoard
// into FrontDoor's last-caller file. The host's entry point hands its
// arguments to the platform and runs the program once.
#include "driver/driver.hpp"
#include "platform/posix/posix_start.hpp"

int main(int argc, char** argv)
{
    talvikc::platform::posix::start(argc, argv);
    talvikc::run_program();
}
