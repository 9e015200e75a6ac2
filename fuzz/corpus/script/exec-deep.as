void main() {
  string open, close;
  for (int i = 0; i < 5000; ++i) { open += "("; close += ")"; }
  exec("int x = " + open + "1" + close + ";");
  eval(open + "1" + close);
  compile(open + "1" + close + ";");
}
