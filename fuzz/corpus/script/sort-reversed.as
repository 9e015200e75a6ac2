class C { int v; int opCmp(const C &in o) const { return -1; } }
void main() {
  array<int> a(5000000);
  for (uint i = 0; i < a.length(); ++i) a[i] = -int(i);
  a.sortAsc();
  array<C@> b(40);
  b.sortAsc();
}
