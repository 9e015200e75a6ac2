void main() {
  array<int> a(8000);
  for (uint i = 0; i < a.length(); ++i) a[i] = i;
  while (true) { a.sortDesc()& a.sortAsc(); }
}
