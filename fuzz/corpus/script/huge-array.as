void main() { array<int> a(1000000000); a[999999999] = 1; }
