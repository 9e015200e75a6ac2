array<int> a(5000000);
for (uint i = 0; i < a.length(); ++i) a[i] = -int(i);
a.sortAsc();
class C { int v; int opCmp(const C &in o) const { return -1; } }
array<C@> b(40);
b.sortAsc();
