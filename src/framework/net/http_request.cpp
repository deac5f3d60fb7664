/*
 * Turns an address and a set of header lines into the text sent ahead of a request's body.
 * SplitAddress yields the host part and path, FillInRequestHeaders settles the lines that depend
 * on host and body, and ComposeRequestHead goes last because it copies the headers as they stand.
 */
#include "framework/net/http_request.h"

#include <cctype>
#include <string>

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

int64_t LeadingDecimal(std::string_view text) {
  constexpr int64_t kCeiling = int64_t{1} << 53;
  int64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // Testing before multiplying keeps the result below 10 * 2^53, well within int64_t; later
    // digits are read but dropped.
    if (value < kCeiling) value = value * 10 + (c - '0');
  }
  return value;
}

RequestTarget SplitAddress(std::string_view address) {
  const size_t scheme_end = address.find("://");
  if (scheme_end != std::string_view::npos) address.remove_prefix(scheme_end + 3);

  RequestTarget target;
  const size_t slash = address.find('/');
  // With no slash, npos makes substr take everything, so "example.com" is all host part.
  target.host_part = std::string(address.substr(0, slash));
  target.path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));

  const size_t colon = target.host_part.find(':');
  target.host_name = target.host_part.substr(0, colon);
  if (colon != std::string::npos) {
    target.port = LeadingDecimal(std::string_view(target.host_part).substr(colon + 1));
  }
  return target;
}

void FillInRequestHeaders(InternetHeaders& headers, std::string_view host_part,
                          std::string_view body_type, size_t body_size) {
  headers.SetHeader("Host", std::string(host_part));
  if (IsBlank(body_type)) {
    headers.Delete("Content-type");
  } else {
    headers.SetHeader("Content-type", std::string(body_type));
  }
  // This also removes the "0" that HTTPSocket's constructor sets.
  if (body_size == 0) {
    headers.Delete("Content-length");
  } else {
    headers.SetHeader("Content-length", std::to_string(body_size));
  }
}

std::string ComposeRequestHead(std::string_view method, std::string_view path,
                               const InternetHeaders& headers) {
  // 16 is one space, 11 bytes for " HTTP/1.0\r\n" and 4 for the closing line ends.
  size_t size = method.size() + path.size() + 16;
  for (const auto& [name, value] : headers.Lines()) size += name.size() + value.size() + 4;

  std::string head;
  head.reserve(size);
  head.append(method).append(" ").append(path).append(" HTTP/1.0\r\n");
  bool first = true;
  for (const auto& [name, value] : headers.Lines()) {
    if (!first) head.append("\r\n");
    first = false;
    head.append(name).append(": ").append(value);
  }
  head.append("\r\n\r\n");
  return head;
}
