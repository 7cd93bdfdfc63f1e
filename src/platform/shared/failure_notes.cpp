// The note behind a failure, and the names of the open handles.
#include "platform/shared/failure_notes.hpp"

#include <algorithm>

namespace talvikc::platform::failure_notes {
namespace {

char noted_subject[kNameRoom];
std::size_t noted_length = 0;
std::uint32_t noted_error = 0;
std::string_view noted_reason;  // in place of an error code's words

// The handles the layer has open, kept apart from their names so that a
// look-up touches one small array.
constexpr int kSlots = 16;
host::Handle handles[kSlots];
bool in_use[kSlots];
std::uint32_t refusals[kSlots];
char names[kSlots][kNameRoom];
std::size_t name_lengths[kSlots];

int slot_of(host::Handle handle)
{
    for (int i = 0; i < kSlots; ++i)
        if (in_use[i] && handles[i] == handle) return i;
    return -1;
}

}  // namespace

void fail_noting(std::string_view subject, std::uint32_t error, std::string_view reason, Failure failure)
{
    noted_length = std::min(subject.size(), sizeof noted_subject);
    std::copy_n(subject.data(), noted_length, noted_subject);
    noted_error = error;
    noted_reason = reason;
    fail(failure);
}

void remember_handle(host::Handle handle, std::string_view name, std::uint32_t refused)
{
    // A handle the host gives again after a close takes its old slot.
    int i = slot_of(handle);
    if (i < 0) i = static_cast<int>(std::find(in_use, in_use + kSlots, false) - in_use);
    if (i >= kSlots) return;
    handles[i] = handle;
    in_use[i] = true;
    refusals[i] = refused;
    name_lengths[i] = std::min(name.size(), sizeof names[i]);
    std::copy_n(name.data(), name_lengths[i], names[i]);
}

void forget_handle(host::Handle handle)
{
    const int i = slot_of(handle);
    if (i >= 0) in_use[i] = false;
}

std::string_view handle_name(host::Handle handle)
{
    const int i = slot_of(handle);
    return i >= 0 ? std::string_view(names[i], name_lengths[i]) : std::string_view();
}

std::uint32_t refused_access(host::Handle handle)
{
    const int i = slot_of(handle);
    return i >= 0 ? refusals[i] : 0;
}

void fail_on_handle(host::Handle handle, std::uint32_t error, Failure failure)
{
    fail_noting(handle_name(handle), error, {}, failure);
}

void fail_without_access_on(host::Handle handle, std::uint32_t denied)
{
    const std::uint32_t refusal = refused_access(handle);
    fail_on_handle(handle, refusal != 0 ? refusal : denied, Failure::PathFileAccessError);
}

void write_noted(ErrorWords words)
{
    if ((noted_error == 0 && noted_reason.empty()) || noted_length == 0) return;
    const std::string_view reason = noted_reason.empty() ? words(noted_error) : noted_reason;
    host::write_note({std::string_view(noted_subject, noted_length), ": ", reason});
    noted_error = 0;
    noted_reason = {};
}

}  // namespace talvikc::platform::failure_notes
