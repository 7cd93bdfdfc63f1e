// The memory functions that the compiler may call on its own, which a
// freestanding program must bring along.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size)
{
    void* d = to;
    // The instruction advances both pointers and counts size down to 0, so d is a copy that leaves
    // to intact for the return.
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(size) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, std::size_t size)
{
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    // Relies on memcpy copying upwards bytewise, which is right for overlap when d is below s.
    // With s at 100, d at 102 and size 4, it would overwrite bytes 102 and 103 unread, so the loop
    // runs from the end.
    if (d <= s || d >= s + size) return memcpy(to, from, size);
    while (size-- > 0) d[size] = s[size];
    return to;
}

void* memset(void* to, int value, std::size_t size)
{
    void* d = to;
    // Stores only the low byte of value.
    asm volatile("rep stosb" : "+D"(d), "+c"(size) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, std::size_t size)
{
    auto* x = static_cast<const unsigned char*>(a);
    auto* y = static_cast<const unsigned char*>(b);
    // Unsigned bytes rank 0x80 above 0x7F; size 0 compares equal.
    for (std::size_t i = 0; i < size; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

void* memchr(const void* where, int value, std::size_t size)
{
    auto* p = static_cast<const unsigned char*>(where);
    // The cast lets -1 find 0xFF.
    for (std::size_t i = 0; i < size; ++i)
        if (p[i] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p + i);
    return nullptr;
}

std::size_t strlen(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // extern "C"
