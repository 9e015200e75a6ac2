array<int> g(1000000000);
void main() {}
