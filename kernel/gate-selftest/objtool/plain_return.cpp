/* Built without return thunks, its plain return is what objtool reports. */
int np_gate_plain_return(int v)
{
    return v * 3 + 1;
}
