funcdef void Callback();
class Node {
  Node@ next; array<Node@> kids; dictionary d; any a; ref r; Callback@ c;
  void call() {}
}
void main() {
  Node@ head = Node();
  for (int i = 0; i < 30000; ++i) {
    Node n;
    switch (i % 6) {
      case 0: @n.next = head; break;
      case 1: n.kids.insertLast(head); break;
      case 2: n.d.set("n", @head); break;
      case 3: n.a.store(@head); break;
      case 4: @n.r = head; break;
      default: @n.c = Callback(head.call);
    }
    @head = n;
  }
}
