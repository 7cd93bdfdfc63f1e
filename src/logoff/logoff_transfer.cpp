// The steps of the logoff transfer, in their order.
#include "logoff/logoff_transfer.hpp"

#include "log/debug_log.hpp"
#include "logoff/caller_record.hpp"
#include "logoff/last_caller_file.hpp"
#include "logoff/name_case.hpp"

namespace talvikc {

void transfer_caller(std::string_view users_path, std::string_view lastcall_path, HandoffRecord saved)
{
    Caller caller{fetch_user_record(users_path, saved.user_record_number)};
    log_line(" - Converting user info to upper/lower case");
    caller.name_length = static_cast<std::uint8_t>(normalise_name(caller.record));
    caller.city_length = static_cast<std::uint8_t>(normalise_city(caller.record));
    show_caller_summary(caller.record);
    update_last_caller_file(lastcall_path, caller, saved.logon_minute);
}

}  // namespace talvikc
