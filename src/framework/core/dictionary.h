// A key-to-value map of Strings that enumerates its keys in insertion order. A value can be
// handed in as a shared immutable text, so that a large one is held once, not copied.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/shared_string.h"

class Dictionary : public Subclass<Dictionary, Object> {
 public:
  static const ClassInfo& StaticClass();

  // Assigns the value of a key; a new key goes last, an existing key keeps its place.
  void Value(const std::string& key, std::string value);
  // The same with a text that other owners may share; it is held, not copied. A null text
  // counts as the empty string.
  void Value(const std::string& key, SharedText value);
  const std::string* Lookup(const std::string& key) const;
  bool HasKey(const std::string& key) const { return Lookup(key) != nullptr; }
  size_t Count() const { return entries_.size(); }
  // The entries in insertion order; no value is null.
  const std::vector<std::pair<std::string, SharedText>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, SharedText>> entries_;
};
