class Big { double a, b, c, d, e, f, g, h; }
array<Big> g(10000000);
void main() { g.resize(20000000); }
