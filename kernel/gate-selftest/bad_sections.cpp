/*
 * Data the module loader would silently ignore: a global with a dynamic
 * initialiser (.init_array) and thread-local storage (.tbss).  The gate
 * must name both.
 */
int np_gate_probe(int v);

int np_gate_value = np_gate_probe(7);
thread_local int np_gate_per_thread;

int np_gate_probe(int v)
{
    return v + np_gate_per_thread;
}
