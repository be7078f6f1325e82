// Declares one try of each system call, with no restart and no wait; the seam
// (sys.cc) builds its retry and wait rules on these. The link takes either
// sys_real.cc, which passes each try to the system, or testing/fake_sys.cc,
// which may first fail or shorten it by rule, so that tests run the seam's own
// code. sys_calls.def lists the calls once.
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
