// TALVIKC on a POSIX host: carries the caller who has just left PCBoard
// into FrontDoor's last-caller file. Everything but the start lives in the
// core and the platform layer.
#include "driver/driver.hpp"
#include "platform/posix/posix_start.hpp"

int main(int argc, char** argv)
{
    talvikc::platform::posix::start(argc, argv);
    talvikc::run_program();
}
