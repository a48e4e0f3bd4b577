/*
 * Out-of-line refusal behind store_null32: it ends the program, naming the nonzero value.
 */
#include "runtime/mem_helpers.h"

#include "runtime/fatal.h"

namespace zn {

void store_null32_refused(int32_t value) { native_fatal("pointer = %d", value); }

}  // namespace zn
