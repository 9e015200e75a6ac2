// A module with the optional exports only: no factory to hand out.
namespace
{

int g_counts[2] = {0, 0};

} // namespace

extern "C" __attribute__((visibility("default"))) bool InitDll()
{
    ++g_counts[0];
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ExitDll()
{
    ++g_counts[1];
    return true;
}

// InitDll and ExitDll calls so far.
extern "C" __attribute__((visibility("default"))) int* BareModuleCounts()
{
    return g_counts;
}
