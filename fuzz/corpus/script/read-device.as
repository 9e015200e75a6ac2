void main() {
  file f;
  if (f.open("/dev/zero", "r") == 0) { string line = f.readLine(); string text = f.readString(4294967295); }
  file p;
  p.open("pipe", "r");
}
