/*
 * Keeps the entries in a vector and compares keys from the front, so Value and Lookup take time
 * linear in the number of keys.
 */
#include "framework/core/dictionary.h"

#include <memory>

const ClassInfo& Dictionary::StaticClass() {
  static const ClassInfo info("Dictionary", &Object::StaticClass());
  return info;
}

void Dictionary::Value(const std::string& key, std::string value) {
  Value(key, std::make_shared<const std::string>(std::move(value)));
}

void Dictionary::Value(const std::string& key, SharedText value) {
  if (!value) value = std::make_shared<const std::string>();
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

// Points at the held text, not the entry: adding other keys leaves it valid, reassigning this key
// may not.
const std::string* Dictionary::Lookup(const std::string& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return entry.second.get();
  }
  return nullptr;
}
