/*
 * Finds properties and tests descent by walking the base pointers from a class up to the root,
 * whose base is null. Classes are compared by address, so each class must have exactly one
 * ClassInfo object.
 */
#include "framework/core/object.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a signed char gives for bytes
           // above 127, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

ClassInfo::ClassInfo(std::string name, const ClassInfo* base, std::vector<PropertyDef> properties)
    : name_(std::move(name)), base_(base), properties_(std::move(properties)) {}

const PropertyDef* ClassInfo::FindProperty(std::string_view name) const {
  // The nearest class is searched first, so a property declared again in a subclass hides its
  // base's.
  for (const ClassInfo* info = this; info != nullptr; info = info->base_) {
    for (const PropertyDef& property : info->properties_) {
      if (EqualIgnoringCase(property.name, name)) return &property;
    }
  }
  return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* info = this; info != nullptr; info = info->base_) {
    if (info == &other) return true;
  }
  return false;
}

const ClassInfo& Object::StaticClass() {
  static const ClassInfo info("Object", nullptr);
  return info;
}
