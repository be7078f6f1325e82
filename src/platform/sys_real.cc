// Passes each of the program's tries straight to the system.
#include "platform/os_calls.h"

namespace platform::tries {

#define SYSTEM_CALL(name, parameters, arguments, fd, path, fake) \
    SysResult name parameters { return os::name arguments; }
#include "platform/sys_calls.def"
#undef SYSTEM_CALL

}  // namespace platform::tries
