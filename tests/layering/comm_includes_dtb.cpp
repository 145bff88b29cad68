// Deliberately breaks the layering so that the layering check can show it
// flags it: checked as a file of the lowest layer (comm), it includes a
// header of the DTB layer.
#include "dpp_dtb.h"
#include "vexa_common.h"
