// Deliberately breaks the layering so that the layering check can show it
// flags it: checked as a file of tools/, it includes a module internal
// header beside the public ones.
#include "dpp_np_api.h"
#include "dpp_np_host.h"
#include "vexa_comm_print.h"
