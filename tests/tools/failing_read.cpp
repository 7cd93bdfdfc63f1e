// For the inspector's tests: with TALVIKC_FAIL_READ set, every fread fails
// with EIO and leaves the stream's error indicator set, as a disk that
// cannot be read does. Preloaded into talvikc-inspect alone.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool failing() { return std::getenv("TALVIKC_FAIL_READ") != nullptr; }

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" std::size_t fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream)
{
    if (failing()) {
        errno = EIO;
        return 0;
    }
    static const auto real = next<std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*)>("fread");
    return real(buffer, size, count, stream);
}

extern "C" int ferror(std::FILE* stream) noexcept
{
    if (failing()) return 1;
    static const auto real = next<int (*)(std::FILE*)>("ferror");
    return real(stream);
}
