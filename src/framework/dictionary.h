// A key-to-value map of Strings that enumerates its keys in insertion order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/object.h"

class Dictionary : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // Assigns the value of a key; a new key goes last, an existing key keeps its place.
  void Value(const std::string& key, std::string value);
  const std::string* Lookup(const std::string& key) const;
  bool HasKey(const std::string& key) const { return Lookup(key) != nullptr; }
  size_t Count() const { return entries_.size(); }
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};
