// np-host: loads the module on an emulated adapter.
#include <cstdio>

int main()
{
    std::puts("np-host: not yet wired");
    return 0;
}
