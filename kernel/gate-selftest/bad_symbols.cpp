/*
 * Calls the kernel does not provide: operator new and a 128-bit division
 * (__udivti3).  The gate must name both.
 */
void *np_gate_bad_alloc(unsigned long n)
{
    return ::operator new(n);
}

unsigned long np_gate_bad_div(unsigned __int128 a, unsigned __int128 b)
{
    return static_cast<unsigned long>(a / b);
}
