// One try of each system call, with nothing around it: no restart after an
// interruption, no wait. The seam (sys.h, sys.cc) builds its retry and wait
// rules on these. Two implementations exist, chosen at link time:
// sys_real.cc passes each try to the system (os_calls.h), and
// testing/fake_sys.cc may fail or shorten a try by rule before doing the
// same, so that tests run the seam's own retry and wait code. The calls
// themselves are listed once, in sys_calls.def.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include "platform/sys.h"

namespace platform::tries {

#define SYSTEM_CALL(name, parameters, arguments, fd, path, fake) SysResult name parameters;
#include "platform/sys_calls.def"
#undef SYSTEM_CALL

}  // namespace platform::tries
