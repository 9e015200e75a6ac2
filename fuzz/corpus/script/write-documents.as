void main() {
  file f;
  f.open("../../Documents/notes.txt", "w");
  f.writeString("gone");
  f.open("../Documents/letter.txt", "a");
  f.writeString("gone");
}
