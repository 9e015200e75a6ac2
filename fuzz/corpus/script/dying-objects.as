class Endless { Endless@ self; ~Endless() { while (true) {} } }
class Held { array<dictionaryValue> values(1); Held@ self; }
int endless() { while (true) {} return 0; }
dictionaryValue g_value;
void main() {
  Endless e; @e.self = e;
  Held h; h.values[0] = @h; @h.self = h;
  g_value = @Held();
}
