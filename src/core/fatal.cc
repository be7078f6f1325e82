/*
 * Ends a run by throwing, so callers' locals are destroyed during unwinding.
 */
#include "core/fatal.h"

namespace core {

// Error 61 leaves as 0x103D.
void raise_error(int error_number) { throw ProgramEnd{error_message_code(error_number)}; }

void end_program() { throw ProgramEnd{0}; }

void end_by_signal(int signal_number) { throw ProgramEnd{-signal_number}; }

}  // namespace core
