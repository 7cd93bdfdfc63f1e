// The steps of the logoff transfer, in their order.
#include "logoff/logoff_transfer.hpp"

#include "log/debug_log.hpp"
#include "logoff/caller_record.hpp"
#include "logoff/last_caller_entry.hpp"
#include "logoff/last_caller_file.hpp"
#include "logoff/name_case.hpp"

namespace talvikc {

void transfer_caller(std::string_view users_path, std::string_view lastcall_path, HandoffRecord saved)
{
    UserRecord caller = fetch_user_record(users_path, saved.user_record_number);
    log_line(log_texts::kConvertingCase);
    const std::size_t name_length = normalise_name(caller);
    const std::size_t city_length = normalise_city(caller);
    show_caller_summary(caller);
    update_last_caller_file(lastcall_path, last_caller_entry(caller, name_length, city_length), saved.logon_minute);
}

}  // namespace talvikc
