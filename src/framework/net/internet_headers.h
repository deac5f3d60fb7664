// The header lines of an HTTP message, in order; names are matched without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/object.h"

// Whether two header names are the same, matched without regard to case.
bool SameHeaderName(std::string_view a, std::string_view b);

class InternetHeaders : public Subclass<InternetHeaders, Object> {
 public:
  static const ClassInfo& StaticClass();

  // Replaces every header of that name with one line holding `value`, in the first one's place.
  void SetHeader(std::string_view name, std::string value);
  void AppendHeader(std::string name, std::string value);
  void Delete(std::string_view name);
  // The value of the first header of that name, or "" when there is none.
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const;
  size_t Count() const { return lines_.size(); }
  const std::vector<std::pair<std::string, std::string>>& Lines() const { return lines_; }

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};
