class Leaf { Leaf@ next; }
void main() {
  array<array<int>> arrays(1000001);
  array<Leaf> leaves(1000001);
  Leaf@ head;
  while (true) { Leaf l; @l.next = head; @head = l; }
}
