// The addresses built into the tool: the two minifying services and the four web pages
// that the window's link labels open.
#pragma once

inline constexpr const char* JSServiceURL = "http://closure-compiler.appspot.com/compile";
inline constexpr const char* CSSServiceURL = "http://cssminifier.com/raw";
inline constexpr const char* JSServicePageURL = "http://closure-compiler.appspot.com/home";
inline constexpr const char* CSSServicePageURL = "http://cssminifier.com/";
inline constexpr const char* AuthorPageURL = "http://www.quillane.example/";
inline constexpr const char* MakerPageURL = "http://www.quillanetech.example/";
