#include "vexa_private_top.h"
