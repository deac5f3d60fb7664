/*
 * Keeps header lines as name and value pairs in one vector, searched from the front with
 * SameHeaderName. AppendHeader adds a line without looking for its name, so a name can occur more
 * than once. SetHeader leaves it there once, Delete removes every occurrence, and Value reads the
 * first.
 */
#include "framework/net/internet_headers.h"

#include <algorithm>
#include <cctype>

bool SameHeaderName(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for a negative char, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const ClassInfo& InternetHeaders::StaticClass() {
  static const ClassInfo info("InternetHeaders", &Object::StaticClass());
  return info;
}

void InternetHeaders::SetHeader(std::string_view name, std::string value) {
  auto first = std::find_if(lines_.begin(), lines_.end(),
                            [name](const auto& line) { return SameHeaderName(line.first, name); });
  if (first == lines_.end()) {
    lines_.emplace_back(std::string(name), std::move(value));
    return;
  }
  first->second = std::move(value);
  // Erasing starts after first, so the updated line stays: setting A on A, B, a leaves A, B.
  lines_.erase(
      std::remove_if(first + 1, lines_.end(),
                     [name](const auto& line) { return SameHeaderName(line.first, name); }),
      lines_.end());
}

void InternetHeaders::AppendHeader(std::string name, std::string value) {
  lines_.emplace_back(std::move(name), std::move(value));
}

void InternetHeaders::Delete(std::string_view name) {
  lines_.erase(
      std::remove_if(lines_.begin(), lines_.end(),
                     [name](const auto& line) { return SameHeaderName(line.first, name); }),
      lines_.end());
}

std::string InternetHeaders::Value(std::string_view name) const {
  for (const auto& line : lines_) {
    if (SameHeaderName(line.first, name)) return line.second;
  }
  return std::string();
}

bool InternetHeaders::Has(std::string_view name) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [name](const auto& line) { return SameHeaderName(line.first, name); });
}
