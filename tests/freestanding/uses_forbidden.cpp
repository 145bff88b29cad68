// Deliberately breaks the module rules so that the freestanding check can
// show it flags them: a heap allocation through operator new, a library
// call outside the allowed list, and a global with a dynamic initialiser.
#include <cstdlib>

int np_bad_counter_init();

struct np_bad_holder {
    int *p;
};

int np_bad_global = np_bad_counter_init();

int *np_bad_alloc()
{
    return new int(static_cast<int>(std::strtol("7", nullptr, 10)));
}
