// The bytes of an HTTP/1.0 request, apart from the socket that sends them: where an address
// points, which header lines the request itself fills in, and what the request line, header
// lines and body look like. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/net/internet_headers.h"

// An address taken apart. "http://example.com:8080/a?b" gives the host part
// "example.com:8080", the host name "example.com", the port 8080 and the path "/a?b".
struct RequestTarget {
  std::string host_part;  // what the Host header carries: the name and ":port" if given
  std::string host_name;  // the host part up to its first ":"
  int64_t port = 0;       // the number after that ":", 0 when none is given (or it reads as 0)
  std::string path;       // from the first "/" after the host part; "/" when nothing follows
};

// The leading decimal digits of `text` as a number, the way a port or a length in a message
// is read: "8080" and "8080x" give 8080, "" and "x1" give 0. Stops growing at 2^53.
int64_t LeadingDecimal(std::string_view text);

// Drops a scheme (everything through the first "://") without looking at it, then splits
// the rest into host part and path.
RequestTarget SplitAddress(std::string_view address);

// Fills in the lines a request decides itself, in this order: Host, the host part of its
// address; Content-type, `body_type` (none when that is blank); Content-length, `body_size` in
// bytes (none for an empty body). Each replaces every line of its name, in the first one's
// place, or comes last when there is none.
void FillInRequestHeaders(InternetHeaders& headers, std::string_view host_part,
                          std::string_view body_type, size_t body_size);

// The request line "METHOD PATH HTTP/1.0", CR LF, the header lines ("Name: value") joined by
// CR LF, then CR LF CR LF: all of the request before its body, which follows byte for byte.
std::string ComposeRequestHead(std::string_view method, std::string_view path,
                               const InternetHeaders& headers);
