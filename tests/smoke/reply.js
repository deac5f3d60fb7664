/*
 Compiled */
function greet(a){return"Hello, "+a}
/* tail */greet("world");
