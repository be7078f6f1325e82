// Declares the system calls themselves, one try each, as tries:: has them.
#pragma once

#include "platform/sys_tries.h"

namespace platform::os {

#define SYSTEM_CALL(name, parameters, arguments, fd, path, fake) SysResult name parameters;
#include "platform/sys_calls.def"
#undef SYSTEM_CALL

}  // namespace platform::os
