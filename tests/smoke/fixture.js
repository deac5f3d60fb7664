function greet(name) {
  /* say hello */
  return "Hello, " + name;
}
greet("world");
