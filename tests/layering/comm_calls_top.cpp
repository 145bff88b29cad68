// Deliberately breaks the layering so that the layering check can show it
// flags it: put in place of the lowest layer's library (comm), it calls the
// module's load, which only the top layer defines, through a declaration of
// its own, so that no include gives it away.
#include <cstdint>

extern "C" int dpp_np_init(void);

extern "C" int np_layering_bad_call(void)
{
    return dpp_np_init();
}
