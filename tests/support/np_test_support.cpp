// Shared helpers for the test programs.
#include "np_test_support.h"
