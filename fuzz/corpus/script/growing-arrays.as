array<array<int>@> kept;
void main() {
  array<int> a = {1};
  while (true) { array<int> b = a; a.insertAt(0, b); kept.insertLast(array<int>(100000)); }
}
