// Designed settings: a record is a byte string of entries, each a property name, one blank,
// and the value in the width of the property's declared type (Int32: 4 bytes big-endian;
// Boolean: 1 byte; Color: 3 bytes RGB; String: 4-byte big-endian length, then UTF-8 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/color.h"
#include "framework/core/object.h"

// Applies every entry of `record` to `object`, in order, through the object's property table.
// A cut value or a name the class does not have throws RuntimeException naming the entry.
void SetProperties(Object& object, std::string_view record);

// Builds a record's bytes, entry by entry.
class Record {
 public:
  Record& Int32(std::string_view name, int32_t value);
  Record& Boolean(std::string_view name, bool value);
  Record& Colour(std::string_view name, Color value);
  Record& String(std::string_view name, std::string_view value);
  const std::string& Bytes() const { return bytes_; }
  operator std::string_view() const { return bytes_; }

 private:
  void Name(std::string_view name);
  std::string bytes_;
};

constexpr int32_t kLowestInt32 = -2147483647 - 1;
