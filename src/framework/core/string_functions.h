// The platform's text type and its string functions. A String is a byte string, UTF-8 by
// convention; positions are 1-based and count bytes, which is exact for ASCII search texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using String = std::string;

// Position of the first occurrence of `sought` that begins at or after `start` (1-based);
// 0 when there is none, also when `start` lies beyond the end of `text`.
int64_t InStr(int64_t start, std::string_view text, std::string_view sought);
// The first `count` characters (all of them when count is larger; "" for 0 or less).
String Left(std::string_view text, int64_t count);
// The last `count` characters (all of them when count is larger; "" for 0 or less).
String Right(std::string_view text, int64_t count);
int64_t Len(std::string_view text);
// Every line ending (CR LF, a lone CR, a lone LF) replaced by `ending`.
String ReplaceLineEndings(std::string_view text, std::string_view ending);
